#pragma once
// The player's persistent progress. UserData holds almost nothing itself: every operation reads or writes the
// record store at the moment it is called, so a change is on disk when the call returns and every read sees the
// latest value. A few in-memory flags carry the state of the current run between scenes.
//
// The operations are defined by area:
//   UserData.cpp          run state, first run, per-day key pruning
//   UserDataProgress.cpp  levels, the stage counter, coins, lose counts, today's wins and losses, GameWin/GameLose
//   UserDataLives.cpp     lives, their regeneration and the lives inbox
//   UserDataBoosters.cpp  boosters, the star and level chests, the win streak, sign-in, unlimited lives
//   UserDataEvents.cpp    the limited-time chest, the piggy bank, advert removal and advert counts, the free-reward
//                         advert window, one-time flags, the win window's star adverts, analytics counters
//
// The setters of levels, coins, boosters, the star and level chests and the limited-time chest mirror the new
// value into the cloud-save record through FacebookManager, when one exists; without a social login that does
// nothing.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/core/Singleton.h"
#include "game/gamedata/CountDown.h"
#include "game/gamedata/DailyKeys.h"
#include "game/map/BoxLife.h"

class UserData : public Singleton<UserData> {
 public:
  // Record tables.
  static constexpr std::string_view kUserDataTable = "UserData";
  static constexpr std::string_view kGameWinNumTable = "GameWinNum";

  static constexpr int kMaxLevel = 1500;
  static constexpr int kMaxLife = 5;
  static constexpr int kLifeCoolDownSeconds = 300;
  static constexpr int kMaxBoxLife = 20;
  // The countdown of the lives' regeneration.
  static constexpr std::string_view kLifeCountDown = "Life";
  // Lives the player paid for: never dropped by a full inbox.
  static constexpr std::string_view kPaidLifeLabel = "Buy Life";

  // Every kind of per-day key, pruned by InitUserData.
  static std::span<const DailyKeyFamily> DailyKeyFamilies();

  // a + b and a - b held within the int range (counts read from a file may be anything).
  static int SaturatingAdd(int a, int b);
  static int SaturatingSub(int a, int b);

  // --- run state (memory only; false or 0 at every start) ---
  bool playGameAD = false;   // an advert-earned booster waits for the next level
  bool selectProp1 = false;  // pre-level boosters 1 to 3 chosen for the next level
  bool selectProp2 = false;
  bool selectProp3 = false;
  bool isFromWin = false;  // the map is being entered from a won level
  bool initGame = false;   // the map has not been entered since the app started
  bool isShowLimitedOfferWindow = false;
  bool gameWin = false;  // the level just played was won
  int nowStar = 0;       // stars earned in the level being played, 0 to 3
  int toScore = 0;       // the level's score
  int score3Star = 0;    // its three-star threshold

  // selectProp1 .. selectProp3 for propid 1 to 3; any other propid reads false and changes nothing.
  bool GetSelectProp(int propid) const;
  void SelectProp(int propid);
  void UnSelectProp(int propid);
  void SetScore(int toScore, int score3Star);

  // --- first run ---
  // Once per install: lives 5, coins 0, levels passed 0. Every call also removes the per-day keys of other
  // dates (DailyKeys.h).
  void InitUserData();

  // --- levels ---
  int GetUserLevel();        // levels passed, 0 to 1500
  int GetUserSelectLevel();  // the level to play: 1500 once more than 1499 are passed, else passed + 1
  int GetMaxLevel() const { return kMaxLevel; }
  void SetUserLevel(int level);  // held to 0 .. 1500, mirrored
  void AddUserLevel();
  // The champion-level counter of the running app version ("UserStageLevel_<version>").
  int GetUserStageLevel();
  void SetUserStageLevel(int level);
  void AddUserStageLevel();

  // --- coins ---
  int GetUserGold();
  // A negative amount is logged and stored as 0; mirrored; no event.
  void SetUserGold(int gold);
  // SetUserGold(coins + gold), then GoldChange.
  void AddUserGold(int gold);
  // SetUserGold(coins - gold), then GoldChange. Callers check the balance first.
  void DelUserGold(int gold);

  // --- lives ---
  int GetUserLife();
  // A negative amount is logged and stored as 0; no event, no upper bound.
  void SetUserLife(int life);
  // Adds lives up to 5; the rest goes to the inbox. Then LifeChange.
  void AddUserLife(int life, std::string_view name);
  // Takes lives; spending the first of a full set restarts the regeneration countdown. Then LifeChange.
  void DelUserLife(int life);
  // Credits the lives regenerated since the countdown's start (the map calls it every frame).
  void UpdataUserLife();
  // The countdown "Life", started with 300 seconds when missing.
  std::shared_ptr<CountDown> GetLifeCountDown();

