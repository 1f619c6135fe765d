#include "game/board_rules/EffectManage.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Sequence.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "game/board/Candy.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board_rules/Layers.h"
#include "game/board_rules/LineAnim.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/tables/DataManage.h"
#include "game/level/GameScene.h"

namespace {

constexpr const char* kFxParentName = "-FXobJ";

// Pooled objects out with a timed return, each with the use it was sent out in.
struct OutObject {
  engine::Handle<PoolObject> obj;
  uint64_t use = 0;
};
struct EffectStatics {
  std::vector<OutObject> out;
};

bool StillOut(const OutObject& o) { return o.obj && o.obj->recycleCount() == o.use; }

// An entry of an array indexed by an id from data; logged when there is none.
template <class Array>
typename Array::value_type Entry(const Array& array, int i, const char* name) {
  if (i >= 0 && static_cast<size_t>(i) < array.size()) return array[static_cast<size_t>(i)];
  engine::LogError(std::string("EffectManage: ") + name + " has no entry " + std::to_string(i));
  return nullptr;
}

template <class Array>
bool Has(const Array& array, int i, const char* name) {
  return Entry(array, i, name) != nullptr;
}

template <class T>
T* ChildComponent(engine::GameObject& root, std::string_view path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}

void SetChildTexture(engine::GameObject& root, std::string_view path, std::string_view property,
                     std::shared_ptr<engine::Texture> tex) {
  if (auto* r = ChildComponent<engine::Renderer>(root, path)) r->material().SetTexture(property, std::move(tex));
}

void SetChildSprite(engine::GameObject& root, std::string_view path, std::shared_ptr<engine::Sprite> sprite) {
  if (auto* r = ChildComponent<engine::SpriteRenderer>(root, path)) r->sprite = std::move(sprite);
}

engine::Vec3 Cell(int row, int col) { return GameManage::GetPositionByRowCol(row, col); }

// The swap rule's turn of an effect pointing from a piece towards its partner.
float DirectionAngle(int direction, bool& turned) {
  turned = true;
  switch (direction) {
    case 1:
      return 180;
    case 2:
      return 0;
    case 3:
      return 270;
    case 4:
      return 90;
    default:
      turned = false;
      return 0;
  }
}

int DirectionTowards(const Candy& from, const Candy& to) {
  if (from.row == to.row) return to.col < from.col ? 1 : 2;
  return to.row < from.row ? 3 : 4;
}

uint64_t UseOf(const Candy& c) {
  const PoolObject* p = c.gameObject().GetComponent<PoolObject>();
  return p ? p->recycleCount() : 0;
}

engine::Sequence LineAfter(EffectManage* self, engine::Handle<Candy> candy1, engine::Handle<Candy> candy2,
                           uint64_t use1, uint64_t use2, float delayTime, float time, bool mq) {
  co_await engine::WaitForSeconds(delayTime);
  Candy* from = candy1.get();
  Candy* to = candy2.get();
  if (!from || !to || UseOf(*from) != use1 || UseOf(*to) != use2) co_return;
  const std::string& path = mq ? self->moqiu_line : self->caiqiu_line;
  try {
    engine::GameObject& line = GameObjectManager::CreateGameObject(path, self->FxParent());
    if (auto* anim = line.GetComponent<LineAnim>()) anim->Init(from->transform(), to->transform(), time);
  } catch (const std::exception& e) {
    engine::LogError(std::string("EffectManage::PlaySkillCEff(): ") + e.what());
  }
}

}  // namespace

EffectManage* EffectManage::Instance() { return StaticInstance<EffectManage>::Get(); }

void EffectManage::OnCreate() {
  EffectManage* current = Instance();
  if (current && current != this) {
    // The manager of an earlier scene stays; it takes the new scene's effect parent.
    current->FindParticleParent();
    engine().Destroy(gameObject());
    return;
  }
  StaticInstance<EffectManage>::Set(this);
  gameObject().SetKeptAcrossScenes();
}

