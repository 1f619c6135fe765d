/*
 * Fills the piggy-bank window on each opening and sends its purchase to the store.
 * RegisterJinzhuWindowTemplate builds the object tree and binds its parts to the window's handles;
 * OnOpen then reads the balance, capacity and price and derives the texts, the pig's animation and
 * the choice of button from them. The buy button leads to BuyJinzhu, which hands a store product
 * id to AndroidManager. The pig on show is a fresh clone per opening, made in OnOpen and destroyed
 * in OnClose, while the hidden template stays to give its position.
 */
#include "game/meta/JinzhuWindow.h"

#include <string>

#include "engine/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataConfigGameShop.h"
#include "game/meta/GoogleIAP.h"
#include "game/sdk/AliyunLog.h"
#include "game/sdk/AndroidManager.h"
#include "game/sdk/ShopType.h"

// The new pig is instantiated from the registered path, not from pigTemplate itself, which
// supplies only the parent and the anchored position. The template ends up hidden even when
// Instantiate gives null, and that null is passed on, so callers must check the result.
engine::GameObject* ClonePig(engine::GameObject& pigTemplate, const char* templatePath) {
  pigTemplate.SetActive(true);
  engine::GameObject* pig = engine::Current().Instantiate(templatePath, pigTemplate.transform().parent());
  if (pig) {
    engine::RectOf(*pig).SetAnchoredPosition(engine::RectOf(pigTemplate).anchoredPosition());
    pig->SetActive(true);
  }
  pigTemplate.SetActive(false);
  return pig;
}

void JinzhuWindow::OnOpen() {
  if (noADS) noADS->SetActive(false);
  // Clears a pig left from an earlier opening, so that two are not shown when OnOpen runs again
  // without OnClose. Both handles are emptied because the animator belongs to the destroyed pig.
  if (jinzhuObj2) engine().Destroy(*jinzhuObj2);
  jinzhuObj2 = {};
  jinzhuAnimation = {};
  if (jinzhuObj) {
    if (engine::GameObject* pig = ClonePig(*jinzhuObj, kPigTemplate)) {
      jinzhuObj2 = pig;
      jinzhuAnimation = pig->GetComponent<engine::SkeletonAnimator>();
    }
  }

  UserData& user = UserData::Instance();
  const int saved = user.GetJinzhuGold(), capacity = user.GetJinzhuMaxGold();
  if (engine::Text* t = jinzhuText.get()) t->SetText(std::to_string(saved) + "/" + std::to_string(capacity));

  // The price known now is shown at once, and the callback below replaces it when the store
  // reports another. Both buttons get the same text because either one may be on show.
  const std::string price = GoogleIAP::GetPriceByShopKey(ConfigGameShopKey::PiggyBank);
  for (const auto* text : {&jinzhuBtnText, &jinzhuBtnText2})
    if (engine::Text* t = text->get()) t->SetText(price);
  GoogleIAP::AddPriceChange(
      ConfigGameShopKey::PiggyBank,
      [first = jinzhuBtnText, second = jinzhuBtnText2](const std::string& text) {
        // The lambda holds its own copies of the handles and checks each at call time, since a
        // price can arrive after the texts are gone.
        for (const auto* h : {&first, &second})
          if (engine::Text* t = h->get()) t->SetText(text);
      },
      *this);

  // A balance equal to the capacity already counts as full, and this one flag picks both the info
  // text and the pair of animations.
  const bool full = saved >= capacity;
  if (engine::Text* t = Jinzhu_info.get())
    t->SetText(LanguageManager::GetTextByKey(full ? LanguageENKey::Jinzhu_info_2 : LanguageENKey::Jinzhu_info));
  if (engine::SkeletonAnimator* pig = jinzhuAnimation.get()) {
    // The appear animation plays once and its completion starts the looping stand animation. The
    // callback goes through a handle because the pig can be destroyed before the animation ends,
    // and it keeps this opening's value of full so that both animations match.
    engine::Handle<engine::SkeletonAnimator> h(*pig);
    pig->Play(full ? "jinzhu_appear_full" : "jinzhu_appear", false)->OnComplete([h, full](engine::SkeletonPlay&) {
      if (engine::SkeletonAnimator* a = h.get()) a->Play(full ? "jinzhu_stand_full" : "jinzhu_stand", true);
    });
  }

  // Exactly one of the two buttons is shown. With a capacity of 6000, 4500 saved coins show the
  // buy button and 4499 the dimmed plate; with a capacity of 1500 or less, even an empty bank can
  // be bought.
  const bool canBuy = saved >= capacity - kBuyButtonBelow;
  if (jinzhuBuyBtn) jinzhuBuyBtn->SetActive(canBuy);
  if (jinzhuBuyBtn2) jinzhuBuyBtn2->SetActive(!canBuy);
}

