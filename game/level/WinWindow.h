#pragma once
// The result window of a won level. Its opening records the win (levels passed, stage, a life back, today's
// counters, the stars), logs the level, shows the score, plays the stars one after another and offers one
// rewarded advert: the stars missed, or a reward of the win-advert table by position weights and by how often
// the level was lost. The reward is credited when the advert pays out; the icon's flight only shows it.
// Its buttons lead to the map, or straight into level 2 after the first level.

#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/framework/ui/UIWindowBase.h"
#include "game/meta/RewardObj.h"
#include "game/sdk/AnalyticsEnums.h"

namespace engine {
class Assets;
class Outline;
class Shadow;
class SkeletonAnimator;
class Text;
}  // namespace engine

class WinWindow : public UIWindowBase {
 public:
  static constexpr const char* kStar = "FXPre/UI/fx_ui_daxing/fx_ui_daxing";
  static constexpr const char* kLight = "FXPre/UI/fx_ui_daxing/fx_daxing_light";  // + "01", "02", "03"
  static constexpr const char* kIconStar = "FXPre/UI/fx_win_icon/fx_win_icon_star";
  static constexpr const char* kIconTarget = "FXPre/UI/fx_win_icon/win_icon_target";
  static constexpr const char* kIconCoin = "FXPre/UI/fx_win_icon/fx_win_icon_coin";
  static constexpr const char* kIconLive = "FXPre/UI/fx_win_icon/fx_win_icon_live";
  static constexpr const char* kPropIcon = "LevelScene/GivePropsUI";
  static constexpr const char* kPropLight = "FXPre/UI/fx_icon_reward_daoju_light/fx_icon_reward_daoju_light";
  static constexpr const char* kButtonBurst = "FXPre/UI/fx_icon_chuangguan_anniu_lizi/fx_icon_chuangguan_anniu_lizi_ui";
  // The play button's skeleton (its crowns) in the clip manifest.
  static constexpr const char* kPlayButtonSkeleton = "play_button";

  // The window last opened, or null.
  static WinWindow* Instance();

  // --- scene references ---
  engine::Handle<engine::Text> goldText, scoreText, adNumText;
  engine::Handle<engine::Text> Win_title, stageLevelText, Win_score, Win_btn;
  engine::Handle<engine::GameObject> starGameObj1, starGameObj2, starGameObj3;
  engine::Handle<engine::GameObject> adEndGameObj, adFreeParent, adFreeEnd, stageObj;
  engine::Handle<engine::GameObject> playBtn, closeBtn, adBtn;
  engine::Handle<engine::SkeletonAnimator> playBtnAnimation;
  engine::Handle<engine::Shadow> play_btn_shadow;  // its object also carries the caption's outline
  engine::Handle<engine::SkeletonAnimator> animation1, animation2, animation3;

  bool initEnd = false;  // the stars have played: the buttons work
  int ADType = 1;        // 1 missing stars, 2 booster, 3 coins, 4 life
  RewardObj reward{0, 0};
  std::vector<RewardObj> rewardList1, rewardList2, rewardList3;
  engine::Handle<engine::GameObject> adfree;
  bool isPlayAD = false;    // the advert has paid out
  bool isShowProp = false;  // the reward icon is flying

  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override {}
  void OnClickClose() override;
  void OnClickPlay();
  void OnClickAD();
  // The advert of the offer paid out: credits it once.
  void ADCallBack();

  // The position of the table reward for a draw r: after 3 losses or more 3; after 2 (r below W2 + W3) 3 when
  // r > W2, else 2; otherwise (r below W1 + W2 + W3) 1 when r <= W1, 2 when r <= W1 + W2, else 3.
  static int PositionOf(int loseNum, int w1, int w2, int r);
  // Chooses the reward of a position (a position without rows falls back to the first of 1, 2, 3 with rows;
  // with none, reward id 0: no offer).
  void SetReward(int pos);
  void SetReward(const std::vector<RewardObj>& list);
  // The advert placement of an offer; none for reward id 0 (no offer).
  static EMAdLocaltion PlacementOf(int adType, const RewardObj& reward);

  engine::Sequence PlayStar();
  void CreateStar1();
  void CreateStar2();
  void CreateStar3();
  engine::SkeletonAnimator* Create();
  engine::Sequence CreatLight(engine::Handle<engine::GameObject> trs, std::string name);
  engine::Sequence ShowProp(engine::Handle<engine::GameObject> end, RewardObj reward);
  void PropEnd();

 private:
  // Reads the table into the three lists and returns the position weights.
  void ReadTable(int& w1, int& w2, int& w3);
  void ChooseOffer(int loseNum);
  void CreateOfferIcon();
  // The crown clip of the play button: base name by the win streak, "yellow_" first at 1500 levels passed.
  void PlayCrown(bool prop);
  void CreateStar(engine::Handle<engine::SkeletonAnimator>& slot, int index);
  void StarDone(int index);
  engine::GameObject* OfferPanel() const;
};

// The window, its star, light and offer effects, and the reward icon.
void RegisterWinWindowTemplates(engine::Assets& assets);