void EffectManage::OnStart() {
  if (Instance() == this) FindParticleParent();
}

void EffectManage::FindParticleParent() { ParticleParent = engine().Find(kFxParentName); }

engine::GameObject* EffectManage::FxParent() {
  if (!ParticleParent) FindParticleParent();
  return ParticleParent.get();
}

// --- the three ways ---

void EffectManage::ReturnLater(PoolObject& obj, float time) {
  auto& out = EngineLocal<EffectStatics>().out;
  std::erase_if(out, [](const OutObject& o) { return !StillOut(o); });
  out.push_back({engine::Handle<PoolObject>(obj), obj.recycleCount()});
  GameObjectManager::DestroyPoolObject(obj, time);
}

void EffectManage::ReturnEffectsOut() {
  auto out = std::move(EngineLocal<EffectStatics>().out);
  EngineLocal<EffectStatics>().out.clear();
  for (const OutObject& o : out)
    if (StillOut(o)) GameObjectManager::DestroyPoolObject(*o.obj);
}

engine::GameObject* EffectManage::Pooled(const std::string& path, engine::Vec3 localPos, float time) {
  try {
    PoolObject& p = GameObjectManager::GetPoolObject(path, nullptr);
    engine::GameObject* parent = FxParent();
    p.transform().SetParent(parent ? &parent->transform() : nullptr, false);
    p.transform().SetLocalPosition(localPos);
    ReturnLater(p, time);
    return &p.gameObject();
  } catch (const std::exception& e) {
    engine::LogError(std::string("EffectManage: ") + e.what());
    return nullptr;
  }
}

engine::GameObject* EffectManage::PooledAt(const std::string& path, int row, int col, float time) {
  return Pooled(path, Cell(row, col), time);
}

engine::GameObject* EffectManage::Created(const std::string& path, engine::Vec3 localPos, float time) {
  try {
    engine::GameObject& obj = GameObjectManager::CreateGameObject(path, FxParent());
    obj.transform().SetLocalPosition(localPos);
    if (time >= 0) engine().Destroy(obj, time);
    return &obj;
  } catch (const std::exception& e) {
    engine::LogError(std::string("EffectManage: ") + e.what());
    return nullptr;
  }
}

engine::GameObject* EffectManage::CreatedAt(const std::string& path, int row, int col, float time) {
  return Created(path, Cell(row, col), time);
}

engine::GameObject* EffectManage::Attached(const std::string& path, engine::GameObject* parent, float time) {
  if (!parent) return nullptr;
  try {
    engine::GameObject& obj = GameObjectManager::CreateGameObject(path, parent);
    obj.transform().SetLocalPosition({});
    if (time >= 0) engine().Destroy(obj, time);
    return &obj;
  } catch (const std::exception& e) {
    engine::LogError(std::string("EffectManage: ") + e.what());
    return nullptr;
  }
}

// --- pieces ---

void EffectManage::PlayCandyRemove(Candy& candy) {
  auto mask = Entry(ParticleTexture, candy.candyType, "ParticleTexture");
  if (!mask) return;
  engine::GameObject* fx = PooledAt("FXPre/Remove/candy_remove", candy.row, candy.col, 1);
  if (!fx) return;
  SetChildTexture(*fx, "light/pic_candy", "_Mask", mask);
  if (auto* particles = fx->GetComponent<engine::ParticleEffect>()) particles->Play();
}

void EffectManage::PlayCandyRemoveLight(Candy& candy) {
  auto tex = Entry(ParticleTexture2, candy.candyType, "ParticleTexture2");
  if (!tex) return;
  if (engine::GameObject* fx = PooledAt("FXPre/Remove/candy_remove_light", candy.row, candy.col, 1))
    SetChildTexture(*fx, "candy_light", engine::Material::kMainTexture, tex);
}

