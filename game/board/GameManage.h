#pragma once
// The board of the level scene: one grid per layer, cell positions, bounds and portal questions, the
// board-busy time, the level build and its teardown, and the hooks through which shared board code calls
// the level's turn loop (the base versions are what a board without a turn loop does).

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Types.h"
#include "game/board/BoardGrid.h"
#include "game/framework/pool/PoolObject.h"

class Candy;
class Floor;
class Top;
class Down;
class Collect;

class GameManage : public engine::Component {
 public:
  static constexpr float kCellSize = 0.76f;
  static constexpr const char* kDownCollectObj = "GameScene/GameObj/DownCollectObj";

  // The board of the level scene being shown; null while there is none.
  static GameManage* Instance();

  engine::Handle<engine::GameObject> MaskObjParent, CornerObjParent, FloorObjParent, TopObjParent, DownObjParent,
      CollectObjParent, CandyObjParent, FXObjParent, UIFXObjParent, GuideObjParent;
  engine::Handle<engine::GameObject> GuideMask;
  float DropSpeed = 3.3f;

  BoardGrid<PoolObject> MaskObjArray;
  BoardGrid<Floor> FloorObjArray;
  BoardGrid<Candy> CandyObjArray;
  BoardGrid<Down> DownObjArray;
  BoardGrid<Top> TopObjArray;
  BoardGrid<Collect> CollectObjArray;
  BoardGrid<PoolObject> GuidObjArray;

  double delayTime = 0;  // engine time before which the board is busy
  int removeIndex = 0;
  int downCollectIndex = 0;
  bool bCheckCreateTarget = false;
  bool bCreateTarget = false;
  int iCreateTarget4Num = 0;
  std::string sCreateTargetKey;
  // Level, refill and tutorial files come from the developer folder (developer-tools builds, folder set).
  bool isEditor = false;
  bool playCombo = true;

  // --- cells ---
  // Inline: the move and match loops ask every cell several times a frame.
  Candy* GetCandy(int row, int col) const { return CandyObjArray.Get(row, col); }
  void SetCandy(int row, int col, Candy* v);
  Floor* GetFloor(int row, int col) const { return FloorObjArray.Get(row, col); }
  void SetFloor(int row, int col, Floor* v);
  Down* GetDown(int row, int col) const;
  void SetDown(int row, int col, Down* v);
  Top* GetTop(int row, int col) const;
  void SetTop(int row, int col, Top* v);
  Collect* GetCollect(int row, int col) const;
  void SetCollect(int row, int col, Collect* v);
  PoolObject* GetMask(int row, int col) const;
  void SetMask(int row, int col, PoolObject* v);
  PoolObject* GetGuid(int row, int col) const;
  void SetGuid(int row, int col, PoolObject* v);

  static bool OutOfBounds(int row, int col);
  // The cell's position in the board's local space.
  static engine::Vec3 GetPositionByRowCol(int row, int col);
  // The portal code of a cell; empty outside the board.
  std::string GetChuanSong(int row, int col) const;
  // The cell of portal index's "B" end, or (-1, -1).
  engine::Vec2 GetChuanSongOut(int index) const;

  // Holds the board busy until at least now + time; never shortens the hold.
  void SetDelayTime(float time);
  bool CheckNone(bool shake) const;
  bool CheckShake() const;
  bool CheckMove() const;
  Candy* GetNoneCandy() const;
  std::vector<Candy*> GetRound(int row, int col, int index) const;
  engine::GameObject* InstantiateGameObj(const engine::GameObject& original);

  // --- level ---
  void InitGame(int level, int loseNum, bool isDifficultLevel);
  void InitData(int level, int loseNum, bool isDifficultLevel);
  void InitObj();
  // Leaving the level: every registered board object goes back to its pool (under-layers are destroyed) and
  // the grids are emptied.
  void ExitGame();

  // --- hooks of the turn loop ---
  virtual void InitGuidData() {}
  virtual bool GridCanMove(int /*row*/, int /*col*/) { return true; }
  virtual void GuideCandyChange() {}
  virtual void AddScore() {}
  virtual int GetTarget7() { return 0; }
  virtual std::string GetObjFunctionByKey(const std::string& /*key*/) { return "0"; }
  virtual bool GetSutong() { return false; }
  virtual void CandyChangeComplete(bool /*skillChange*/, engine::Vec2 /*pos*/) {}
  virtual void CandyChangeFailure() {}
  virtual void ResetTipTime() {}
  virtual void SaveTask() {}
  virtual std::string GetYuliuKey(int /*col*/) { return "@"; }
  virtual void RefreshMove() {}
  virtual bool GetGameWinByChange() { return false; }
  virtual void RefreshTarget1() {}
  virtual void RemoveC(Candy* /*candy1*/, Candy* /*candy2*/) {}
  virtual void RemoveCC(Candy* /*candy1*/, Candy* /*candy2*/) {}
  virtual void RemoveHV(Candy* /*candy1*/, Candy* /*candy2*/) {}
  virtual void Remove3HV(Candy* /*candy1*/, Candy* /*candy2*/) {}
  virtual void Remove3H(Candy* /*candy1*/, Candy* /*candy2*/) {}
  virtual void Remove3V(Candy* /*candy1*/, Candy* /*candy2*/) {}
  virtual void RemoveFT(Candy* /*candy1*/, Candy* /*candy2*/) {}
  virtual void RemoveTT(Candy* /*candy1*/, Candy* /*candy2*/) {}
  virtual void RemoveFF(Candy* /*candy1*/, Candy* /*candy2*/) {}

  // Creation hook: this is the board.
  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  template <class F>
  bool AllPieces(F&& f) const;
};