void JinzhuWindow::BuyJinzhu() {
  // Logged before the platform is looked at, so the event is sent even where no payment starts.
  AliyunLog::Instance().EventLog(EMEventType::piggbank, EMEventState::receive);
  const DataConfigGameShop& table = DataConfigGameShop::Instance();
  // Has no initial value: a case added to the switch must either set it or return, as the existing
  // ones do.
  ConfigGameShopType column;
  switch (engine().app().platform) {
    case engine::PlatformKind::Android:
    case engine::PlatformKind::WindowsEditor:
    case engine::PlatformKind::WindowsPlayer:
      column = ConfigGameShopType::GoogleID;
      break;
    case engine::PlatformKind::IPhone:
      column = ConfigGameShopType::IosID;
      break;
    default:
      return;
  }
  // Without an AndroidManager instance no payment starts. The iOS product id takes this same path.
  if (AndroidManager* android = AndroidManager::Instance())
    android->Pay(table.GetContentByKeyAndType(ConfigGameShopKey::PiggyBank, column), ShopType::MainShop);
}

void JinzhuWindow::OnClose() {
  // OnOpen clears the pig as well, so the two methods must keep emptying the same pair of handles.
  AliyunLog::Instance().EventLog(EMEventType::piggbank, EMEventState::close);
  if (jinzhuObj2) engine().Destroy(*jinzhuObj2);
  jinzhuObj2 = {};
  jinzhuAnimation = {};
}

// Completion is reported before the first wait, so the opening takes no animation time. The
// co_await also makes the function a coroutine; without it the body would have to return a
// Sequence itself.
engine::Sequence JinzhuWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

engine::Sequence JinzhuWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

engine::Sequence JinzhuWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

void RegisterJinzhuWindowTemplate(engine::Assets& assets) {
  // The window's factory below instantiates this path and dereferences the result, so the pig must
  // be registered before a window is built.
  assets.RegisterTemplate(JinzhuWindow::kPigTemplate,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& pig = eng.CreateObject("jinzhu", parent);
                            engine::RectOf(pig).SetSizeDelta({360, 360});
                            pig.AddComponent<engine::UISkeleton>("jinzhu");
                            return pig;
                          });
  assets.RegisterTemplate(
      "UI/JinzhuWindow/JinzhuWindow", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("JinzhuWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        // Anchors at opposite corners with a zero size delta stretch the window over its whole
        // parent.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
        JinzhuWindow& window = obj.AddComponent<JinzhuWindow>();
        window.m_UIType = UIType::Normal;
        // The button callbacks hold a handle rather than a reference, so a tap that comes after
        // the window is gone does nothing.
        engine::Handle<JinzhuWindow> self(window);
        auto text = [](engine::GameObject& o) { return o.GetComponent<engine::Text>(); };
        auto buy = [self] {
          if (JinzhuWindow* w = self.get()) w->BuyJinzhu();
        };

        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 820});
        content.AddComponent<engine::Image>();
        engine::GameObject& pig = *eng.Instantiate(JinzhuWindow::kPigTemplate, &content.transform());
        // OnOpen places each clone where this hidden pig stands, so moving the pig here moves the
        // one on show.
        engine::RectOf(pig).SetAnchoredPosition({0, 170});
        pig.SetActive(false);
        window.jinzhuObj = &pig;
        window.jinzhuText = text(templates::Label(eng, content.transform(), "jinzhuText", "", {0, -40}, {400, 60}, 40));
        window.Jinzhu_info =
            text(templates::Label(eng, content.transform(), "Jinzhu_info", "", {0, -130}, {540, 100}, 28));
        engine::GameObject& buyBtn =
            templates::Button(eng, content.transform(), "jinzhuBuyBtn", "", {0, -270}, {300, 100}, buy);
        // Found by name: the button must have a child called "Text", as the result is dereferenced
        // unchecked.
        window.jinzhuBtnText = text(buyBtn.transform().Find("Text")->gameObject());
        window.jinzhuBuyBtn = &buyBtn;
        // Below 4500 coins: the same price on a dimmed plate that takes no tap, so that a bank with few
        // coins in it is not bought by mistake.
        engine::GameObject& buyBtn2 =
            templates::Panel(eng, content.transform(), "jinzhuBuyBtn2", {0, -270}, {300, 100});
        buyBtn2.AddComponent<engine::Image>().SetColor({0.6f, 0.6f, 0.6f, 1});
        templates::Label(eng, buyBtn2.transform(), "Text", "", {0, 0}, {300, 100}, 28);
        window.jinzhuBtnText2 = text(buyBtn2.transform().Find("Text")->gameObject());
        window.jinzhuBuyBtn2 = &buyBtn2;
        engine::GameObject& noAds =
            templates::Label(eng, content.transform(), "NoADS", "No Ads", {200, 100}, {110, 40});
        window.noADS = &noAds;
        templates::Button(eng, content.transform(), "Btn_Close", "X", {270, 370}, {80, 80}, [self] {
          if (JinzhuWindow* w = self.get()) w->OnClickClose();
        });

        window.m_uiRoot = &content;
        window.m_objectList = {&content, &buyBtn, &buyBtn2};
        return obj;
      });
}