void EffectManage::PlayCandyRemove2(Candy& candy, bool isRemove) {
  const int t = candy.candyType;
  const int r = candy.row, c = candy.col;
  static const char* const kPots[] = {"05_remove", "04_remove", "03_remove", "02_remove", "01_remove"};
  auto* piece = dynamic_cast<CandyObj*>(&candy);
  switch (t) {
    case 21:
      return PlayCake_Remove_1(r, c);
    case 22:
      return PlayCake_Remove_2(r, c);
    case 23:
      return PlayCake_Remove_3(r, c);
    case 24:
      return PlayCake_Remove_4(r, c);
    case 31:
      return PlayCookieRemove1(r, c);
    case 32:
      return PlayCookieRemove2(r, c);
    default:
      break;
  }
  if (t >= 7 && t <= 10) return PlayBearRemove(r, c);
  if (t == 6) return PlayCaiqiuRemove(r, c);
  if (!isRemove || !piece) return;
  if (t >= 53 && t <= 57) return PlayCandyRemovePZ(*piece, kPots[t - 53]);
  if (t >= 58 && t <= 62) return PlayCandyRemovePZ2(*piece, kPots[t - 58]);
}

void EffectManage::PlayCake_Remove_1(int row, int col) {
  CreatedAt("FXPre/Remove/cake/cake_Remove_01/cake_Remove_01", row, col, 2);
}
void EffectManage::PlayCake_Remove_2(int row, int col) {
  CreatedAt("FXPre/Remove/cake/cake_Remove_02/cake_Remove_02", row, col, 2);
}
void EffectManage::PlayCake_Remove_3(int row, int col) {
  CreatedAt("FXPre/Remove/cake/cake_Remove_03/cake_Remove_03", row, col, 2);
}
void EffectManage::PlayCake_Remove_4(int row, int col) {
  CreatedAt("FXPre/Remove/cake/cake_Remove_04/cake_Remove_04", row, col, 2);
}
void EffectManage::PlayCookieRemove1(int row, int col) {
  CreatedAt("FXPre/Remove/cookie/fx_remove_cookie01/fx_remove_cookie01", row, col, 2);
}
void EffectManage::PlayCookieRemove2(int row, int col) {
  CreatedAt("FXPre/Remove/cookie/fx_remove_cookie02/fx_remove_cookie02", row, col, 2);
}
void EffectManage::PlayBearRemove(int row, int col) { CreatedAt("FXPre/Remove/bear/bear_remove", row, col, 2); }
void EffectManage::PlayCaiqiuRemove(int row, int col) { CreatedAt("FXPre/Caiqiu/Caiqiu_end/Caiqiu_end", row, col, 1); }

void EffectManage::PlayCandyRemovePZ(CandyObj& candy, const std::string& name) {
  if (engine::GameObject* fx = PooledAt("FXPre/Remove/potting/fx_potting_remove", candy.row, candy.col, 2))
    if (auto* skeleton = fx->GetComponent<engine::SkeletonAnimator>()) {
      skeleton->Initialize();
      skeleton->Play(name, false);
    }
}

void EffectManage::PlayCandyRemovePZ2(CandyObj& candy, const std::string& name) {
  if (engine::GameObject* fx = PooledAt("FXPre/Remove/potting/fx_potting_02_remove", candy.row, candy.col, 2))
    if (auto* skeleton = fx->GetComponent<engine::SkeletonAnimator>()) {
      skeleton->Initialize();
      skeleton->Play(name, false);
    }
}

void EffectManage::PlayCandyRemoveMFG(Candy& candy, int index) {
  PooledAt("FXPre/Remove/mifengguan/fx_mifengguan_0" + std::to_string(index), candy.row, candy.col, 1);
}

void EffectManage::PlayBreadmaker(CandyObj& candy, const std::string& name) {
  engine::GameObject* anim = candy.Anim.get();
  if (auto* skeleton = anim ? anim->GetComponent<engine::SkeletonAnimator>() : nullptr) {
    skeleton->Initialize();
    skeleton->Play(name, false);
  }
}

