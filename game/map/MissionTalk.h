#pragma once
// The story dialogue panel: bands slide in from the top and the bottom, portraits from the sides, and the
// lines of a talk list ("A12*A13*A14", rows of the dialogue table) show one by one in a bubble until the
// player goes through them or skips. Nothing in the game opens it: a caller activates the panel's object,
// calls Init with the talk list and a completion callback, and hides the panel after the callback (the top
// band, the bubble and the name label stay shown). Disabling the object stops the panel's routines, and the
// callback then never runs.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Types.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Assets;
class Engine;
}  // namespace engine

class MissionTalk : public engine::Component {
 public:
  static constexpr std::string_view kTemplate = "UI/MissionTalk/MissionTalk";
  static constexpr std::string_view kSlotError = "MissionTalk::ParseTalk(): 设计对话人数不满足对话要求";
  static constexpr double kIntroSeconds = 0.5;
  static constexpr double kLineSeconds = 0.2;
  static constexpr double kOutSeconds = 0.15;
  static constexpr double kBandOutSeconds = 0.3;
  static constexpr double kReleaseWait = 0.35;
  static constexpr float kTallTopHeight = 550;
  static constexpr float kOtherScale = 0.9f;      // the first line's listeners
  static constexpr float kListenerScale = 0.95f;  // later lines' listeners
  static constexpr float kBubblePop = 0.05f;
  static constexpr engine::Color kListenerTint{0.5f, 0.5f, 0.5f, 1};

  struct RoseContent {
    std::map<std::string, int> dicLeftRose;   // expression code -> left slot
    std::map<std::string, int> dicRightRose;  // expression code -> right slot
    std::string strTalk;
    std::string strTalkRose;  // the speaker's expression code; empty: nobody speaks
    bool bTalkDir = false;    // the speaker stands on the left
  };

  // --- layout ---
  std::vector<engine::Handle<engine::GameObject>> objLeftRose, objRightRose;
  engine::Handle<engine::GameObject> objBlackDown, objLabel, objLeftNameLabel, objRightNameLabel, objTop;
  engine::Handle<engine::Text> txtContent;

  // --- state ---
  std::vector<RoseContent> vecTalkContent;
  engine::Vec2 vDownDefault{0, 0}, vTopDefault{0, 0};
  bool bCloseTalk = false;
  bool bToNext = false;
  std::map<int, float> dicLeftRoseDefaultX, dicRightRoseDefaultX;

  // Plays the talk list; funOver (may be empty) runs at the very end.
  void Init(const std::string& talkIDs, std::function<void()> funOver);
  void InitWidget();
  void ParseTalk(const std::string& talkIDs);
  engine::Sequence TalkProcess(std::function<void()> funOver);
  void OnNextCB() { bToNext = true; }
  void OnSkipClickCB() { bCloseTalk = true; }

  // The dog's name: the record "Plot"/"DogName", by default the dog's expression name.
  static std::string DogName();

  void OnStart() override;
  bool WantsUpdate() const override { return false; }

 private:
  void ComeIn(const RoseContent& line, bool left);
  void ShowSide(const RoseContent& line, bool left, bool later);
  void ShowName(const RoseContent& line);
};

// The panel's template (kTemplate) and its portrait art.
void RegisterMissionTalkTemplate(engine::Assets& assets);
