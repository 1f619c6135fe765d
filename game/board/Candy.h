#pragma once
// The model of one board piece: its cell, key, type, removal and movement state, special kind and the flags
// the removal and gravity rules read and write; its neighbour queries; the shared state rule; and the view
// and removal operations as overridable operations (CandyObj is the concrete piece).

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Types.h"
#include "game/board/BoardTypes.h"

class Candy : public engine::Component {
 public:
  // Result lists of GetLeft/GetRight/GetUp/GetDown: valid until the next call in that direction.
  std::vector<Candy*> tmpLeft, tmpRight, tmpUp, tmpDown;
  engine::Handle<Candy> tmpCandy;
  int row = 0;
  int col = 0;
  std::string key;
  int candyType = 0;
  engine::Handle<engine::GameObject> fxParent;  // its transform is the parent of the piece's effects
  engine::Handle<engine::SpriteRenderer> candySprite, candySkillSprite, candyShadowSprite;
  engine::Handle<engine::GameObject> tipFX;
  engine::Handle<engine::GameObject> Anim, Anim2;
  std::string animPath;
  int strawberryNum = 0;
  int mqLevel = 1;
  bool onShaking = false;
  CandyState state = CandyState::None;
  CandyMoveState moveState = CandyMoveState::None;
  SkillType oldSkillType = SkillType::None;
  SkillType nowSkillType = SkillType::None;
  SkillType changeToSkillType = SkillType::None;
  bool isSelect = false;
  bool isCanDrop = true;
  bool isCanChange = true;
  bool isStopCheck = false;
  bool isLock = false;
  bool isLockShake = false;
  SkillType removeBySkil = SkillType::None;
  SkillType removeCBySkil = SkillType::None;
  bool removeByC = false;
  int removeByCandyType = -1;
  bool skillCompoundMove = false;
  int removeTypeByCC = 1;
  bool isAffectD = false;
  bool isCheckGround = true;
  bool isRemoveScale = true;
  bool isWinRandomCandy = false;
  int iIndex = 1;
  bool bStrawberryLock = false;
  bool bFishLock = false;
  int iFuction = 0;
  int breadmakerIndex = 0;
  bool checkNextLevel = true;
  std::vector<engine::Handle<engine::GameObject>> strawberryList;

  // --- placement ---
  void Init(const std::string& key, int row, int col, bool isSetCandy, int index);
  // Sets the cell and registers the piece there; the old cell keeps what it holds.
  void ChangeRowAndCol(int row, int col);
  // Clears the old cell, then sets the cell and registers the piece there.
  void SetRowAndCol(int row, int col);
  void SetSkill(SkillType type) { changeToSkillType = type; }
  void SetIsAffectD(bool on) { isAffectD = on; }
  bool GetIsAffectD() const { return isAffectD; }
  int GetFuction() const { return iFuction; }
  CandyState GetState() const { return state; }

  // --- state and capabilities ---
  void SetState(CandyState candystate, bool execute = false);
  bool GetIsNone() const { return state == CandyState::None && moveState == CandyMoveState::None; }
  bool GetIsWaitRemove() const { return state == CandyState::WaitRemove && moveState == CandyMoveState::None; }
  bool CheckShakeRemove() const;
  bool IsCanDrop() const;
  bool isCanMatchRemove();

  // --- neighbours (up is row + 1) ---
  Candy* GetLeftCandy(bool equalType, bool isNone) { return Neighbour(0, -1, equalType, isNone); }
  Candy* GetRightCandy(bool equalType, bool isNone) { return Neighbour(0, 1, equalType, isNone); }
  Candy* GetUpCandy(bool equalType, bool isNone) { return Neighbour(1, 0, equalType, isNone); }
  Candy* GetDownCandy(bool equalType, bool isNone) { return Neighbour(-1, 0, equalType, isNone); }
  Candy* GetLeftUpCandy(bool equalType, bool isNone) { return Neighbour(1, -1, equalType, isNone); }
  Candy* GetLeftDwonCandy(bool equalType, bool isNone) { return Neighbour(-1, -1, equalType, isNone); }
  Candy* GetRightUpCandy(bool equalType, bool isNone) { return Neighbour(1, 1, equalType, isNone); }
  Candy* GetRightDownCandy(bool equalType, bool isNone) { return Neighbour(-1, 1, equalType, isNone); }
  // Same-colour runs, nearest first, in the piece's own reused lists.
  const std::vector<Candy*>& GetLeft() { return Run(tmpLeft, 0, -1); }
  const std::vector<Candy*>& GetRight() { return Run(tmpRight, 0, 1); }
  const std::vector<Candy*>& GetUp() { return Run(tmpUp, 1, 0); }
  const std::vector<Candy*>& GetDown() { return Run(tmpDown, -1, 0); }
  // The row left to right with bonus in the middle; the column top to bottom.
  std::vector<Candy*> GetRow(Candy* bonus, bool checkNum);
  std::vector<Candy*> GetCol(Candy* bonus, bool checkNum);
  std::vector<Candy*> GetRound(bool equalType, int index);
  std::vector<Candy*> GetRound2(int type, bool equalType, int index);