void EffectManage::PlayFishRemove(Candy& candy, const std::string& name, bool /*isFish*/, bool end) {
  engine::GameObject* fx = Attached("FXPre/Remove/fish/fx_pangxiao_fish", candy.fxParent.get(), 2);
  if (!fx) return;
  if (engine::SpriteRenderer* sprite = candy.candySprite.get()) sprite->SetEnabled(false);
  auto* skeleton = fx->GetComponent<engine::SkeletonAnimator>();
  if (!skeleton) return;
  auto play = skeleton->Play(name, false);
  if (end) return;
  engine::Handle<Candy> piece(&candy);
  const uint64_t use = UseOf(candy);
  play->OnComplete([piece, use](engine::SkeletonPlay&) {
    Candy* c = piece.get();
    if (!c || UseOf(*c) != use) return;
    if (engine::SpriteRenderer* sprite = c->candySprite.get()) sprite->SetEnabled(true);
  });
}

// --- layers ---

void EffectManage::PlayTopRemove(Top& top) {
  const std::string& k = top.key;
  if (k == "A1" || k == "A2" || k == "A3" || k == "A4") return PlayJellyRemove(top.row, top.col);
  if (k == "B") return PlayNetRemove(top.row, top.col);
  if (k.size() == 2 && k[0] == 'B' && k[1] >= '1' && k[1] <= '5') {
    const std::string n(1, k[1]);
    PlayXiangziRemove(top.row, top.col, "fx_xiangzi_lizi_" + n, "dengji_" + n + "b");
  }
}

void EffectManage::PlayJellyRemove(int row, int col) { CreatedAt("FXPre/Remove/jelly/jelly_remove", row, col, 2); }
void EffectManage::PlayNetRemove(int row, int col) { CreatedAt("FXPre/Remove/net/net_remove", row, col, 2); }

void EffectManage::PlayXiangziRemove(int row, int col, const std::string& name, const std::string& animname) {
  CreatedAt("FXPre/Remove/xiangzi/" + name, row, col, 2);
  if (animname.empty()) return;
  engine::GameObject* box = CreatedAt("FXPre/Remove/xiangzi/fx_xiangzi", row, col, -1);
  auto* skeleton = box ? box->GetComponent<engine::SkeletonAnimator>() : nullptr;
  if (!skeleton) return;
  engine::Handle<engine::GameObject> h(box);
  skeleton->Play(animname, false)->OnComplete([h](engine::SkeletonPlay&) {
    if (engine::GameObject* o = h.get()) o->engine().Destroy(*o);
  });
}

void EffectManage::PlayDownRemove(int row, int col, int type) {
  switch (type) {
    case 1:
      return PlayIceRemove1(row, col);
    case 2:
      return PlayIceRemove2(row, col);
    case 3:
      return PlayIceRemove3(row, col);
    case 4:
      return PlayIceRemove4(row, col);
    default:
      return;
  }
}

void EffectManage::PlayIceRemove1(int row, int col) {
  CreatedAt("FXPre/Remove/bing/fx_remove_bing01/skill_xue01", row, col, 2);
}
void EffectManage::PlayIceRemove2(int row, int col) {
  CreatedAt("FXPre/Remove/bing/fx_remove_bing02/skill_xue02", row, col, 2);
}
void EffectManage::PlayIceRemove3(int row, int col) {
  CreatedAt("FXPre/Remove/bing/fx_remove_bing03/skill_xue03", row, col, 2);
}
void EffectManage::PlayIceRemove4(int row, int col) {
  CreatedAt("FXPre/Remove/bing/fx_remove_bing04/skill_xue04", row, col, 2);
}
void EffectManage::PlayJamLianyi(int row, int col) { CreatedAt("FXPre/Anim/jam/jam_lianyi", row, col, 2); }
void EffectManage::PlayJamBaodian(int row, int col) { CreatedAt("FXPre/Anim/jam/jam_lianyi_baodian", row, col, 2); }

// --- swap and creation of specials ---

