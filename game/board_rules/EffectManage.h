#pragma once
// The board's visual effects, fire and forget: removal particles of pieces and layers, specials and their
// pairs, the colour-bomb and hairball lines, the push-out around a big blast and a few effects of the level
// interface. An effect is pooled (fetched under "-FXobJ", parked after its time), created at a cell
// (destroyed after its time) or attached to a piece (destroyed after its time, or left to its parent).
// The manager lives across scene loads; the manager a new scene brings hands over to it and goes.

#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Types.h"

class Candy;
class CandyObj;
class PoolObject;
class Top;

class EffectManage : public engine::Component {
 public:
  using Textures = std::vector<std::shared_ptr<engine::Texture>>;
  using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;

  static EffectManage* Instance();

  engine::Handle<engine::GameObject> ParticleParent;  // "-FXobJ" of the scene shown
  Textures ParticleTexture;                           // by candyType: mask of the removal particles
  Textures ParticleTexture2;                          // by candyType: the removal light
  Textures pic_candy_kuosan_02;                       // by candyType: circle of the special-creation effect
  Textures Candy_Compose;                             // by candyType: glows of the special-creation effect
  Sprites Skill_H_di;                                 // by colour: base of the line-special effect
  Sprites Skill_H_Arrow;                              // by colour: its arrows
  Sprites Skill_Compose;                              // by candyType: glow of the pair effects
  // Templates of the colour-bomb and hairball lines, glows and hits.
  std::string caiqiu_line, caiqiu_light, caiqiu_hit;
  std::string moqiu_line, moqiu_light, moqiu_hit;
  engine::Handle<Candy> tmpCandy;

  void OnCreate() override;
  void OnStart() override;
  bool WantsUpdate() const override { return false; }

  // --- pieces ---
  void PlayCandyRemove(Candy& candy);
  void PlayCandyRemoveLight(Candy& candy);
  void PlayCandyRemove2(Candy& candy, bool isRemove);
  void PlayCake_Remove_1(int row, int col);
  void PlayCake_Remove_2(int row, int col);
  void PlayCake_Remove_3(int row, int col);
  void PlayCake_Remove_4(int row, int col);
  void PlayCookieRemove1(int row, int col);
  void PlayCookieRemove2(int row, int col);
  void PlayBearRemove(int row, int col);
  void PlayCaiqiuRemove(int row, int col);
  void PlayCandyRemovePZ(CandyObj& candy, const std::string& name);
  void PlayCandyRemovePZ2(CandyObj& candy, const std::string& name);
  void PlayCandyRemoveMFG(Candy& candy, int index);
  void PlayBreadmaker(CandyObj& candy, const std::string& name);
  void PlayFishRemove(Candy& candy, const std::string& name, bool isFish, bool end);
  void PlayFloorLight(Candy& /*candy*/) {}

  // --- layers and the collection row ---
  void PlayTopRemove(Top& top);
  void PlayJellyRemove(int row, int col);
  void PlayNetRemove(int row, int col);
  void PlayXiangziRemove(int row, int col, const std::string& name, const std::string& animname);
  void PlayDownRemove(int row, int col, int type);
  void PlayIceRemove1(int row, int col);
  void PlayIceRemove2(int row, int col);
  void PlayIceRemove3(int row, int col);
  void PlayIceRemove4(int row, int col);
  void PlayJamLianyi(int row, int col);
  void PlayJamBaodian(int row, int col);

  // --- swap and creation of specials ---
  void PlayCandySwop(Candy& candy, int Direction);
  void PlayCaiqiuGenerate(Candy& candy);
  void PlayCandyCompose(Candy& candy);

  // --- specials ---
  void PlaySkillEff_H(int row, int col, int type);
  void PlaySkillEff_V(int row, int col, int type);
  void PlaySkillEff_3H(int row, int col, int type);
  void PlaySkillEff_3V(int row, int col, int type);
  void PlaySkillEffT(int row, int col, int type);
  void PlaySkillEffT2(int row, int col, int type);
  void PlayTShakeEff(Candy& candy);
  void PlayFShakeEff(Candy& candy);
  void PlayCaiqiuLight(engine::GameObject& obj);
  void PlayCaiqiuHit(engine::GameObject& obj);
  void PlayMQLight(engine::GameObject& obj, float time);
  void PlayMQHit(engine::GameObject& obj);
  void PlaySkillCEff(Candy& candy1, Candy& candy2, float delayTime, float time);
  void PlaySkillMQEff(Candy& candy1, Candy& candy2, float delayTime, float time);

  // --- pairs of specials ---
  void PlayCandySkillComposeHVLight(Candy& candy, float tiem);
  void PlayCandySkillComposeHVBoom(Candy& candy);
  void PlaySBoom(Candy& candy1, Candy& candy2, float delaytime);
  void PlayBBoom(Candy& candy1, Candy& candy2, float delaytime);
  void PlaySkillComposeCC(float x, float y);
  void PlaySkillComposeCCEnd(float x, float y);
  void PlaySkillSwopCC(float x, float y);

  // --- board motion ---
  void PlayBoomAnim(Candy& /*candy*/, float /*time*/, int /*index*/) {}
  void PlayBoomAnim2(Candy& candy, float time);
  void PlayBoomAnim3_1(int row, int col, float time, int index, float moveTime, float move);
  void PlayBoomAnim3_2(int row, int col, float time, int index, float moveTime);
  std::vector<Candy*> GetRound(int row, int col, int index) const;

  // --- level interface ---
  void PlayUICollect(const std::string& name);
  void PlayNewPropEff(Candy& candy);
  void PlayScale(engine::Transform& trs);

  // A pooled object (an effect, a piece's copy) goes back to its pool after `time`; ReturnEffectsOut parks it
  // at once if it is still out then (the level is left before its timer, which the next scene drops, runs).
  static void ReturnLater(PoolObject& obj, float time);
  static void ReturnEffectsOut();

  // The board-placed effects' parent, found again when the scene it was in has gone.
  engine::GameObject* FxParent();

 private:
  void FindParticleParent();
  engine::GameObject* Pooled(const std::string& path, engine::Vec3 localPos, float time);
  engine::GameObject* PooledAt(const std::string& path, int row, int col, float time);
  engine::GameObject* Created(const std::string& path, engine::Vec3 localPos, float time);
  engine::GameObject* CreatedAt(const std::string& path, int row, int col, float time);
  // time < 0: stays with its parent.
  engine::GameObject* Attached(const std::string& path, engine::GameObject* parent, float time);
  void PlayLine(Candy& candy1, Candy& candy2, float delayTime, float time, bool mq);
  void PlayPairBoom(Candy& candy1, Candy& candy2, float delaytime, const std::string& folder, const std::string& light,
                    const std::string& line, const std::string& boom);
  void PlayLineSkill(const std::string& path, int row, int col, int type, float rotation, bool sprites);
  void RingOut(int row, int col, int index, float moveTime, float move);
  void RingBack(int row, int col, int index, float moveTime);
};

// Camera shake: jitters a transform on the framework's repeating timer and puts it back at the end.
class CameraTool : public engine::Component {
 public:
  static void shake(engine::Transform& ts, float intensity, float time);
  bool WantsUpdate() const override { return false; }
};

// The effect templates ("FXPre/...") as placeholders with the children the effects set (only when not
// registered already).
void RegisterEffectTemplates(engine::Assets& assets);
