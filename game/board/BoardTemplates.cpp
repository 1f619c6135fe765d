/*
 * Registers the board's object templates by handing the asset registry to the piece, floor, layer
 * and effect modules, and builds the objects a level scene needs. Building runs in a fixed order:
 * camera, sprite arrays, board root with its layers and tutorial mask, effect parent, effect
 * manager. The two managers outlive a scene, so each is filled only when no earlier instance
 * exists. The small range helpers turn a name prefix and a count into numbered sprites or
 * textures.
 */
#include "game/board/BoardTemplates.h"

#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/Floor.h"
#include "game/board_rules/Layers.h"
#include "game/framework/pool/ResManage.h"
#include "game/framework/pool/ResourceManager.h"

namespace {

std::shared_ptr<engine::Sprite> Sprite(const std::string& path) { return ResourceManager::Load<engine::Sprite>(path); }

// File numbers start at 1 and slots at 0: a prefix "candy_" with count 6 loads candy_1 to candy_6
// into slots 0 to 5. A count of zero gives an empty list.
ResManage::Sprites SpriteRange(const std::string& prefix, int count) {
  ResManage::Sprites out;
  for (int i = 1; i <= count; ++i) out.push_back(Sprite(prefix + std::to_string(i)));
  return out;
}

// The board's sprite arrays, filled with the board art's stand-ins.
void PlaceResManage(engine::Engine& eng) {
  // An instance kept from an earlier scene already has its arrays, so neither a second object nor
  // a second load is wanted.
  if (ResManage::Instance()) return;
  ResManage& res = eng.CreateObject("ResManage").AddComponent<ResManage>();
  const std::string candy = "GameScene/GameObj/Element/Candy/";
  const std::string skill = "GameScene/GameObj/Element/Skill/";
  const std::string shadow = "GameScene/GameObj/Element/Shadow/";
  res.CandySprite = SpriteRange(candy + "candy_", 6);
  // The colour bomb must be pushed after the six colours: it lands in slot 6, which is its
  // candyType. The shadow array below keeps the same order, so one index serves both.
  res.CandySprite.push_back(Sprite(candy + "colorbomb"));
  for (int i = 1; i <= 6; ++i) res.Candy_Sprite_Shadow.push_back(Sprite(shadow + "candy_" + std::to_string(i)));
  res.Candy_Sprite_Shadow.push_back(Sprite(shadow + "colorbomb"));
  res.Skill_H = SpriteRange(skill + "skill_h_", 6);
  res.Skill_V = SpriteRange(skill + "skill_v_", 6);
  res.Skill_L = SpriteRange(skill + "skill_l_", 6);
  res.Skill_T = SpriteRange(skill + "skill_t_", 6);
  // Unlike the coloured sprites, each special has a single shadow, so these lists have only slot 0
  // and must not be indexed by colour.
  res.Skill_H_Shadow = {Sprite(shadow + "skill_h")};
  res.Skill_V_Shadow = {Sprite(shadow + "skill_v")};
  res.Skill_L_Shadow = {Sprite(shadow + "skill_l")};
  res.Skill_T_Shadow = {Sprite(shadow + "skill_t")};
}

// Each texture gets a name and a path but no size and no loaded pixels here. For "skill_h_di" and
// count 2 the names are skill_h_di_1 and skill_h_di_2, under "FXPre/Texture/".
EffectManage::Textures TextureRange(const std::string& name, int count) {
  EffectManage::Textures out;
  for (int i = 1; i <= count; ++i) {
    auto tex = std::make_shared<engine::Texture>();
    tex->name = name + "_" + std::to_string(i);
    tex->path = "FXPre/Texture/" + tex->name;
    out.push_back(std::move(tex));
  }
  return out;
}

EffectManage::Sprites EffectSprites(const std::string& name, int count) {
  EffectManage::Sprites out;
  for (auto& tex : TextureRange(name, count)) {
    const engine::Rect rect{0, 0, 64, 64};
    // The size has to be filled in because TextureRange leaves it unset; 64 by 64 matches the
    // rect, so the sprite covers the whole texture with its pivot at the centre.
    tex->width = tex->height = 64;
    out.push_back(engine::Sprite::Create(tex, rect, {0.5f, 0.5f}));
  }
  return out;
}

// The effect manager with its textures, sprites and templates; a later scene's one hands over and goes.
void PlaceEffectManage(engine::Engine& eng) {
  // Decided before the component exists: its creation call may run inside AddComponent or after the scene
  // is built.
  const bool handsOver = EffectManage::Instance() != nullptr;
  EffectManage& fx = eng.CreateObject("EffectManage").AddComponent<EffectManage>();
  // The new component stays unfilled in this case, because the earlier manager already holds its
  // textures and sprites.
  if (handsOver) return;
  // By candyType: the six colours and the colour bomb.
  fx.ParticleTexture = TextureRange("pic_candy_mask", 7);
  fx.ParticleTexture2 = TextureRange("pic_candy_light", 7);
  fx.pic_candy_kuosan_02 = TextureRange("pic_candy_kuosan_02", 7);
  fx.Candy_Compose = TextureRange("candy_compose", 7);
  // These two hold the six colours only, while the seven-entry ranges also have slot 6 for the
  // colour bomb.
  fx.Skill_H_di = EffectSprites("skill_h_di", 6);
  fx.Skill_H_Arrow = EffectSprites("skill_h_arrow", 6);
  fx.Skill_Compose = EffectSprites("skill_compose", 7);
  fx.caiqiu_line = "FXPre/Caiqiu/caiqiu_line/caiqiu_line";
  fx.caiqiu_light = "FXPre/Caiqiu/caiqiu_light/caiqiu_light";
  fx.caiqiu_hit = "FXPre/Caiqiu/caiqiu_hit/caiqiu_hit";
  fx.moqiu_line = "FXPre/Moqiu/moqiu_line/moqiu_line";
  fx.moqiu_light = "FXPre/Moqiu/moqiu_light/moqiu_light";
  fx.moqiu_hit = "FXPre/Moqiu/moqiu_hit/moqiu_hit";
}

}  // namespace