void EffectManage::PlayCandySwop(Candy& candy, int Direction) {
  engine::GameObject* fx = PooledAt("FXPre/Candy_Swop/Candy_Swop", candy.row, candy.col, 1);
  if (!fx) return;
  bool turned = false;
  const float angle = DirectionAngle(Direction, turned);
  // A pooled effect may come back turned: an unknown direction shows it as made.
  fx->transform().SetLocalRotationZ(turned ? angle : 0);
}

void EffectManage::PlayCaiqiuGenerate(Candy& candy) {
  Attached("FXPre/Caiqiu/Caiqiu_generate/Caiqiu_generate", candy.fxParent.get(), 1);
}

void EffectManage::PlayCandyCompose(Candy& candy) {
  if (candy.changeToSkillType == SkillType::SkillC) {
    Attached("FXPre/Caiqiu/Caiqiu_static_light/Caiqiu_static_light", candy.fxParent.get(), -1);
    return;
  }
  engine::GameObject* parent = candy.fxParent.get();
  auto glow = Entry(Candy_Compose, candy.candyType, "Candy_Compose");
  auto circle = Entry(pic_candy_kuosan_02, candy.candyType, "pic_candy_kuosan_02");
  if (!parent || !glow || !circle) return;
  try {
    PoolObject& p = GameObjectManager::GetPoolObject("FXPre/Candy_compose/Candy_compose", parent);
    p.transform().SetLocalPosition({});
    SetChildTexture(p.gameObject(), "Candy_compose_light_02", engine::Material::kMainTexture, glow);
    SetChildTexture(p.gameObject(), "Candy_compose_light", engine::Material::kMainTexture, glow);
    SetChildTexture(p.gameObject(), "Candy_compose_circle_kuosan", engine::Material::kMainTexture, circle);
    ReturnLater(p, 1);
  } catch (const std::exception& e) {
    engine::LogError(std::string("EffectManage::PlayCandyCompose(): ") + e.what());
  }
}

// --- specials ---

void EffectManage::PlayLineSkill(const std::string& path, int row, int col, int type, float rotation, bool sprites) {
  if (sprites && (!Has(Skill_H_di, type, "Skill_H_di") || !Has(Skill_H_Arrow, type, "Skill_H_Arrow"))) return;
  engine::GameObject* fx = PooledAt(path, row, col, 1);
  if (!fx) return;
  fx->transform().SetLocalRotationZ(rotation);
  if (!sprites) return;
  SetChildSprite(*fx, "cjb", Entry(Skill_H_di, type, "Skill_H_di"));
  SetChildSprite(*fx, "huang_jiantou_L", Entry(Skill_H_Arrow, type, "Skill_H_Arrow"));
  SetChildSprite(*fx, "jiantou_R/huang_jiantou_R", Entry(Skill_H_Arrow, type, "Skill_H_Arrow"));
}

void EffectManage::PlaySkillEff_H(int row, int col, int type) {
  if (row < 0 || row >= DataManage::Instance().GribHeight) return;
  PlayLineSkill("FXPre/Skill/Skill_H/Skill_H", row, col, type, 0, true);
}

void EffectManage::PlaySkillEff_V(int row, int col, int type) {
  if (col < 0 || col >= DataManage::Instance().GribWidth) return;
  PlayLineSkill("FXPre/Skill/Skill_H/Skill_H", row, col, type, 90, true);
}

void EffectManage::PlaySkillEff_3H(int row, int col, int type) {
  if (row < 0 || row >= DataManage::Instance().GribHeight) return;
  PlayLineSkill("FXPre/Skill/Skill_HH/Skill_HH", row, col, type, 0, false);
}

void EffectManage::PlaySkillEff_3V(int row, int col, int type) {
  if (col < 0 || col >= DataManage::Instance().GribWidth) return;
  PlayLineSkill("FXPre/Skill/Skill_HH/Skill_HH", row, col, type, 90, false);
}

void EffectManage::PlaySkillEffT(int row, int col, int /*type*/) {
  if (engine::GameObject* fx = PooledAt("FXPre/Skill/Skill_T/Skill_T", row, col, 1)) fx->SetActive(true);
}