  // --- overridable operations, in slot order ---
  virtual void Spawn(engine::Vec3 /*NewPos*/, bool /*isSelcet*/) {}
  virtual void SpawnEnd() {}
  virtual void SetBackAnimation(Candy* /*Obj*/, bool /*isSelcet*/) {}
  virtual void Exchange(engine::Transform* /*targetTrans*/, bool /*isSelect*/) {}
  virtual void MoveTo(engine::Transform* /*targetTrans*/) {}
  virtual void MoveTo(engine::Vec3 /*targetPos*/) {}
  virtual void ChangeToSkilAnim() {}
  virtual void Shake() {}
  virtual void EndExchange() {}
  virtual void FallingAction(const std::vector<engine::Vec2>& /*getFallingLoad*/,
                             const std::vector<engine::Vec3>& /*path*/) {}
  virtual void MoveEnd(int /*iCount*/) {}
  virtual void fallingActionChuanSong(const std::vector<engine::Vec3>& /*path*/) {}
  virtual void fallingActionChuanSong2(const std::vector<engine::Vec3>& /*path*/) {}
  virtual void CCShake() {}
  virtual void CCShakePingPong() {}
  virtual void ShowTip() {}
  virtual void ShowTipMove(Candy* /*moveto*/, int /*layer*/) {}
  virtual void PlayRemoveEff(bool /*isRemove*/) {}
  virtual void PlaySwop(int /*Direction*/) {}
  virtual void RemoveEnd(bool /*isScale*/, bool /*isNone*/) {}
  virtual void InitRes(bool /*isSetCandy*/, int /*index*/) {}
  virtual void RefreshAnim() {}
  virtual void ChangeToNextLevel() {}
  virtual void SetCheckGround(bool /*isRemoveBySkill*/) {}
  virtual void Reset();
  virtual bool IsCanChange() { return isCanChange; }
  virtual bool IsCanMove();
  virtual bool IsCanProp(int propIndex);
  virtual bool CanMatch3() { return true; }
  virtual void RemoveByGround(bool /*removeBySkill*/, SkillType /*skilltype*/, int /*byCandyType*/) {}
  virtual bool RemoveBySkill() { return true; }
  virtual bool ByGroundRemove() { return true; }
  virtual int GetFunction() { return 0; }
  virtual bool RemoveByGroundSkill() { return false; }
  virtual void UseSkill(SkillType /*skilltype*/, int /*candyType*/) {}
  virtual void WaitRemove(bool /*delayRemove*/, int /*byCandyType*/, float /*delayTime*/, bool /*isAffectD*/) {}
  virtual void ChangeToSkill(SkillType /*type*/, bool /*initGameSkill*/, bool /*initCandy*/) {}
  void ChangeTo(const std::string& key) { Init(key, row, col, true, 1); }
  virtual void SetSkillSprite() {}
  virtual void RemoveObj(bool isScale);
  virtual void RemoveFromList() {}

  bool WantsUpdate() const override { return false; }

 protected:
  // The view parts under the child "Render".
  void FindViewParts();

 private:
  Candy* Neighbour(int dRow, int dCol, bool equalType, bool isNone);
  const std::vector<Candy*>& Run(std::vector<Candy*>& list, int dRow, int dCol);
};

// The piece in the level file's cell code: its key, "#index" when its part number is not 1, "#index#skill" when it
// carries a line, L/T or square special.
std::string CellCode(const Candy& piece);

// l1 reversed, then bonus when given, then l2.
std::vector<Candy*> ListPlus(const std::vector<Candy*>& l1, const std::vector<Candy*>& l2, Candy* bonus);
