#include "game/board/CandyObj.h"

#include <charconv>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Tween.h"
#include "game/board/GameManage.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/pool/ResManage.h"

namespace {

int TableInt(GameObjKey key, GameObjType column, const std::string& keyText) {
  const std::string& cell = DataGameObj::Instance().GetContentByKeyAndType(key, column);
  int value = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (ec != std::errc() || end != cell.data() + cell.size())
    throw std::runtime_error("DataGameObj: row " + keyText + ", column " +
                             std::string(TableEnumInfo<GameObjType>::names[static_cast<size_t>(column)]) + ": \"" +
                             cell + "\" is not an integer");
  return value;
}

// The sprite of an array entry, or none when the array is short.
std::shared_ptr<engine::Sprite> Entry(const ResManage::Sprites& sprites, int i) {
  return i >= 0 && static_cast<size_t>(i) < sprites.size() ? sprites[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

void CandyObj::CopyReferences() {
  if (auto* refs = GetComponent<CandyTransform>()) {
    fxParent = refs->fxParent;
    candySprite = refs->candySprite;
    candySkillSprite = refs->candySkillSprite;
    candyShadowSprite = refs->candyShadowSprite;
    tipFX = refs->tipFX;
  }
}

void CandyObj::OnCreate() {
  CopyReferences();
  transform().SetLocalScale(engine::Vec3::One());
  if (engine::SpriteRenderer* sprite = candySprite.get()) {
    sprite->transform().SetLocalScale(engine::Vec3::One());
    sprite->sortingOrder = 6;
  }
  if (engine::SpriteRenderer* skill = candySkillSprite.get()) skill->sortingOrder = 7;
  // A piece's scale tweens keep z at 0.
  engine::TweenScale(transform(), engine::Vec3{1, 1, 0}, 0.01);
}

void CandyObj::InitRes(bool /*isSetCandy*/, int /*index*/) {
  transform().SetLocalScale(engine::Vec3::One());
  if (auto* refs = GetComponent<CandyTransform>()) tipFX = refs->tipFX;
  const std::optional<GameObjKey> row = TableEnumFromName<GameObjKey>(key);
  if (!row) throw std::runtime_error("CandyObj::InitRes(): the piece key \"" + key + "\" is not in DataGameObj");
  objKey = *row;
  candyType = TableInt(objKey, GameObjType::id, key);
  if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->SetEnabled(true);
  const DataGameObj& table = DataGameObj::Instance();
  if (table.GetContentByKeyAndType(objKey, GameObjType::b_Drop) != "1") isCanDrop = false;
  if (table.GetContentByKeyAndType(objKey, GameObjType::b_Change) != "1") isCanChange = false;
  iFuction = TableInt(objKey, GameObjType::i_Function, key);
}

void CandyObj::ChangeToSkill(SkillType type, bool initGameSkill, bool initCandy) {
  if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->SetEnabled(false);
  if (engine::SpriteRenderer* skill = candySkillSprite.get()) skill->SetEnabled(true);
  if (!initCandy) {
    if (initGameSkill)
      AudioPlayManager::PlaySFX2D("prop_opening");
    else
      AudioPlayManager::PlaySFX2D(type == SkillType::SkillC ? "magic_compose" : "candy_compose");
  }
  nowSkillType = type;
  SetSkillSprite();
}

void CandyObj::SetSkillSprite() {
  ResManage* res = ResManage::Instance();
  engine::SpriteRenderer* skill = candySkillSprite.get();
  engine::SpriteRenderer* shadow = candyShadowSprite.get();
  auto show = [&](const ResManage::Sprites* overlay, const ResManage::Sprites* shadows, int overlayIndex) {
    if (!res) return;
    if (skill) skill->sprite = Entry(*overlay, overlayIndex);
    if (shadow) shadow->sprite = Entry(*shadows, 0);
  };
  switch (nowSkillType) {
    case SkillType::None:
      if (skill) {
        skill->sprite = nullptr;
        skill->SetEnabled(false);
      }
      if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->SetEnabled(true);
      InitRes(true, 1);
      break;
    case SkillType::SkillF:
    case SkillType::Skill_C_F:
      if (res) show(&res->Skill_L, &res->Skill_L_Shadow, candyType);
      break;
    case SkillType::SkillH:
      if (res) show(&res->Skill_H, &res->Skill_H_Shadow, candyType);
      break;
    case SkillType::SkillV:
      if (res) show(&res->Skill_V, &res->Skill_V_Shadow, candyType);
      break;
    case SkillType::SkillT:
    case SkillType::Skill_F_T:
      if (res) show(&res->Skill_T, &res->Skill_T_Shadow, candyType);
      break;
    case SkillType::SkillC:
      candyType = 6;
      if (res) {
        if (skill) skill->sprite = Entry(res->CandySprite, 6);
        if (shadow) shadow->sprite = Entry(res->Candy_Sprite_Shadow, 6);
      }
      break;
    default:
      break;
  }
}

// --- pool hooks ---

void CandyPool::OnFetch() {
  transform().SetLocalScale(engine::Vec3::One());
  if (auto* piece = GetComponent<CandyObj>()) {
    if (engine::SpriteRenderer* sprite = piece->candySprite.get()) sprite->SetEnabled(true);
    if (engine::SpriteRenderer* skill = piece->candySkillSprite.get()) {
      skill->SetEnabled(true);
      skill->sprite = nullptr;
    }
    piece->Reset();
  }
}

void CandyPool::OnRecycle() {
  if (auto* piece = GetComponent<CandyObj>()) {
    if (engine::SpriteRenderer* sprite = piece->candySprite.get()) sprite->SetEnabled(false);
    if (engine::SpriteRenderer* skill = piece->candySkillSprite.get()) {
      skill->SetEnabled(false);
      skill->sprite = nullptr;
    }
  }
}

// --- template ---

void RegisterCandyTemplate(engine::Assets& assets) {
  if (assets.HasTemplate(CandyObj::kTemplate)) return;
  assets.RegisterTemplate(
      CandyObj::kTemplate, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("CandyObj", parent);
        engine::GameObject& render = eng.CreateObject("Render", &obj.transform());
        engine::GameObject& skill = eng.CreateObject("SkillRender", &render.transform());
        engine::GameObject& shadow = eng.CreateObject("Shadow", &render.transform());
        engine::GameObject& fx = eng.CreateObject("FxParent", &obj.transform());
        engine::GameObject& tip = eng.CreateObject("TipFX", &obj.transform());
        tip.AddComponent<engine::SpriteRenderer>();
        tip.SetActive(false);
        // The references and the pool hooks first, the piece last: its creation call reads them, whether it
        // runs inside AddComponent or after the whole template is built.
        auto& refs = obj.AddComponent<CandyTransform>();
        refs.candySprite = &render.AddComponent<engine::SpriteRenderer>();
        refs.candySkillSprite = &skill.AddComponent<engine::SpriteRenderer>();
        refs.candyShadowSprite = &shadow.AddComponent<engine::SpriteRenderer>();
        refs.fxParent = &fx;
        refs.tipFX = &tip;
        obj.AddComponent<engine::BoxCollider2D>().size = {GameManage::kCellSize, GameManage::kCellSize};
        obj.AddComponent<CandyPool>();
        obj.AddComponent<CandyObj>();
        return obj;
      });
}
