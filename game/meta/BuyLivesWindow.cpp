/*
 * Sells the player a refill of lives for coins and keeps the window's texts in step with the
 * player's data. OnOpen fills the captions and the first price; OnUpdate then rewrites the lives,
 * the countdown and the price while the window is open, and closes it once lives are infinite.
 * OnClickBuyLife charges the price that stands on the button, so the text OnUpdate wrote is also
 * its input. The template at the end builds the objects and stores the handles these methods use.
 */
#include "game/meta/BuyLivesWindow.h"

#include <charconv>
#include <string>
#include <utility>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/CountDown.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataAudio.h"
#include "game/meta/GameShopWindow.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"

// Each missing life costs the same, so 3 lives of 5 give (5 - 3) * 200 = 400, and full lives give
// 0. More lives than the maximum would make the result negative; OnClickBuyLife returns before it
// uses a price in that case.
int BuyLivesWindow::Price(int lives) { return (UserData::kMaxLife - lives) * kPricePerLife; }

void BuyLivesWindow::OnOpen() {
  UserData& user = UserData::Instance();
  // False only when both hold, adverts removed and more than kMaxADLives advert lives taken: with
  // adverts removed, 5 gives false and 4 still gives true.
  isShowAd = !(user.GetNoADS() && user.GetBuyLivesADNum() > kMaxADLives);
  if (isShowAd)
    AliyunLog::Instance().AdsLog(EMADType::video, EMAdLocaltion::freelife, EMADState::exposure, EMADPlatform::MoPub);
  // The advert button stays hidden whatever the rule finds; only its exposure line follows it.
  if (MainBtn) MainBtn->SetActive(true);
  if (ADBtn) ADBtn->SetActive(false);
  auto caption = [](const engine::Handle<engine::Text>& text, LanguageENKey key) {
    if (engine::Text* t = text.get()) t->SetText(LanguageManager::GetTextByKey(key));
  };
  caption(BuyLives_title, LanguageENKey::BuyLives_title);
  caption(BuyLives_nextlife, LanguageENKey::BuyLives_nextlife);
  caption(BuyLives_freelife, LanguageENKey::BuyLives_freelife);
  caption(BuyLives_refill, LanguageENKey::BuyLives_refill);
  caption(BuyLives_full, LanguageENKey::BuyLives_full);
  if (engine::Text* t = goldNumText.get()) t->SetText(std::to_string(Price(user.GetUserLife())));
}

void BuyLivesWindow::OnUpdate() {
  // Nothing is refreshed in the other window states, and the closing call at the end is not
  // reached in them either.
  if (windowStatus != WindowStatus::Open) return;
  UserData& user = UserData::Instance();
  const int lives = user.GetUserLife();
  if (lives < UserData::kMaxLife) {
    if (engine::Text* t = lifeTimeText.get()) {
      t->SetText(user.GetLifeCountDown()->GetCurrentTimeMS());
      t->gameObject().SetActive(true);
    }
    if (nextLifeText) nextLifeText->SetActive(true);
    if (fullText) fullText->SetActive(false);
  } else {
    if (nextLifeText) nextLifeText->SetActive(false);
    if (engine::Text* t = lifeTimeText.get()) {
      // The text is set and then hidden; with full lives the player sees fullText in its place.
      t->SetText("Full");
      t->gameObject().SetActive(false);
    }
    if (fullText) fullText->SetActive(true);
  }
  if (engine::Text* t = lifeText.get()) t->SetText(std::to_string(lives));
  if (engine::Text* t = goldNumText.get()) t->SetText(std::to_string(Price(lives)));
  if (user.GetInfiniteLife()) OnClickClose();
}

void BuyLivesWindow::OnClickBuyLife() {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(AudioKey::button, AudioType::name));
  UserData& user = UserData::Instance();
  const int lives = user.GetUserLife();
  // Lives can have refilled since the window opened; without this return the amount added below
  // could be zero or less.
  if (user.GetInfiniteLife() || lives >= UserData::kMaxLife) {
    OnClickClose();
    return;
  }
  int price = Price(lives);
  if (engine::Text* t = goldNumText.get()) {
    const std::string& shown = t->text();
    int read = 0;
    const auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), read);
    // The shown price replaces the computed one only if the whole text is a number: "400" is
    // taken, while an empty text or "400 x" keeps Price(lives). The player so pays what the button
    // displayed.
    if (ec == std::errc() && end == shown.data() + shown.size()) price = read;
  }
  // Having exactly the price is enough. With too few coins the window is left open under the shop,
  // and no lives or coins have changed yet.
  if (user.GetUserGold() < price) {
    UIManager::OpenUIWindow<GameShopWindow>();
    return;
  }
  user.AddUserLife(UserData::kMaxLife - lives, UserData::kPaidLifeLabel);
  user.DelUserGold(price);
  AliyunLog::Instance().PropLog(EMPropsGetLocaltion::none, EMUsePropLocaltion::buylife, 8, price, false);
  OnClickClose();
}