void EffectManage::PlaySkillEffT2(int row, int col, int /*type*/) {
  if (engine::GameObject* fx = PooledAt("FXPre/Skill/Skill_T2/Skill_T2", row, col, 1)) fx->SetActive(true);
}

void EffectManage::PlayTShakeEff(Candy& candy) {
  if (engine::GameObject* fx = Attached("FXPre/Skill/Skill_T2/Skill_T2_candy_light", candy.fxParent.get(), -1))
    fx->transform().SetLocalScale(engine::Vec3::One());
}

void EffectManage::PlayFShakeEff(Candy& candy) {
  if (engine::GameObject* fx = Attached("FXPre/Skill/Skill_F/Skill_F2_candy_light", candy.fxParent.get(), -1))
    fx->transform().SetLocalScale(engine::Vec3::One());
}

void EffectManage::PlayCaiqiuLight(engine::GameObject& obj) { Attached(caiqiu_light, &obj, -1); }
void EffectManage::PlayCaiqiuHit(engine::GameObject& obj) { Attached(caiqiu_hit, &obj, -1); }
void EffectManage::PlayMQLight(engine::GameObject& obj, float time) { Attached(moqiu_light, &obj, time); }
void EffectManage::PlayMQHit(engine::GameObject& obj) { Attached(moqiu_hit, &obj, -1); }

void EffectManage::PlayLine(Candy& candy1, Candy& candy2, float delayTime, float time, bool mq) {
  engine::StartSequence(*this, LineAfter(this, engine::Handle<Candy>(&candy1), engine::Handle<Candy>(&candy2),
                                         UseOf(candy1), UseOf(candy2), delayTime, time, mq));
}

void EffectManage::PlaySkillCEff(Candy& candy1, Candy& candy2, float delayTime, float time) {
  PlayLine(candy1, candy2, delayTime, time, false);
}

void EffectManage::PlaySkillMQEff(Candy& candy1, Candy& candy2, float delayTime, float time) {
  PlayLine(candy1, candy2, delayTime, time, true);
}

// --- pairs ---

void EffectManage::PlayCandySkillComposeHVLight(Candy& candy, float tiem) {
  Attached("FXPre/Candy_skill_compose/Candy_skill_HV_compose/Candy_skill_HV_compose_light", candy.fxParent.get(), tiem);
}

void EffectManage::PlayCandySkillComposeHVBoom(Candy& candy) {
  CreatedAt("FXPre/Candy_skill_compose/Candy_skill_HV_compose/Candy_skill_HV_compose_boom", candy.row, candy.col, 1);
}

void EffectManage::PlayPairBoom(Candy& candy1, Candy& candy2, float delaytime, const std::string& folder,
                                const std::string& light, const std::string& line, const std::string& boom) {
  for (Candy* c : {&candy1, &candy2})
    if (engine::GameObject* glow = Attached(folder + light, c->fxParent.get(), delaytime + 1))
      SetChildSprite(*glow, "fx_candy_compose_zi_light_01", Entry(Skill_Compose, c->candyType, "Skill_Compose"));
  if (engine::GameObject* l = CreatedAt(folder + line, candy1.row, candy1.col, 0.7f)) {
    bool turned = false;
    const float angle = DirectionAngle(DirectionTowards(candy1, candy2), turned);
    l->transform().SetLocalRotationZ(angle);
  }
  const int row = candy1.row, col = candy1.col;
  const std::string burst = folder + boom;
  Timer::DelayCallBack(delaytime, TimerCallBack(*this, [this, row, col, burst] { CreatedAt(burst, row, col, 1); }));
}

void EffectManage::PlaySBoom(Candy& candy1, Candy& candy2, float delaytime) {
  PlayPairBoom(candy1, candy2, delaytime, "FXPre/Candy_skill_compose/Candy_skill_3H_compose/",
               "Candy_skill_3H_compose_light", "Candy_skill_3H_compose_line", "Candy_skill_3H_compose_boom");
}

