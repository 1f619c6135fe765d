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
#include "game/gamedata/tables/DataGameObj.h"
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

  // --- level targets (GameSceneTargets.cpp; the counter is the HUD's targetIcon and targetNum) ---
  int iTargetCount = 0;  // result of the last GetTarget<k>Count
  // The sprite path of every icon flown, in order.
  std::vector<std::string> targetIcons;
  // Set-up of the target of each kind: icon, goal, count shown, and the win test.
  void InitTarget1();
  void InitTarget2();
  void InitTarget3();
  void InitTarget4();
  void InitTarget5();
  void InitTarget6();
  void InitTarget7();
  void InitTarget8();
  void InitTarget11();
  // Shows the count still to do and declares the win when it is done; not at set-up, the sound target_reach
  // first.
  void RefreshTarget2(bool isInit);
  void RefreshTarget3(bool isInit);
  void RefreshTarget4(bool isInit);
  void RefreshTarget5(bool isInit);
  void RefreshTarget6(bool isInit);
  void RefreshTarget7(bool isInit);
  void RefreshTarget8(bool isInit);
  void RefreshTarget11(bool isInit);
  // Shows num; from 0 down the count is hidden.
  void UpTargetNum(int num);
  // Board scans into iTargetCount: cells with a Down object, with a collectable, with a "J" piece, with a
  // piece of the refill's target key.
  int GetTarget1Count();
  int GetTarget2Count();
  int GetTarget3Count();
  int GetTarget4Count();
  bool GetTarget1Win();
  bool GetTarget2Win();
  bool GetTarget3Win();
  bool GetTarget4Win() const;
  bool GetTarget5Win() const;
  bool GetTarget6Win() const;
  bool GetTarget7Win() const;
  bool GetTarget8Win() const;
  bool GetTarget11Win() const;
  // Type 4: the icon of a collected piece (of that key, from that world position) flies to the counter.
  void FlyTarget4(GameObjKey key, engine::Vec3 position);
  // The flying icon's template and the target sprites.
  static void RegisterTargetTemplates(engine::Assets& assets);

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

  // --- win sequence (GameSceneWin.cpp) ---
  // The level is won: the first call marks it, opens the celebration and stops the music; later calls, and a
  // call once the level is lost, do nothing.
  void GameWin();
  // The celebration window has closed: counts the win and starts the settle check, once per level.
  void TipWinEnd();
  // Shows the win's interstitial, then waits for the board to settle (every 0.2 s) and starts the bonus.
  engine::Sequence CheckCandyNone();
  // The bonus phase: each move left scored and turned into a line special, the specials fired, the board
  // settled; then PlayWin.
  engine::Sequence FlyTarget();
  // Turns one conversion candidate into a line special, with its effect.
  void FlyTarget2();
  // A random idle plain candy not chosen before (marked chosen), or null.
  Candy* GetWinRandomCandy();
  // The end: a bonus for each special left, the final stars, the win window.
  void PlayWin();
  // The skip button.
  void WinContinue();
  static void RegisterWinTemplates(engine::Assets& assets);
  static constexpr const char* kChangeSkillByWin = "GameScene/ChangeSkillByWin/ChangeSkillByWin";
  // The settle check and the settle loop give up after this long (a board that never rests still ends).
  static constexpr double kWinSettleCap = 30;
  std::vector<Candy*> randomCandyList;  // scratch of GetWinRandomCandy, empty between calls
  // --- developer panel (GameSceneDebug.cpp; defined in developer builds only) ---
  // Back to the map.
  void OnClickBack();
  // Flips the board's free-swap mode.
  void OnClickDebug();
  // The normal win, then the panel hides.
  void OnClickWin();
  // The normal out-of-moves path, then the panel hides.
  void OnClickLose();
  // --- the level's loss (GameSceneLose.cpp) ---
  // Loses the level once: isLose set, the play gate shut, the interstitial (InterstitialFail for `fail`,
  // InterstitialQuit for a quit), UserData::GameLose, the retry window, the moves used and the level line of
  // that state. False, and nothing done, once the level is won or lost.
  bool GameLose(EMLevelState state);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  bool WantsUpdate() const override { return true; }

 private:
  // The count at a hit for kinds 5 to 8 and 11; the swaps lock at the goal.
  void CountTarget();
  void RefreshCountTarget(int kind, bool isInit);
  // One icon from a world position on the board to the target counter (the kind's sounds, pops, speed and
  // landing); the landing refreshes the count.
  void FlyTarget(int kind, engine::Vec3 from, int row, std::shared_ptr<engine::Sprite> sprite, std::string spritePath,
                 engine::Vec3 startScale, float angle);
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

  // --- win sequence (GameSceneWin.cpp) ---
  // One scan of the bonus phase: fires each candy whose special `fires` picks, in reading order from row 0;
  // sets skipped when the skip button stops it.
  engine::Sequence FireScan(bool (*fires)(SkillType), bool& skipped);
  bool tipWinEnded_ = false;
};