  // --- lives inbox ("UserBoxLifeStr": "<index>#<name>|" per entry, oldest first) ---
  std::vector<BoxLife> GetUserBoxLife();
  // Appends one entry with an index above every index in the inbox, then LifeChange. A full inbox (20) drops
  // the life, with a log line, unless the player paid for it.
  void AddUserBoxLife(std::string_view name);
  // Removes the entries of that index, then LifeChange. Adds no life.
  void DelUserBoxLife(int index);

  // --- won and lost levels ---
  // Consecutive wins of normal levels ("UserData"/"GameWin"), read by the win and quit windows.
  static constexpr std::string_view kGameWinKey = "GameWin";
  // Normal mode only: consecutive wins + 1, gameWin, GameScene::m_bLastGameNewWin, today's purchase-data win.
  // The stars are unused.
  void GameWin(int star);
  // Today's losses + 1; in difficult mode the difficult lose count, else the normal one, gameWin cleared and
  // the win streak and the consecutive wins reset.
  void GameLose();
  int GetGameWinCount();
  // Lose counts of the level to play.
  int GetLoseNumByLevel();
  void AddLoseNumByLevel();
  int GetDifficultLoseNumByLevel();
  void AddDifficultLoseNumByLevel();
  // Today's wins and losses (table "GameWinNum").
  void AddGameWinNum();
  int GetGameWinNum();
  void AddGameLoseNum();
  int GetGameLoseNum();
  void RestarGameLoseNum();

  // ======== boosters, chests, win streak, sign-in, unlimited lives ========

  static constexpr int kStarBoxNeedNum = 20;
  static constexpr int kMagicBoxLevelStep = 10;
  static constexpr int kWinningStreakLevels = 50;  // levels passed from which the win streak counts
  static constexpr int kSigninOpenLevels = 4;      // sign-in opens when more levels than this are passed
  static constexpr int kSigninDays = 7;
  static constexpr int kDeveloperPropNum = 999;
  static constexpr std::string_view kInfiniteLifeCountDown = "InfiniteLife";

  // --- boosters ("UserPropByID_<id>", ids 1 to 6) ---
  int GetUserPropByID(int id);
  // count + num, then the six counts mirrored. No event: callers refresh their views.
  void AddUserPropByID(int id, int num);
  // Uses one: with none left it logs "道具用完了====== <id>" and changes nothing; else count - 1, mirrored.
  void DelUsePropByID(int id);
  // Developer panel: the count set to 999, or to 0; not mirrored.
  void AddUserAllPropByID(int id);
  void DelUseAllPropByID(int id);

  // --- star chest ("StarBox") ---
  int GetUserStarBox();
  int GetUserStarBoxNeedNum() const { return kStarBoxNeedNum; }
  bool CanUseStarBox();
  // stars + 1, mirrored.
  void AddUserStarBox();
  // stars - 20, never below 0, mirrored (so a later cloud restore cannot give the spent stars back).
  void UseStarBox();

  // --- level chest ("NexMagicBoxLevel": 10, 20, 30, ...) ---
  int GetNexMagicBoxLevel();
  // The level to play has reached the next chest level.
  bool GetCanUseMgicBox();
  // Next chest level + 10, mirrored.
  void AddNexMagicBoxLevel();

  // --- win streak ("NowWinningStreak"; GameLose sets it to 0 in normal mode) ---
  bool OpenWinningStreak();  // 50 levels or more passed
  int GetNowWinningStreak();
  // + 1 once 50 levels are passed, else nothing.
  void AddWinningStreak();

  // --- seven-day sign-in ("SigninNum" 1 to 7; "SigninDay<year>_<month>_<day>" per claimed local date) ---
  bool GetTodaySininOpen();  // more than 4 levels passed
  bool GetTodaySinin();      // today's sign-in claimed
  // The day of the cycle the next claim gives; a stored value outside 1 .. 7 reads as 1.
  int GetSigninNum();
  // Marks today claimed, then AddSigninNum.
  void SetTodySignin();
  // 7 (or anything outside 1 .. 6) becomes 1, else + 1.
  void AddSigninNum();
  // Developer panel: today not claimed; the cycle day stays.
  void ClearTodySignin();
  // Time left until local midnight, "hh:mm:ss" ("24:00:00" at midnight).
  std::string GetNextSigninTime();

  // --- unlimited lives (the countdown "InfiniteLife") ---
  // The countdown exists and its time is not up; false without the countdown manager.
  bool GetInfiniteLife();
  // Its time left as "hh:mm:ss"; "00:00:00" when it does not exist or its time is up.
  std::string GetInfiniteLifeTime();
  // Adds bought time: minute x 60 truncated to whole seconds, plus what is left; the total runs from now. A
  // time of less than one second adds nothing (logged).
  void AddInfiniteLifeTime(float minute);

  // ======== limited-time chest, piggy bank, advert and offer counters ========

  static constexpr std::string_view kActivityTable = "Activity";
  static constexpr std::string_view kNoADSTable = "NoADS";
  static constexpr std::string_view kADSWindowTable = "ADSWindow";
  static constexpr std::string_view kHuodongTable = "Huodong";
  static constexpr std::string_view kPetTable = "Pet";

