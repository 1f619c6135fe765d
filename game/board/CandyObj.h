#pragma once
// The concrete board piece on the pooled template "GameScene/GameObj/CandyObj", its pool hooks and the
// template's references.

#include <vector>

#include "engine/Assets.h"
#include "game/board/Candy.h"
#include "game/framework/pool/PoolObject.h"
#include "game/gamedata/tables/DataGameObj.h"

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

  // The piece's type and table flags for its key; a key outside the piece table is an error.
  void InitRes(bool isSetCandy, int index) override;
  void ChangeToSkill(SkillType type, bool initGameSkill, bool initCandy) override;
  void SetSkillSprite() override;

 private:
  void CopyReferences();
};

class CandyPool : public PoolObject {
 public:
  void OnFetch() override;
  void OnRecycle() override;
  void OnObjectDestroy() override { OnRecycle(); }
  bool WantsUpdate() const override { return false; }
};

// The piece template (only when not registered already).
void RegisterCandyTemplate(engine::Assets& assets);
