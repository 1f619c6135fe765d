#pragma once
// The data of the level being played, read from its level file at every level start: moves, level type and
// target, star scores, spawn weights, the board size and one code grid per board layer, plus the preset
// refill list of normal mode. Two tunings the file does not hold are applied on the way: the difficult-mode
// spawn weights and the fast-player adjustment.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JsonFwd.h"
#include "game/board/BoardTypes.h"
#include "game/framework/core/Singleton.h"

// A level (or its refill list) that cannot be used; the message names the file and the key.
class LevelLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LevelManage : public Singleton<LevelManage> {
 public:
  using CodeGrid = std::vector<std::vector<std::string>>;  // [row][col], row 0 the bottom row

  // The settings-store key of the developer folder that replaces the shipped level, refill and tutorial
  // files (sub-folders "Level", "DifficultLevel", "CandyList", files "lv<N>.txt"). Read only in
  // developer-tools builds.
  static constexpr std::string_view kDevFolderKey = "DevBoardDataFolder";
  // The developer folder when this build reads one and it is set.
  static std::optional<std::string> DevFolder();

  // The last level or refill document read (kept whole; the board reads the fields below).
  std::unique_ptr<engine::Json> dJsonData;
  LevelManage();
  ~LevelManage();
  int levelMasteryScore1 = 0;
  int levelMasteryScore2 = 0;
  int levelMasteryScore3 = 0;
  std::vector<LevelObject> gemSpawnChance;
  LevelObject target;
  CodeGrid floor, top, obj, down, chuansong, collect;
  std::vector<std::vector<bool>> YuliuObjBool;
  CodeGrid YuliuObj;
  int iLevelIndex = 0;
  int iLevelType = 0;
  int iMove = 0;
  int iDownCollectIndex = 0;
  bool isSutong = false;

  void Init() override {}

  // Loads level `level`; loseNum is how often it was lost in this mode. Throws LevelLoadError, before any
  // field changes, when the file cannot be used.
  void LoadLevelData(int level, int loseNum, bool isDifficultLevel);
  // The preset refill list of level iLev ("@" everywhere without one).
  void LoadYuliu(int iLev);
  // Normal mode's hand-out of the refill list: the lowest entry of the column not yet handed out, then "@".
  std::string HandOutYuliu(int col);

  static bool GetSutong(int level);
  bool GetIsSutong() const { return isSutong; }
  static bool GetDifficult(int /*level*/) { return false; }

  // Fields of a cell code split at '#'; callers use them only on codes that have the field.
  static std::string GetObjKeyByID(std::string_view code) { return Field(code, 0); }
  static std::string GetTopKeyByID(std::string_view code) { return Field(code, 0); }
  static std::string GetDownKeyByID(std::string_view code) { return Field(code, 0); }
  static std::string GetCollectKeyByID(std::string_view code) { return Field(code, 0); }
  static std::string GetFloorKeyByID(std::string_view code) { return Field(code, 0); }
  static std::string GetObjIndexByID(std::string_view code) { return Field(code, 1); }
  static std::string GetObjSkillByID(std::string_view code) { return Field(code, 2); }
  static std::string GetFloorKeyByFunction(std::string_view code) { return Field(code, 2); }
  // Field i of a code split at '#', empty when it has fewer fields.
  static std::string Field(std::string_view code, size_t i);
  static size_t FieldCount(std::string_view code);

  // The difficult-mode weight of spawn key k of `keys` keys after loseNum losses; nullopt keeps the file's.
  static std::optional<int> DifficultWeight(size_t keys, int loseNum, size_t k);

 private:
  std::string ReadLevelText(int level, bool isDifficultLevel, std::string& source) const;
};