  static constexpr int kXianshibaoxiangStep = 25;  // start levels 25, 50, 75, ...
  static constexpr int kXianshibaoxiangNeedYaoshiNum = 10;
  static constexpr int kXianshibaoxiangSeconds = 259200;  // 72 hours
  static constexpr int kXianshibaoxiangShowBelowLevel = 160;
  static constexpr int kJinzhuMaxGold = 6000;
  static constexpr int kJinzhuGoldPerStar = 200;
  static constexpr int kJinzhuOpenLevels = 34;       // saving starts when more levels than this are passed
  static constexpr int kJinzhuLockSeconds = 172800;  // 48 hours
  static constexpr std::string_view kJinzhuLockCountDown = "JinzhuLock";
  static constexpr int kPlayVideoWaitSeconds = 120;

  // --- limited-time chest (l = "NextXinshibaoxiang"; keys and countdown carry l) ---
  int GetNextXinshibaoxiang();
  // The level to play is l and below 160.
  bool ShowXianshibaoxian();
  // Levels passed + 1 has reached l and chest l has not ended.
  bool GetXianshibaoxiangOpen();
  // Keeps the chest's lifetime: an open chest whose 72 hours are over with 9 keys or fewer ends.
  void UpXianshibaoxiang();
  // Time left of chest l as "hh:mm:ss"; its countdown starts with 72 hours when missing.
  std::string GetXianshibaoxiangTime();
  int GetXianshibaoxiangYaoshiNum();
  int GetXianshibaoxiangNeedYaoshiNum() const { return kXianshibaoxiangNeedYaoshiNum; }
  void AddXianshibaoxiangYaoshiNum();
  // Logs, marks chest l ended, moves l on by 25 and mirrors the new start level.
  void SetXinshibaoxiangEnd();

  // --- piggy bank ("JinzhuGold" 0 to 6000, "JinzhuOpen"; the countdown "JinzhuLock") ---
  bool GetJinzhuLock();
  // Locks it for 48 hours from now.
  void SetJinzhuLock();
  bool GetJinzhuShow();  // not locked and more than 34 levels passed
  bool GetJinzhuWindowOpen();
  void SetJinzhuWindowOpen();
  int GetJinzhuMaxGold() const { return kJinzhuMaxGold; }
  int GetJinzhuGold();
  // Not locked and more than 34 levels passed: saved + star x 200, held to 0 .. 6000.
  void AddJinzhuGold(int star);
  // Developer panel: saved + gold, held to 0 .. 6000, whatever the lock and the level.
  void AddJinzhuGoldCDK(int gold);
  void DelJinzhuGold();

  // --- analytics level counters (the level key comes from the analytics layer) ---
  int GetAliyunFailCount(int level);  // 1 when never counted
  void AddAliyunFailCount(int level);
  int GetAliYunEntryCount(int level);
  void AddAliYunEntryCount(int level);

  // --- advert removal and today's rewarded-video counts (they grow only once adverts are removed) ---
  bool GetNoADS();
  void SetNoADS();
  int GetRePlayADNum();
  int GetBuyLivesADNum();
  int GetPlayADNum();
  int GetBuyMoveADNum();
  void AddRePlayADNum();
  void AddBuyLivesADNum();
  void AddPlayADNum();
  void AddBuyMoveADNum();

  // --- free-reward advert window (table "ADSWindow"; the wait "PlayVideoTime_<today's count>") ---
  int GetPlayVideoCountByADSWindow();
  // Today's count + 1; the wait of the new count restarts, or starts with 120 seconds.
  void AddPlayVideoCountByADSWindow();
  // The same for the count of another day, "<month>_<day>" as DailyKey writes it (a video asked for before
  // local midnight counts on that day).
  void AddPlayVideoCountByADSWindow(std::string_view day);
  // The wait's time left as "mm:ss"; it starts with 120 seconds when missing.
  std::string GetPlayVideoTimeByADSWindow();
  // The wait exists and is over.
  bool GetCanPlayVideo();
  bool GetADSWindowRandmoReward();  // today's rewards have been drawn
  // Stores today's rewards text, then marks them drawn.
  void SetADSWindowRandmoReward(std::string_view rewards);
  void SetADSWindosRewards(std::string_view rewards);
  std::string GetADSWindosRewards();  // empty when none
  // Developer panel: the table emptied (its file holds {}).
  void DelADSWindow();

  // --- one-time flags (table "Huodong") ---
  bool GetFacebookLike();
  void SetFacebookLike();
  bool GetFacebookLikeOpen();
  void SetFacebookLikeOpen();
  bool GetRateUs();
  void SetRateUs();

  // --- win window: today's star adverts ---
  int GetWinADStarNum();
  void AddWinADStar();

  // --- developer panel: pet food (table "Pet", "FoodNum") ---
  int GetPetFoodNum();
  void AddPetFoodNum(int value);
};
