#pragma once
// The concrete board piece on the pooled template "GameScene/GameObj/CandyObj": its look, its pool hooks,
// the template's references and every animation the board asks of a piece. Every delayed step of a piece
// (tween and clip completions, timers) belongs to the use of the piece that started it and does nothing once
// the piece has been parked or reused.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "game/board/Candy.h"
#include "game/framework/pool/PoolObject.h"
#include "game/gamedata/tables/DataGameObj.h"

namespace engine {
class Sequence;
class SkeletonPlay;
}  // namespace engine

// The references set on the piece template, copied by the piece when it is created.
class CandyTransform : public engine::Component {
 public:
  engine::Handle<engine::GameObject> fxParent;
  engine::Handle<engine::SpriteRenderer> candySprite, candySkillSprite, candyShadowSprite;
  engine::Handle<engine::GameObject> tipFX;
  bool WantsUpdate() const override { return false; }
};

class CandyObj : public Candy {
 public:
  static constexpr const char* kTemplate = "GameScene/GameObj/CandyObj";
  static constexpr const char* kStrawberry = "GameScene/GameObj/Strawberry";
  static constexpr const char* kSpriteFolder = "GameScene/GameObj/Element/Candy/";

  float time1 = 0.05f;
  float time2 = 0.07f;
  float time3 = 0.12f;
  float sacle1 = 1.5f;
  float sacle2 = 1.0f;
  float sacle3 = 0.2f;
  bool isAddMQEnd = true;
  int iByCandyType = 0;
  std::vector<Candy*> candylist;
  GameObjKey objKey = GameObjKey::A;

  void OnCreate() override;

  // --- look ---
  // The piece's look and table flags for its key; a key outside the piece table is an error.
  void InitRes(bool isSetCandy, int index) override;
  void InitResByKey(const std::string& key);
  void RefreshAnim() override;
  int GetFunction() override;
  void PlayPZ();
  void SetSkillSprite() override;
  void ChangeToSkill(SkillType type, bool initGameSkill, bool initCandy) override;
  void Reset() override;
  void ReStart();

  // --- swap ---
  void Spawn(engine::Vec3 NewPos, bool selcet) override;
  void SpawnEnd() override;
  void SetBackAnimation(Candy* Obj, bool selcet) override;
  void Exchange(engine::Transform* targetTrans, bool isSelect) override;
  void Shake() override;
  void EndExchange() override;

  // --- fall, portals and landing ---
  void FallingAction(const std::vector<engine::Vec2>& getFallingLoad, const std::vector<engine::Vec3>& path) override;
  void fallingActionChuanSong(const std::vector<engine::Vec3>& path) override;
  void fallingActionChuanSong2(const std::vector<engine::Vec3>& path) override;
  void MoveEnd(int iCount) override;

  // --- fly-in and special birth ---
  void MoveTo(engine::Transform* targetTrans) override;
  void MoveTo(engine::Vec3 targetPos) override;
  void ChangeToSkilAnim() override;

  // --- shake before a blast, hint ---
  void CCShake() override;
  void CCShakePingPong() override;
  void ShowTip() override;
  void ShowTipMove(Candy* moveto, int layer) override;

  // --- pushes of the candy sprite ---
  void SetUpAnimation();
  void SetDownAnimation();
  void SetLeftAnimation();
  void SetRightAnimation();
  void SetUpAnimation1(float time, float move);
  void SetDownAnimation1(float time, float move);
  void SetLeftAnimation1(float time, float move);
  void SetRightAnimation1(float time, float move);
  void SetUpLeftAnimation1(float time, float move);
  void SetUpRightAnimation1(float time, float move);
  void SetDownLeftAnimation1(float time, float move);
  void SetDownRightAnimation1(float time, float move);
  void SetBackAnim(float time);
  void PlayRemoveBySkillAnim();
  void PlaySkillTAnim();