void EffectManage::PlayBBoom(Candy& candy1, Candy& candy2, float delaytime) {
  PlayPairBoom(candy1, candy2, delaytime, "FXPre/Candy_skill_compose/Candy_skill_3HV_compose/",
               "Candy_skill_3HV_compose_light", "Candy_skill_3HV_compose_line", "Candy_skill_3HV_compose_boom");
}

void EffectManage::PlaySkillComposeCC(float x, float y) {
  Created("FXPre/Double_caiqiu/Double_caiqiu_compose/Double_caiqiu_compose", {x, y, 0}, 4);
}
void EffectManage::PlaySkillComposeCCEnd(float x, float y) {
  Created("FXPre/Double_caiqiu/Double_caiqiu_end/Double_Caiqiu_end", {x, y, 0}, 4);
}
void EffectManage::PlaySkillSwopCC(float x, float y) {
  Created("FXPre/Double_caiqiu/caiqiu_skill_swop/caiqiu_skill_swop", {x, y, 0}, 4);
}

// --- board motion ---

void EffectManage::PlayBoomAnim2(Candy& candy, float time) {
  GameManage* board = GameManage::Instance();
  const int row = candy.row, col = candy.col;
  float moveTime = 0.1f, delay = time, move = 0.5f;
  for (int index = 3; index <= 5; ++index) {
    delay += 0.05f;
    moveTime += 0.02f;
    move = std::max(move - 0.1f, 0.0f);
    PlayBoomAnim3_1(row, col, delay, index, moveTime, move);
    if (board) board->SetDelayTime(delay + moveTime + 0.3f);
  }
  // The pull-backs, 0.3 s from now; scheduled now, since a timer made inside a timer's callback would
  // already count the frame it was made in.
  moveTime = 0.2f;
  delay = 0;
  for (int index = 3; index <= 5; ++index) {
    delay += 0.05f;
    moveTime += 0.02f;
    PlayBoomAnim3_2(row, col, 0.3f + delay, index, moveTime);
    if (board) board->SetDelayTime(0.3f + delay + moveTime + 0.02f);
  }
}

void EffectManage::PlayBoomAnim3_1(int row, int col, float time, int index, float moveTime, float move) {
  Timer::DelayCallBack(time, TimerCallBack(*this, [this, row, col, index, moveTime, move] {
                         RingOut(row, col, index, moveTime, move);
                       }));
}

void EffectManage::PlayBoomAnim3_2(int row, int col, float time, int index, float moveTime) {
  Timer::DelayCallBack(
      time, TimerCallBack(*this, [this, row, col, index, moveTime] { RingBack(row, col, index, moveTime); }));
}

void EffectManage::RingOut(int row, int col, int index, float moveTime, float move) {
  for (Candy* c : GetRound(row, col, index)) {
    if (!c->GetIsNone() || !c->RemoveBySkill()) continue;
    auto* piece = dynamic_cast<CandyObj*>(c);
    if (!piece) continue;
    const bool top = c->row == row + index, bottom = c->row == row - index;
    if (c->col == col - index) {
      if (top)
        piece->SetUpLeftAnimation1(moveTime, move);
      else if (bottom)
        piece->SetDownLeftAnimation1(moveTime, move);
      else
        piece->SetLeftAnimation1(moveTime, move);
    } else if (c->col == col + index) {
      if (top)
        piece->SetUpRightAnimation1(moveTime, move);
      else if (bottom)
        piece->SetDownRightAnimation1(moveTime, move);
      else
        piece->SetRightAnimation1(moveTime, move);
    } else if (bottom) {
      piece->SetDownAnimation1(moveTime, move);
    } else if (top) {
      piece->SetUpAnimation1(moveTime, move);
    }
  }
}

void EffectManage::RingBack(int row, int col, int index, float moveTime) {
  for (Candy* c : GetRound(row, col, index))
    if (c->GetIsNone() && c->RemoveBySkill())
      if (auto* piece = dynamic_cast<CandyObj*>(c)) piece->SetBackAnim(moveTime);
}

