#pragma once
// The chest-opening window of the level map: the star chest (type 1), the level chest (2) and the
// limited-time chest (3). One opening draws a row from each of three position pools, drops the chest's
// skeleton and flies three cards out of it; the claim credits them when the window finishes. Star and level
// chests then offer a second opening for a rewarded video; the limited-time chest opens once.
//
// A video offer ends once: whichever of the close button and the video's payout comes first ends it, and the
// other then does nothing (a second close would consume a second chest and credit the first opening again).

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Types.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class SkeletonAnimator;
class SkeletonPlay;
struct SkeletonEvent;
class Text;
class Image;
}  // namespace engine

class TreasureChestWindow : public UIWindowBase {
 public:
  // Row name and weight, in insertion order.
  using Pool = std::vector<std::pair<std::string, int>>;

  static constexpr const char* kCardTemplate = "UI/TreasureChestWindow/TreasureChesCard";
  static constexpr const char* kLightTemplate = "FXPre/UI/fx_ui_baoxiang_light/fx_baoxiang_light";
  static constexpr const char* kLiziTemplate = "FXPre/UI/fx_ui_baoxiang_light/fx_baoxiang_lizi";
  static constexpr const char* kFlipTemplate = "FXPre/UI/fx_ui_baoxiang_fanpai/fx_ui_baoxiang_fanpai";
  // The three opening clips of every chest skeleton: each releases one card at its "light_star".
  static constexpr const char* kOpenClips[3] = {"open_01", "open_02", "open_03"};
  static constexpr float kFastTimeScale = 1.6f;

  // The window of the latest opening (the rewarded-video payout goes to it).
  static TreasureChestWindow* Instance();
  // Told each opening's draw: "chest <type> drew <row> (<id> x<count>), ..." (a headless run prints it).
  static std::function<void(const std::string& line)>& OnDraw();
  // The chest skeleton template of a chest type; empty for another type.
  static std::string_view ChestTemplate(int type);

  // --- scene references ---
  engine::Handle<engine::GameObject> bgImg, clickBtn, clickADBtn, topCloseBtn, treasureChest, ChestGrid;
  engine::Handle<engine::Text> btnText;
  engine::Handle<engine::SkeletonAnimator> spineAnimationState;
  engine::Handle<engine::GameObject> card1, card2, card3;
  engine::Handle<engine::GameObject> fx_baoxiang_lizi;

  bool clickOpen = false;
  bool playEnd = false;
  int chestType = 1;  // 1 star chest, 2 level chest, 3 limited-time chest
  std::string rewardKey1, rewardKey2, rewardKey3;
  int rewardID1 = 0, rewardNum1 = 0, rewardID2 = 0, rewardNum2 = 0, rewardID3 = 0, rewardNum3 = 0;
  Pool tempList1, tempList2, tempList3;
  bool isPlayVideo = false;  // the current opening was paid for by the video
  bool isADEnd = false;      // the window shows the video offer
  bool isShowEnd = false;
  bool bIsCanClickBT = true;

  void OnOpen() override;
  // Sets up one opening: buttons, pools, the chest's drop.
  void InitTreasureChest(int type, bool isADEnd);
  // The main button: the first tap opens, the tap after the third card claims.
  void OnClickOpen();
  // The video button of the offer.
  void OnClickADOpen();
  // The rewarded video of the offer paid out: the paid second opening.
  void VideoCallBack();
  // The offer's close button: consumes the chest and ends with the first opening's rewards.
  void OnClickTopClose();
  // A tap anywhere on the window speeds the cards up.
  void ClickWindow();

  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;

  // The weighted draw: the first row whose running sum of weights reaches a uniform r in [0, total).
  std::string GetRandomKey(const Pool& pool);
  // The walk of the draw for a given r; the first row when none qualifies, empty for an empty pool.
  static std::string PickKey(const Pool& pool, int r);
  // Adds a row to pool 1, 2 or 3; any other position is ignored.
  void AddList(int pos, std::string key, int weight);
  // `Reward` and `Number` of the row named key in the current type's table (0 for another type); an unknown
  // row name throws std::invalid_argument.
  int GetRewardID(std::string_view key) const;
  int GetRewardNum(std::string_view key) const;
  // Consumes the chest.
  void AddChestNum();
  // Credits the three drawn rewards; coins fly in with isShowAddGold, else go straight to the balance.
  void AddReward(bool isShowAddGold);

 private:
  // Draws the three rows and looks them up; false (logged) when a lookup fails.
  bool DrawRewards();
  void PlayOpening(int index);
  void state_Event(const engine::SkeletonEvent& e);
  engine::Sequence Card(int index);
  void FlipEffect(engine::GameObject& card);
  engine::Sequence ShowEnd(bool showAD);
  void PlaceAtCentre(engine::GameObject& button);
};

// A card of the chest window.
class TreasureChesCard : public engine::Component {
 public:
  static constexpr const char* kBackSprite = "UI/TreasureChestWindow/card_back";
  static constexpr const char* kFaceSprite = "UI/TreasureChestWindow/card_face";

  engine::Handle<engine::Image> bgImg, rewardImage;
  engine::Handle<engine::Text> titileText, numText;
  engine::Handle<engine::GameObject> rewardx2;
  std::string boxImg1 = kBackSprite, boxImg2 = kFaceSprite;
  // The card's turn in degrees. The transform holds z; x and y are kept here for a front end that draws them.
  engine::Vec3 eulerAngles{0, 0, 0};

  void SetEuler(engine::Vec3 angles);
  // Turns the card face up with the row's reward, count and title.
  void InitCard(int chestType, std::string_view key);
  bool WantsUpdate() const override { return false; }
};

// Registers the window, its card, the chest skeletons and the effects.
void RegisterTreasureChestWindowTemplate(engine::Assets& assets);