void RegisterBoardTemplates(engine::Assets& assets) {
  RegisterCandyTemplate(assets);
  RegisterFloorTemplates(assets);
  RegisterLayerTemplates(assets);
  RegisterEffectTemplates(assets);
}

void BuildBoardObjects(engine::Engine& eng) {
  engine::GameObject& camera = eng.CreateObject("Main Camera");
  camera.tag = std::string(engine::Camera::kMainCameraTag);
  camera.transform().SetPosition({0, 0, -10});
  camera.AddComponent<engine::Camera>().orthographicSize = 6.4f;
  camera.AddComponent<engine::CameraShake>();

  // The sprite arrays are in place before the GameManage component is added.
  PlaceResManage(eng);

  engine::GameObject& root = eng.CreateObject("GameManage");
  GameManage& board = root.AddComponent<GameManage>();
  // Creates a child of the board root and returns a handle to it, so every layer follows the
  // root's transform and goes with it.
  auto layer = [&](const char* name) { return engine::Handle(&eng.CreateObject(name, &root.transform())); };
  board.MaskObjParent = layer("MaskObjParent");
  board.CornerObjParent = layer("CornerObjParent");
  board.FloorObjParent = layer("FloorObjParent");
  board.TopObjParent = layer("TopObjParent");
  board.DownObjParent = layer("DownObjParent");
  board.CollectObjParent = layer("CollectObjParent");
  board.CandyObjParent = layer("CandyObjParent");
  board.FXObjParent = layer("FXObjParent");
  board.UIFXObjParent = layer("UIFXObjParent");
  board.GuideObjParent = layer("GuideObjParent");
  engine::GameObject& mask = eng.CreateObject("GuideMask", &root.transform());
  mask.AddComponent<engine::SpriteRenderer>();
  // The mask starts hidden and its renderer has no sprite yet; whoever shows it has to activate
  // the object.
  mask.SetActive(false);
  board.GuideMask = &mask;

  // The effect parent first: a manager kept from an earlier scene finds it when the new one hands over.
  eng.CreateObject("-FXobJ");
  PlaceEffectManage(eng);
}