std::vector<Candy*> EffectManage::GetRound(int row, int col, int index) const {
  std::vector<Candy*> out;
  GameManage* board = GameManage::Instance();
  if (!board) return out;
  for (int r = row - index; r <= row + index; ++r)
    for (int c = col - index; c <= col + index; ++c)
      if (Candy* p = board->GetCandy(r, c)) out.push_back(p);
  return out;
}

// --- level interface ---

void EffectManage::PlayUICollect(const std::string& name) {
  GameScene* scene = GameScene::Instance();
  engine::GameObject* parent = scene ? scene->TargetMoveParent.get() : nullptr;
  Attached("FXPre/UI/Collect/" + name, parent, 2);
}

void EffectManage::PlayNewPropEff(Candy& candy) {
  try {
    engine::GameObject& fx = GameObjectManager::CreateGameObject("FXPre/UI/fx_ui_newProp/fx_ui_newProp");
    engine::GameObject* parent = FxParent();
    fx.transform().SetParent(parent ? &parent->transform() : nullptr, false);
    fx.transform().SetLocalPosition(candy.transform().localPosition());
    engine().Destroy(fx, 2);
  } catch (const std::exception& e) {
    engine::LogError(std::string("EffectManage::PlayNewPropEff(): ") + e.what());
  }
}

void EffectManage::PlayScale(engine::Transform& trs) {
  engine::TweenScale(trs, 1.1f, 0.2);
  engine::TweenScale(trs, 0.8f, 0.1).SetDelay(0.2);
  engine::TweenScale(trs, 1.04f, 0.1).SetDelay(0.3);
  engine::TweenScale(trs, 0.92f, 0.1).SetDelay(0.4);
  engine::TweenScale(trs, 1.0f, 0.05).SetDelay(0.5);
}

// --- camera shake ---

namespace {

struct ShakeState {
  engine::Handle<engine::GameObject> ts;
  engine::Vec3 origin{};
  float intensity = 0;
  float decay = 0;
  float limit = 0;
  float elapsed = 0;
  bool running = false;
  Timer::Event timer;
};

engine::Vec3 InsideUnitSphere(engine::Random& rnd) {
  for (int i = 0; i < 16; ++i) {
    const engine::Vec3 p{rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
  }
  return {};
}

void ShakeStep() {
  ShakeState& s = EngineLocal<ShakeState>();
  if (!s.running) return;
  engine::GameObject* o = s.ts.get();
  if (!o) {
    // Nothing left to shake: the timer goes too.
    s.running = false;
    if (s.timer) Timer::DestroyTimer(s.timer);
    return;
  }
  const engine::Vec3 r = InsideUnitSphere(o->engine().random());
  o->transform().SetPosition(
      {s.origin.x + r.x * s.intensity, s.origin.y + r.y * s.intensity, s.origin.z + r.z * s.intensity});
  s.intensity -= s.decay;
  s.elapsed += 0.01f;
  if (s.elapsed > s.limit) {
    o->transform().SetPosition(s.origin);
    s.running = false;
    if (s.timer) Timer::DestroyTimer(s.timer);
  }
}

}  // namespace

void CameraTool::shake(engine::Transform& ts, float intensity, float time) {
  ShakeState& s = EngineLocal<ShakeState>();
  if (s.running && s.timer) {
    if (engine::GameObject* o = s.ts.get()) o->transform().SetPosition(s.origin);
    Timer::DestroyTimer(s.timer);
  }
  s.ts = &ts.gameObject();
  s.origin = ts.position();
  s.intensity = intensity;
  s.decay = intensity > 0 && time > 0 ? 0.01f / intensity / time * 0.2f : 0;
  s.limit = intensity * time;
  s.elapsed = 0;
  s.running = true;
  s.timer = Timer::CallBackOfIntervalTimer(0.01f, TimerCallBack([] { ShakeStep(); }));
}
