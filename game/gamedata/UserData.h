#pragma once
// The player's persistent progress. UserData holds almost nothing itself: every operation reads or writes the
// record store at the moment it is called, so a change is on disk when the call returns and every read sees the
// latest value. A few in-memory flags carry the state of the current run between scenes.
//
// The operations are defined by area:
//   UserData.cpp          run state, first run, per-day key pruning
//   UserDataProgress.cpp  levels, the stage counter, coins, lose counts, today's wins and losses, GameWin/GameLose
//   UserDataLives.cpp     lives, their regeneration and the lives inbox
//
// The setters of levels and coins mirror the new value into the cloud-save record through FacebookManager,
// when one exists; without a social login that does nothing.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/Singleton.h"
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
  // Normal mode only: gameWin, GameScene::m_bLastGameNewWin, today's purchase-data win. The stars are unused.
  void GameWin(int star);
  // Today's losses + 1; in difficult mode the difficult lose count, else the normal one, gameWin cleared and
  // the win streak reset.
  void GameLose();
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
};
