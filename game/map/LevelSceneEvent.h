#pragma once
// What happens each time the player arrives on the map. The first arrival of a run shows at most the daily
// sign-in window; every later one runs InitLevelScene: after a win it flies the stars to the star chest, walks
// the marker to the next level, bursts a level chest just due, flies a limited-chest key, fills the piggy bank,
// moves the win streak on with the play button's crown, and shows at most one pop-up; after any other arrival it
// only starts the marker's idle loop. Its end step releases the map's buttons (LevelScene::initEnd).
//
// The component also keeps the two chest icons and the play button's crown look.
//
// Headless runs print each step ("after-win ..."), each pop-up ("popup <window>") and "initEnd".

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Types.h"

namespace engine {
class Image;
class Text;
class Sprite;
class SkeletonAnimator;
class UIRect;
}  // namespace engine
class MapControl;

class LevelSceneEvent : public engine::Component {
 public:
  static constexpr double kStartWait = 0.01;
  static constexpr double kNoWinWait = 0.3;
  static constexpr double kAfterMoveWait = 0.5;
  static constexpr double kMarkerPoll = 0.1;
  // How long a step waits for the marker before it gives up and goes on.
  static constexpr double kMarkerGiveUp = 5;
  static constexpr double kMoveSeconds = 0.75;
  static constexpr double kKeyWait = 2;
  static constexpr double kPiggyWait = 0.32;
  static constexpr double kStreak0Wait = 1.4;
  static constexpr double kStreakWait = 2.1;
  static constexpr int kLianshengMaxLevel = 99;

  static constexpr const char* kChestBurst = "FXPre/UI/fx_ui_xianshibaoxiang_boomlizi/fx_ui_xianshibaoxiang_boomlizi";
  static constexpr const char* kPiggyBloom = "FXPre/UI/fx_icon_jinzhu/fx_icon_jinzhu_bloom";
  static constexpr const char* kButtonBurst =
      "FXPre/UI/fx_ui_anniu_chuangguan_boomlizi/fx_ui_anniu_chuangguan_boomlizi";
  static constexpr const char* kCrownBurst = "FXPre/UI/fx_ui_anniu_huangguang_boomlizi/fx_ui_anniu_huangguang_boomlizi";
  static constexpr const char* kPropBurst = "FXPre/UI/fx_icon_chuangguan_anniu_lizi/fx_icon_chuangguan_anniu_lizi";
  // The loop of a full chest and of the full piggy bank.
  static constexpr const char* kFullLoop = "full_loop";
  static constexpr const char* kMarkerLoop = "fx_dituzuobiao";
  static constexpr const char* kMarkerStop = "stop";

  static LevelSceneEvent* Instance();

  // --- scene references ---
  engine::Handle<engine::Image> StarBox, MagicBox, starProgress;
  engine::Handle<engine::Text> starText, magicBoxNext, MagicBoxText;
  engine::Handle<engine::GameObject> StarBoxNomal, StarBoxFullLabel, MagicBoxNomal, MagicBoxFullLabel;
  engine::Handle<engine::SkeletonAnimator> startboxAnim, magicboxAnim;
  std::shared_ptr<engine::Sprite> boxImgNomal, boxImgFull;
  engine::Handle<engine::SkeletonAnimator> playBtnAnimation, playBtnAnimationState;
  engine::Handle<engine::GameObject> playBtnText;
  engine::Handle<engine::SkeletonAnimator> jinzhuAnimation, jinzhuFullAnimation;
  engine::Handle<MapControl> m_MapControl;
  std::vector<engine::Handle<engine::UIRect>> leftUI, rightUI, downUI;

  // --- state ---
  bool isInitLevelScene = false;
  float fDefaultLeft = std::numeric_limits<float>::lowest();
  float fDefaultRight = std::numeric_limits<float>::lowest();
  float fDefaultDown = std::numeric_limits<float>::lowest();
  int initCalls = 0;
  int initStarBoxCalls = 0, initMagicBoxCalls = 0;  // redraws of each chest icon

  void Init();
  engine::Sequence InitLevelScene();
  void InitStarBox();
  void InitMagicBox();
  void InitPlayBtnAnim();
  void WinningStreak0(bool playAnim);
  void WinningStreak1(bool playAnim);
  void WinningStreak2(bool playAnim);
  void WinningStreak3(bool playAnim);
  void WinningStreak4(bool playAnim);
  void PlayBtnTextAnim();
  void StarChestAdd();
  void PropReward();
  // Walks the marker to the level to play; false when it does not move (no marker, or all levels passed).
  bool PopupEventPlayerMove();
  void SetUIStatus(bool bState);

  void OnCreate() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  void WinningStreak(int row, bool playAnim);
  // True when a pop-up window or a guide was shown.
  bool PopupChoice();
  void EndStep();
  engine::Sequence WaitForMarker(const char* step);
  static engine::SkeletonAnimator* MarkerSkeleton(engine::GameObject& marker);
  void OnPlayButtonEvent(const std::string& name);
  engine::GameObject* PlayButtonParent() const;

  int playBtnListener_ = 0;
  engine::Handle<engine::SkeletonAnimator> listenedAnimation_;
};
