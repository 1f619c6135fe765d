/*
 * Builds the shop window's template and refills its list at each opening. The template holds one
 * sample of each row kind; OnOpen hides the samples, destroys the rows of the last opening and
 * instantiates a row for each table entry of type "1" or "2" beside the matching sample. The
 * animation sequences report completion at once, so no transition stands between opening and use.
 */
#include "game/meta/GameShopWindow.h"

#include <string>

#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/gamedata/tables/DataConfigGameShop.h"
#include "game/meta/ShopGold.h"
#include "game/meta/ShopPakage.h"
#include "game/meta/ShopRows.h"
#include "game/sdk/AdjustSdkMgr.h"
#include "game/sdk/AndroidManager.h"

namespace {

constexpr float kRowGap = 10;

}  // namespace

void GameShopWindow::OnOpen() {
  if (AndroidManager* android = AndroidManager::Instance()) android->SendFirebaseEventNormal("IAP_Shop_Walk");
  AdjustSdkMgr::Instance().AddAdjustEvent(AdjustSdkMgr::EMEventID::IAP_Shop_Walk, 0);

  // The bar's home, measured against the window's size now that the window has it.
  if (engine::UIRect* top = topImage.get()) top->SetAnchoredPosition({0, 0});
  if (GameEntry::GetFullWindow()) {
    if (engine::UIRect* top = topImage.get()) engine::TweenAnchoredPosition(*top, {0, -150}, 0.01);
    // Only the top edge moves, to 200 below the parent's top instead of the template's 120; the
    // right edge keeps its offset.
    if (engine::UIRect* list = scrollView.get()) list->SetOffsetMax({list->offsetMax().x, -200});
  }

  // The samples stay in the window, inactive, because the new rows take their parent from them.
  if (shopPakege) shopPakege->gameObject().SetActive(false);
  if (shopGold) shopGold->gameObject().SetActive(false);
  // A row that was destroyed elsewhere leaves an empty handle and is skipped. Clearing afterwards
  // keeps rows() to the rows of this opening.
  for (const auto& row : rows_)
    if (row) engine().Destroy(*row);
  rows_.clear();

  const DataConfigGameShop& table = DataConfigGameShop::Instance();
  float y = 0;  // the rows one below the other from the list's top
  // Both row kinds share this running offset, and each step uses the height of the row just
  // placed. Heights of 200 and 120 put the first row at y 0, the second at -210 and a third at
  // -340.
  auto place = [&y](engine::GameObject& row) {
    engine::UIRect& r = engine::RectOf(row);
    r.SetAnchoredPosition({0, y});
    y -= r.sizeDelta().y + kRowGap;
  };
  // The list follows the order of the enum. An entry of another type, or one whose sample is
  // missing, gets no row and leaves no gap.
  for (size_t k = 0; k < TableEnumCount<ConfigGameShopKey>; ++k) {
    const auto key = static_cast<ConfigGameShopKey>(k);
    // The rows are told which table entry they show by the key's name, not by its number.
    const std::string name(TableEnumName(key));
    const std::string& type = table.GetContentByKeyAndType(key, ConfigGameShopType::Type);
    if (type == "1" && shopPakege) {
      engine::GameObject* copy = engine().Instantiate(kPakageTemplate, shopPakege->transform().parent());
      // Skipping before place() leaves y alone, so a failed copy makes no hole in the list.
      if (!copy) continue;
      rows_.emplace_back(*copy);
      place(*copy);
      copy->SetActive(true);
      if (auto* row = copy->GetComponent<ShopPakage>()) row->InitPakege(name, kShopType, true);
    } else if (type == "2" && shopGold) {
      engine::GameObject* copy = engine().Instantiate(kGoldTemplate, shopGold->transform().parent());
      if (!copy) continue;
      rows_.emplace_back(*copy);
      place(*copy);
      copy->SetActive(true);
      if (auto* row = copy->GetComponent<ShopGold>()) row->InitGold(name, kShopType, true);
    }
  }
}