  // --- effects and removal hand-offs ---
  void PlayRemoveEff(bool isRemove) override;
  void PlayRemoveLightEff();
  void PlaySwop(int Direction) override;
  void Remove2();
  void Remove2End();

  // --- removal (CandyObjRemove.cpp) ---
  // The entry of every removal; the caller has marked the piece first.
  void WaitRemove(bool delayRemove, int byCandyType, float delayTime, bool isAffectD) override;
  void UseSkill(SkillType skilltype, int candyType) override;
  // What a hit does to the piece: turn special, change level, fire, or go by its kind's rule.
  void Remove(int byCandyType, bool isScale);
  // The cell's cover takes the hit; true when there is one.
  bool CheckTopRemove();
  // The under-layer, the jam spread and the side hits on the neighbours (plain candies and colour bombs).
  void CheckOtherRemove();
  // The piece becomes the special match detection chose for it.
  void ChangeToSkill();
  void RemoveByGround(bool removeBySkill, SkillType skilltype, int byCandyType) override;
  bool ByGroundRemove() override;
  bool RemoveByGroundSkill() override;
  bool RemoveBySkill() override;
  bool CanMatch3() override { return candyType < 6; }
  void SetCheckGround(bool isRemoveBySkill) override;
  void RemoveEnd(bool isScale, bool isNone) override;
  void RemoveObj(bool isScale) override;
  void RemoveFromList() override;
  void PlayRemoveSound();
  // The timed steps of a removal, run on the piece (they stop when it goes back to its pool).
  engine::Sequence WaitRemove(float delayTime, int byCandyType);
  engine::Sequence SkilWaitRemove(float delayTime);
  engine::Sequence ShakeRemove(int byCandyType);
  engine::Sequence FishUnlock();

  // --- removal by kind (CandyObjRemove.cpp) ---
  void CheckRemoveObj(int byCandyType, bool isScale);
  void ChangeToNextLevel() override;
  // The hairball grows by one size; at its fourth it bursts.
  void PlayMQAddLevel(int removeByCandyType);
  // The growth clip has ended (trackEntry is null when the hairball has no animation).
  void MQAddLevelEnd(engine::SkeletonPlay* trackEntry);
  // The burst has ended: back to the first size.
  void MoqiuEnd();
  // A full pot: the pots of its family joined to it are hit one after another, then it goes.
  void GetLinePZ(int byCandyType);
  void CheckLine(int row, int col);
  void AddList(Candy* candy);

  // How many times the piece has gone back to its pool: a step started during one use compares it.
  uint64_t UseCount() const;
  // A callback that runs f on this piece only while it is still in the use it has now.
  std::function<void()> ThisUse(std::function<void(CandyObj&)> f);
  // Stops the tweens of the piece, its candy sprite and its overlay without completing them.
  void KillPieceTweens();

 private:
  void CopyReferences();
  void SetOrders(int candy, int overlay);
  void SetColliderEnabled(bool on);
  void Push(engine::Vec3 first, float time, bool andBack);
  void Path(const std::vector<engine::Vec3>& path, float duration, std::function<void(CandyObj&)> end);
};

class CandyPool : public PoolObject {
 public:
  void OnFetch() override;
  void OnRecycle() override;
  void OnObjectDestroy() override { OnRecycle(); }
  bool WantsUpdate() const override { return false; }
};

// The pool component of the candy particle effects: pooled as they are.
class CandyParPool : public PoolObject {
 public:
  bool WantsUpdate() const override { return false; }
};

// A portal marker with its light.
class ChuanSongMen : public engine::Component {
 public:
  engine::Handle<engine::GameObject> light;
  void Show();
  bool WantsUpdate() const override { return false; }
};

// The piece and strawberry templates (only when not registered already).
void RegisterCandyTemplate(engine::Assets& assets);
// The piece object of that template without its piece component, which goes last (its creation call reads the
// references and pool hooks): the template adds CandyObj, a test may add a subclass.
engine::GameObject& BuildCandyObjectParts(engine::Engine& eng, engine::Transform* parent);
