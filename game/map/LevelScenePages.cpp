/*
 * Prepares the map's pages when their components start. The shop turns table rows into row
 * objects, the adapter sizes and places the pages from the screen's aspect, and the language
 * component fills in the labels. The three do not call each other, and each skips handles that are
 * not set. The manager does no set-up of its own beyond registering itself, so Instance() finds it
 * only after its OnCreate.
 */
#include "game/map/LevelScenePages.h"

#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/language/LanguageManager.h"
#include "game/gamedata/ConfigTables.h"
#include "game/meta/ShopGold.h"
#include "game/meta/ShopPakage.h"

LevelSceneManager* LevelSceneManager::Instance() { return StaticInstance<LevelSceneManager>::Get(); }

void LevelSceneManager::OnCreate() { StaticInstance<LevelSceneManager>::Set(this); }

void LevelSceneShop::OnStart() {
  if (shopPakege) shopPakege->SetActive(false);
  if (shopGold) shopGold->SetActive(false);
  const DataConfigGameShop& table = DataConfigGameShop::Instance();
  for (size_t k = 0; k < TableEnumCount<ConfigGameShopKey>; ++k) {
    const auto key = static_cast<ConfigGameShopKey>(k);
    const std::string row(TableEnumName(key));
    const std::string& type = table.GetContentByKeyAndType(key, ConfigGameShopType::Type);
    const bool bundle = type == "1";
    if (!bundle && type != "2") continue;  // the piggy bank has a window of its own
    const engine::Handle<engine::GameObject>& model = bundle ? shopPakege : shopGold;
    const std::string& path = bundle ? shopPakegeTemplate : shopGoldTemplate;
    if (!model) continue;
    // The hidden row only lends its parent here; the copy comes from the template path, in table
    // key order.
    engine::GameObject* copy = engine().Instantiate(path, model->transform().parent());
    if (!copy) continue;
    copy->SetActive(true);
    if (bundle) {
      if (auto* pack = copy->GetComponent<ShopPakage>()) pack->InitPakege(row, kMapShopType, false);
    } else if (auto* gold = copy->GetComponent<ShopGold>()) {
      gold->InitGold(row, kMapShopType, false);
    }
  }
}

// Up to 9:16 the width stays 720; wider screens scale it in proportion, so an aspect of 0.75 gives
// 0.75 * 720 / 0.5625 = 960.
float LevelAdapter::PageWidth(float aspect) {
  return aspect > kNarrowAspect ? aspect * kReferenceWidth / kNarrowAspect : kReferenceWidth;
}

void LevelAdapter::OnStart() {
  const engine::Application& app = engine().app();
  // Both sides are cast before dividing, since integer division would give 0 on a portrait screen.
  const float aspect = static_cast<float>(app.screenWidth) / static_cast<float>(app.screenHeight);
  const bool wide = aspect > kNarrowAspect;
  const float d = PageWidth(aspect);
  if (contentRtf) contentRtf->SetSizeDelta({5 * d, contentRtf->sizeDelta().y});
  const std::array<engine::UIRect*, 5> backgrounds = {shopBG.get(), liveBG.get(), mainBG.get(), teamBG.get(),
                                                      leaderboardBG.get()};
  const std::array<engine::UIRect*, 5> contents = {shopObj.get(), liveObj.get(), mainObj.get(), teamObj.get(),
                                                   leaderboardObj.get()};
  for (size_t k = 0; k < 5; ++k) {
    // Centres page 2 on the content: with d = 720 the pages stand at -1440, -720, 0, 720 and 1440.
    const float x = -2 * d + static_cast<float>(k) * d;
    engine::UIRect* bg = backgrounds[k];
    engine::UIRect* content = contents[k];
    if (bg) bg->SetAnchoredPosition({x, bg->anchoredPosition().y});
    if (!content) continue;
    // The main page keeps its own height position, and so does the lives page on wide screens; the
    // others take their background's y.
    const bool ownY = k == 2 || (k == 1 && wide);
    const float y = ownY || !bg ? content->anchoredPosition().y : bg->anchoredPosition().y;
    content->SetAnchoredPosition({x, y});
  }
  for (engine::UIRect* bg : backgrounds)
    if (bg) bg->SetSizeDelta({d, bg->sizeDelta().y});
  if (mainObj) mainObj->SetSizeDelta({d, mainObj->sizeDelta().y});
}

void LevelSceneLanguage::OnStart() {
  // Looks the text up once at start and passes over labels that are not set.
  auto set = [](const engine::Handle<engine::Text>& text, LanguageENKey key) {
    if (text) text->SetText(LanguageManager::GetTextByKey(key));
  };
  set(levelchestopen, LanguageENKey::LevelScene_levelchestopen);
  set(starchestopen, LanguageENKey::LevelScene_starchestopen);
  set(mainbtn, LanguageENKey::LevelScene_mainbtn);
  set(shop, LanguageENKey::LevelScene_shop);
  set(shopTitle, LanguageENKey::LevelScene_shop);
  set(lives, LanguageENKey::LevelScene_lives);
  set(livesTitle, LanguageENKey::LevelScene_lives);
  set(livesTip, LanguageENKey::LevelScene_livesTip);
}