void BuyLivesWindow::OnClickADBuyMove() {
  // This just requests the video and adds no life itself; without an advert manager the click does
  // nothing.
  if (AdsSdkMgr* ads = AdsSdkMgr::Instance()) ads->ShowRewardVideo(EMAdLocaltion::freelife);
}

engine::Sequence BuyLivesWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // The base animation runs as a sequence of its own and takes over both callbacks, so this one
  // finishes after the end of the frame instead of waiting for the animation.
  engine::StartSequence(*this, UIWindowBase::EnterAnim(std::move(animComplete), std::move(callBack), std::move(objs)));
  co_await engine::EndOfFrame();
}

void RegisterBuyLivesWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/BuyLivesWindow/BuyLivesWindow", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("BuyLivesWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
        BuyLivesWindow& window = obj.AddComponent<BuyLivesWindow>();
        window.m_UIType = UIType::Normal;
        // The buttons capture this handle rather than the window's address, so a click that
        // arrives after the window is gone finds null and does nothing.
        engine::Handle<BuyLivesWindow> self(window);
        auto text = [](engine::GameObject& o) { return o.GetComponent<engine::Text>(); };

        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 700});
        content.AddComponent<engine::Image>();
        window.BuyLives_title =
            text(templates::Label(eng, content.transform(), "BuyLives_title", "", {0, 280}, {540, 80}, 44));
        engine::GameObject& heart = templates::Panel(eng, content.transform(), "Heart", {0, 150}, {150, 150});
        heart.AddComponent<engine::Image>().SetSprite(eng.assets().LoadSprite("LevelScene/Top/life_icon"));
        window.lifeText = text(templates::Label(eng, heart.transform(), "lifeText", "", {0, 0}, {150, 150}, 50));
        engine::GameObject& next = templates::Panel(eng, content.transform(), "nextLifeText", {0, 30}, {540, 60});
        window.BuyLives_nextlife =
            text(templates::Label(eng, next.transform(), "BuyLives_nextlife", "", {-80, 0}, {300, 60}));
        window.nextLifeText = &next;
        // A child of Content, not of nextLifeText, which is why OnUpdate switches it on and off
        // separately.
        window.lifeTimeText =
            text(templates::Label(eng, content.transform(), "lifeTimeText", "", {120, 30}, {160, 60}, 34));
        engine::GameObject& full = templates::Panel(eng, content.transform(), "fullText", {0, 30}, {540, 60});
        window.BuyLives_full =
            text(templates::Label(eng, full.transform(), "BuyLives_full", "", {0, 0}, {540, 60}, 34));
        window.fullText = &full;
        full.SetActive(false);

        engine::GameObject& buy =
            templates::Button(eng, content.transform(), "MainBtn", "", {0, -140}, {340, 110}, [self] {
              if (BuyLivesWindow* w = self.get()) w->OnClickBuyLife();
            });
        window.BuyLives_refill = text(buy.transform().Find("Text")->gameObject());
        // Shifts the caption left to leave room for the price at x = 90 on the same button.
        engine::RectOf(buy.transform().Find("Text")->gameObject()).SetAnchoredPosition({-50, 0});
        window.goldNumText = text(templates::Label(eng, buy.transform(), "goldNumText", "", {90, 0}, {130, 80}, 34));
        window.MainBtn = &buy;
        engine::GameObject& ad =
            templates::Button(eng, content.transform(), "ADBtn", "", {0, -260}, {340, 100}, [self] {
              if (BuyLivesWindow* w = self.get()) w->OnClickADBuyMove();
            });
        window.BuyLives_freelife = text(ad.transform().Find("Text")->gameObject());
        window.ADBtn = &ad;
        ad.SetActive(false);
        templates::Button(eng, content.transform(), "Btn_Close", "X", {270, 310}, {80, 80}, [self] {
          if (BuyLivesWindow* w = self.get()) w->OnClickClose();
        });

        window.m_uiRoot = &content;
        window.m_objectList = {&content, &heart, &next, &full, &buy, &ad};
        return obj;
      });
}
