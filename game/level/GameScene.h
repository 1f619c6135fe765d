#pragma once
// The level scene's controller: reached through Instance while the level scene is shown.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/board/BoardTypes.h"
#include "game/sdk/AnalyticsEnums.h"

namespace engine {
class Image;
class Text;
class UIRect;
class SpriteRenderer;
}  // namespace engine
class AudioAsset;

class Candy;
class CandyObj;
class CollectObj;

class GameScene : public engine::Component {
 public:
  // The controller of the level scene shown, or null.
  static GameScene* Instance();

  // A normal-mode level was just won: set by UserData::GameWin, cleared when a level starts and after the
  // map's after-win sequence (the map's player marker reads it). Belongs to the current engine.
  static bool& m_bLastGameNewWin();

  // Parent of the flying target icons, over the target counter.
  engine::Handle<engine::GameObject> TargetMoveParent;
  int iTargetMoveNum = 0;  // target icons in flight
  int iTargetMaxCount = 0;
  int iTargetNum = 0;
  LevelObject target;

  bool isWin = false;             // the level is won
  bool clickWinContinue = false;  // continue was pressed in the win sequence
  int iMoveNum = 0;               // the moves left on display
  int iAliyunMoveNum = 0;         // the level's moves as loaded, for analytics
  int toScore = 0;

  // The HUD and the level intro (opened after 0.2 s; it opens the board when it closes).
  void InitGameUI();
  // Out of moves: nothing when the level has ended or its target is complete; otherwise the buy-moves offer.
  void GameOver();
  // Shows the moves left.
  void RefreshMove(bool isShow);
  // Whether the level target is complete (level types counting a goal).
  bool GetGameWinByChange();
  void RefreshTarget1(bool isInit);
  void AddScore(SkillType skillType, int score);
  // Type 7: target pieces still needed.
  int GetTarget7Num() const;
  // One shake of the main camera (no fade-in); nothing once the level is won.
  void CameraShaker(float magnitude, float roughness, float fadeOutTime);

  // Returns a piece's pooled object to its pool: at once when time is 0, else after time seconds.
  static void DestroyCandyObject(Candy& obj, float time);
  // Level type 4: a target piece that has come to rest below the collection row is counted and removed.
  void CheckRemoveTarget4(CandyObj& candy);
  // Level type 3: a held piece freed by its cover's last layer is counted.
  void RemoveTarget3(int row, int col, CandyObj& candy);
  // Level type 2: a collectable left the board; its picture and board position, taken before it went back to
  // its pool, are where its flight to the target counter starts.
  void RemoveTarget2(int row, int col, CollectObj& obj, std::shared_ptr<engine::Sprite> picture,
                     engine::Vec3 boardPosition);

  // Collection targets: each counts one toward the level target (the swaps lock once it is complete) and
  // flies an icon to the target counter.
  // Level type 5: the removed piece is the target piece.
  void CheckRemoveTarget5(CandyObj& candy);
  // Level type 6: a strawberry taken off the cake.
  void RemoveTarget6(engine::GameObject& strawberry);
  // Level type 7: the last fish of a fish box.
  void CheckRemoveTarget7(CandyObj& candy);
  // Level type 8: a bread baked, while the target is not complete.
  void CheckRemoveTarget8(CandyObj& candy);
  // Level type 11: a candy of the target colour, while the target is not complete.
  void CheckRemoveTarget11(CandyObj& candy);
  // The sprites of the target icons flown, in order (the flights themselves are not drawn yet).
  std::vector<std::string> targetIcons;

  // Start of the last collectable's flight to the target counter.
  std::shared_ptr<engine::Sprite> collectFlyPicture;
  engine::Vec3 collectFlyFrom{};

  // --- HUD (set by the scene build) ---
  engine::Handle<engine::GameObject> WinContinueBtn;  // the win sequence's skip button
  engine::Handle<engine::Image> targetIcon;
  engine::Handle<engine::Text> targetNum;
  engine::Handle<engine::Text> moveText;
  engine::Handle<engine::UIRect> top;  // the top bar
  engine::Handle<engine::Image> scoreProgress;
  // The lit stars, inactive until the bar reaches their threshold.
  engine::Handle<engine::Image> scoreStar1_1, scoreStar2_1, scoreStar3_1;
  engine::Handle<engine::SpriteRenderer> background1, background2, background3;
  engine::Handle<engine::GameObject> targetParent;  // the target panel

  static constexpr const char* kBackground = "GameScene/BG/game_bg_1";
  static constexpr const char* kStarEffect = "FXPre/UI/fx_huode_xx/fx_huode_xx_lizi";

  // --- per-level counters ---
  int nowScore = 0;  // the score the bar shows; runs up to toScore
  bool isWinEnd = false;
  // The level was lost (the out-of-moves or quit flow recorded the loss): like a won level, it ends here.
  bool isLose = false;
  int buyMoveNum = 0;  // move purchases in this level, coins and adverts
  int iGameConsumeCoinNum = 0;
  int buyMoveNumByCoin = 0;
  int buyMoveNumByAD = 0;
  int64_t startTime = 0;  // Unix seconds of the first frame
  std::map<EMProps, int> dicUsePropCount;
  std::map<EMProps, int> dicBuyPropCount;
  float fPlayTime = 0;  // seconds of frames on which no move was left
  std::shared_ptr<AudioAsset> bgmAA;
  bool isInit = false;  // the level-start bonus has run
  int iAliyunUseMoveNum = 0;
  bool bSetMoveNum = false;  // editor only: the next RefreshMove writes iMoveNum back into the level

  bool GetGameWin() const { return isWin; }
  bool GetGameWinEnd() const { return isWinEnd; }

  // The level-start bonus, once: the board closes while the chosen boosters, the advert bonus and the win
  // streak's specials are placed (InitProp1), and opens 0.6 s after the last.
  void InitProp();
  // Five moves bought: the moves set to 5 and, from the second purchase, bonus specials.
  void AddMove();
  // The in-level advert gift was watched: one colour bomb. Pays once per gift.
  void ADSRewardCallBack();

  // The score bar's fill for a shown score, 0..1: 35.4 % of the bar up to s1, 21.3 % up to s2, 43.3 % up to
  // s3.
  static float ScoreFill(int score, int s1, int s2, int s3);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  bool WantsUpdate() const override { return true; }

 private:
  void CountTarget(const std::string& icon);
  engine::Sequence InitTip();
  void InitStar();
  engine::Sequence InitProp1();
  engine::Sequence AddProp(int purchase);
  engine::Sequence ADSRewad();
  // Turns a plain candy into the special after its burst and 0.4 s; skipped without a plain candy. A line
  // special (SkillH) drawn late is drawn after the wait.
  engine::Sequence PlaceSkill(SkillType type, bool drawLineLate = false);
  // The gate opens unless the level has ended in a loss.
  void OpenGate();
  // The back key; true when the rest of the frame is skipped.
  bool BackKey();
  void StepScoreBar();
  void LightStar(engine::Image& star);
  bool adsGiftPaid_ = false;
};