// Completion is reported before the wait. The co_await also makes this function a coroutine, which
// its Sequence return type depends on, so it has to stay even though nothing is animated.
engine::Sequence GameShopWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

engine::Sequence GameShopWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

// The rows are not removed here; the next OnOpen destroys them.
engine::Sequence GameShopWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

// The builders run when a template is instantiated, not when it is registered. The chip and both
// row templates therefore have to be registered before the first shop window is built, since its
// builder instantiates the rows.
void RegisterGameShopWindowTemplate(engine::Assets& assets) {
  shoprows::RegisterChipTemplate(assets);
  assets.RegisterTemplate(GameShopWindow::kPakageTemplate,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            return shoprows::BuildPakageRow(eng, parent, shoprows::kChipTemplate);
                          });
  assets.RegisterTemplate(GameShopWindow::kGoldTemplate,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            return shoprows::BuildGoldRow(eng, parent);
                          });
  assets.RegisterTemplate(
      "UI/GameShopWindow/GameShopWindow", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("GameShopWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        // Anchors in opposite corners with a zero size delta make the window exactly as large as
        // its parent.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
        GameShopWindow& window = obj.AddComponent<GameShopWindow>();
        window.m_UIType = UIType::Normal;
        // The close button captures this handle rather than a pointer, so a click that arrives
        // after the window is gone finds null and does nothing.
        engine::Handle<GameShopWindow> self(window);

        engine::GameObject& content = eng.CreateObject("Content", &obj.transform());
        engine::UIRect& contentRect = engine::RectOf(content);
        contentRect.SetAnchors({0, 0}, {1, 1});
        contentRect.SetSizeDelta({0, 0});

        // The top bar, anchored to the top edge, and the list below it down to the bottom edge.
        engine::GameObject& top = eng.CreateObject("TopImage", &content.transform());
        engine::UIRect& topRect = engine::RectOf(top);
        topRect.SetAnchors({0.5f, 1}, {0.5f, 1});
        topRect.SetPivot({0.5f, 1});
        topRect.SetSizeDelta({720, 120});
        topRect.SetAnchoredPosition({0, 0});
        top.AddComponent<engine::Image>();
        templates::Label(eng, top.transform(), "Text_Title", "Shop", {0, 0}, {400, 80}, 44);
        templates::Button(eng, top.transform(), "Btn_Close", "X", {300, 0}, {90, 90}, [self] {
          if (GameShopWindow* w = self.get()) w->OnClickClose();
        });

        engine::GameObject& list = eng.CreateObject("ScrollView", &content.transform());
        engine::UIRect& listRect = engine::RectOf(list);
        listRect.SetAnchors({0, 0}, {1, 1});
        listRect.SetOffsetMin({0, 0});
        // The offset equals the bar's height of 120, so a change to one needs the other.
        listRect.SetOffsetMax({0, -120});
        engine::GameObject& rows = eng.CreateObject("Rows", &list.transform());
        engine::UIRect& rowsRect = engine::RectOf(rows);
        // The holder hangs from the list's top edge, which is why OnOpen counts its rows from y 0
        // downwards.
        rowsRect.SetAnchors({0, 1}, {1, 1});
        rowsRect.SetPivot({0.5f, 1});
        // The samples sit under Rows so that OnOpen's copies, which use the sample's parent, land
        // there too. Both results are dereferenced directly, so the templates must exist by now.
        engine::GameObject& pakage = *eng.Instantiate(GameShopWindow::kPakageTemplate, &rows.transform());
        engine::GameObject& gold = *eng.Instantiate(GameShopWindow::kGoldTemplate, &rows.transform());

        window.shopPakege = pakage.GetComponent<ShopPakage>();
        window.shopGold = gold.GetComponent<ShopGold>();
        window.topImage = &topRect;
        window.scrollView = &listRect;
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &top, &list};
        return obj;
      });
}
