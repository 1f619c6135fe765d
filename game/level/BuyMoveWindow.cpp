/*
 * Runs the offer of extra moves from opening to exit and builds its template. Opening resets both
 * flags and both panels, then picks the coin or video button and the texts from the level's
 * purchase count and the win streak. The button handlers only check and pass the request on, to
 * RewardManager or to the advert SDK. Closing goes through OnClickClose, which may first spend a
 * tap on the streak warning, and ends in ExitAnim, where isBuyMove decides whether the level is
 * lost. The template builder fills the handles that the other methods use.
 */
#include "game/level/BuyMoveWindow.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataAudio.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneRole.h"
#include "game/meta/GameShopWindow.h"
#include "game/meta/RewardManager.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"

namespace {

constexpr int kBasePrice = 800;
constexpr int kPriceStep = 200;
constexpr int kLastPriceStep = 4;
// Buy-moves videos a day, with adverts removed, after which the first offer is for coins.
constexpr int kMaxADNum = 2;
constexpr float kWarningSlide = 0.5f;
// Far enough to park a 620-wide panel outside the 640-wide root: centred at 1200 it spans 890 to
// 1510, while root ends at 320.
constexpr float kAway = 1200;

// The index is clamped to the list, so with five sprites purchase 7 shows the one at index 4. A
// missing image or an empty list changes nothing.
void ShowSprite(engine::Image* image, const std::vector<std::shared_ptr<engine::Sprite>>& sprites, int index,
                bool nativeSize) {
  if (!image || sprites.empty()) return;
  image->SetSprite(sprites[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(sprites.size()) - 1))]);
  if (nativeSize) image->SetNativeSize();
}

void PutText(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->SetText(value);
}

}  // namespace

BuyMoveWindow* BuyMoveWindow::Instance() { return StaticInstance<BuyMoveWindow>::Get(); }

// A negative n is priced as the first purchase; n = 7 is capped at step 4, giving 800 + 200 x 4 =
// 1600.
int BuyMoveWindow::Price(int n) { return kBasePrice + kPriceStep * std::clamp(n, 0, kLastPriceStep); }

int BuyMoveWindow::PurchaseCount() {
  const GameScene* scene = GameScene::Instance();
  return scene ? scene->buyMoveNum : 0;
}

bool BuyMoveWindow::CanBuy() const { return !isBuyMove && UIManager::GetIsExits(*this); }

void BuyMoveWindow::OnOpen() {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(AudioKey::ui_revive, AudioType::name), false,
                              1);
  if (GameSceneRole* role = GameSceneRole::Instance()) role->PlayAnim("3bu_loser", "static");
  isClickClose = false;
  if (engine::GameObject* warning = buymove2.get()) {
    // An earlier close may have switched the panel off, so it is switched on again and parked to
    // the left, ready to slide in.
    warning->SetActive(true);
    engine::RectOf(*warning).SetAnchoredPosition({-kAway, 0});
  }
  // Undoes the slide to the right that a first close tap gives the offer panel.
  if (engine::GameObject* offer = buymove1.get()) engine::RectOf(*offer).SetAnchoredPosition({0, 62});
  StaticInstance<BuyMoveWindow>::Set(this);
  // Must be cleared on every opening: a leftover true would block CanBuy and let ExitAnim skip the
  // loss.
  isBuyMove = false;
  PutText(BuyMove_title, LanguageManager::GetTextByKey(LanguageENKey::BuyMove_title));

  const int n = PurchaseCount();
  ShowSprite(PropImage.get(), buyMoveSprite, n, true);
  UserData& user = UserData::Instance();
  const int streak = user.GetNowWinningStreak();
  // Streaks 1, 2 and 3 or more map to pictures 0, 1 and 2. Without a streak OnClickClose never
  // slides the warning in, so its pictures need no update.
  if (streak >= 1) {
    const int step = std::min(streak, 3) - 1;
    ShowSprite(PropImage2.get(), buyMoveSprite2, step, true);
    ShowSprite(img_role.get(), roleSprite, step, false);
  }

  // Coins from the second purchase on. With adverts removed the first offer turns to coins only
  // when the count exceeds 2: at 2 it is still a video, at 3 it is coins.
  const bool coins = n >= 1 || (user.GetNoADS() && user.GetBuyMoveADNum() > kMaxADNum);
  if (engine::GameObject* b = MainBtn.get()) b->SetActive(coins);
  if (engine::GameObject* b = AdBtn.get()) b->SetActive(!coins);
  // Counts as an exposure only when the video button is the one on show.
  if (!coins)
    AliyunLog::Instance().AdsLog(EMADType::video, EMAdLocaltion::buymoves, EMADState::exposure, EMADPlatform::MoPub);

  const std::string price = std::to_string(Price(n));
  // Both buttons carry a price label, so both are set whichever button is visible.
  PutText(goldNumText, price);
  PutText(goldNumADText, price);
  PutText(BuyMove_info, "Add ");
  PutText(BuyMove_info2, "5 ");
  // The four labels read as one line: "Add 5 Moves" at n = 0, "Add 5 Moves + Booster" at n = 1 and
  // "Add 5 Moves + Boosters" after that.
  PutText(BuyMove_info3, n == 0 ? "Moves" : "Moves + ");
  PutText(BuyMove_info4, n == 0 ? "" : n == 1 ? "Booster" : "Boosters");
}

void BuyMoveWindow::OnClickBuyMove() {
  if (!CanBuy()) return;
  // Taken before RewardManager::BuyMove runs, so the tallies below use the price of the purchase
  // being made, not of the next one.
  const int price = Price(PurchaseCount());
  if (UserData::Instance().GetUserGold() < price) {
    // The offer is not closed here, so running short of coins does not by itself lose the level.
    UIManager::OpenUIWindow<GameShopWindow>();
    return;
  }
  if (GameScene* scene = GameScene::Instance()) {
    // These are the scene's spending tallies. This handler does not touch the coin balance itself.
    scene->buyMoveNumByCoin += price;
    scene->iGameConsumeCoinNum += price;
  }
  RewardManager::BuyMove();
}

void BuyMoveWindow::OnClickADBuyMove() {
  if (!CanBuy()) return;
  // Only asks for the video; neither moves nor the bought flag are set here.
  if (AdsSdkMgr* ads = AdsSdkMgr::Instance()) ads->ShowRewardVideo(EMAdLocaltion::buymoves);
}

void BuyMoveWindow::OnClickClose() {
  // A close already under way (or a window not shown) takes no more taps.
  if (!UIManager::GetIsExits(*this)) return;
  // No streak means nothing to warn about, so the first tap closes at once.
  if (UserData::Instance().GetNowWinningStreak() <= 0) {
    if (engine::GameObject* warning = buymove2.get()) warning->SetActive(false);
    UIManager::CloseUIWindow(*this);
    return;
  }
  // The first tap swaps the panels and returns; the next one finds isClickClose set and falls
  // through to the close at the end.
  if (!isClickClose) {
    isClickClose = true;
    if (engine::GameObject* offer = buymove1.get()) {
      engine::UIRect& rect = engine::RectOf(*offer);
      // Only x changes: the offer goes from (0, 62) to (1200, 62), while the warning below comes
      // from (-1200, 0) to (0, 0).
      engine::TweenAnchoredPosition(rect, engine::Vec2{kAway, rect.anchoredPosition().y}, kWarningSlide);
    }
    if (engine::GameObject* warning = buymove2.get()) {
      engine::UIRect& rect = engine::RectOf(*warning);
      engine::TweenAnchoredPosition(rect, engine::Vec2{0, rect.anchoredPosition().y}, kWarningSlide);
    }
    return;
  }
  UIManager::CloseUIWindow(*this);
}

engine::Sequence BuyMoveWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  MoveInByLeft("root", moveTime);
  // Reported without waiting for moveTime, unlike the way out, where completion follows the slide.
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

engine::Sequence BuyMoveWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // The retry window opens from this window's own close: the slide out is already running.
  if (windowStatus != WindowStatus::CloseAnim) {
    MoveOutByRigth("root", moveTime);
    // Holds back animComplete until the slide out has had its time.
    co_await engine::WaitForSeconds(moveTime);
  }
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

engine::Sequence BuyMoveWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // The warning is a child of root, parked on its left. Left active, it could be carried through
  // view as root moves out to the right.
  if (!isClickClose)
    if (engine::GameObject* warning = buymove2.get()) warning->SetActive(false);
  MoveOutByRigth("root", moveTime);
  // The loss is reported after the slide, so what follows it does not overlap this window's exit.
  co_await engine::WaitForSeconds(moveTime);
  // Closed without a purchase: the level is lost (nothing once it has ended).
  if (!isBuyMove)
    if (GameScene* scene = GameScene::Instance()) scene->GameLose(EMLevelState::fail);
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

// Pictures are made once here and shared by every window built later. The builder captures the
// lists by value because it runs after this function has returned.
void RegisterBuyMoveWindowTemplate(engine::Assets& assets) {
  auto sprite = [&assets](const std::string& path, int size) {
    auto tex = std::make_shared<engine::Texture>();
    tex->path = path;
    // Keeps the part after the last slash: "UI/BuyMoveWindow/buymove_0" gives "buymove_0".
    tex->name = path.substr(path.rfind('/') + 1);
    tex->width = tex->height = size;
    const auto edge = static_cast<float>(size);
    auto s = engine::Sprite::Create(tex, engine::Rect{0, 0, edge, edge}, {0.5f, 0.5f});
    s->path = path;
    assets.RegisterSprite(path, s);
    return s;
  };
  std::vector<std::shared_ptr<engine::Sprite>> offers, streaks, roles;
  // Five offers, one for each price step 0 to 4, so pictures and prices reach their last step
  // together.
  for (int k = 0; k < 5; ++k) offers.push_back(sprite("UI/BuyMoveWindow/buymove_" + std::to_string(k), 200));
  // Three steps for streaks 1, 2 and 3 or more; the file names count from 1 while the list index
  // counts from 0.
  for (int k = 0; k < 3; ++k) {
    streaks.push_back(sprite("UI/BuyMoveWindow/liansheng_" + std::to_string(k + 1), 180));
    roles.push_back(sprite("UI/BuyMoveWindow/role_" + std::to_string(k + 1), 160));
  }
  assets.RegisterTemplate(
      "UI/BuyMoveWindow/BuyMoveWindow",
      [offers, streaks, roles](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("BuyMoveWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        // Anchors on opposite corners with no size delta make the dark backdrop fill its parent.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
        BuyMoveWindow& window = obj.AddComponent<BuyMoveWindow>();
        window.m_UIType = UIType::Normal;
        window.buyMoveSprite = offers;
        window.buyMoveSprite2 = streaks;
        window.roleSprite = roles;
        // The buttons hold this handle rather than a reference, and test it on each tap in case
        // the window is gone.
        engine::Handle<BuyMoveWindow> self(window);
        auto text = [](engine::GameObject& o) { return o.GetComponent<engine::Text>(); };
        auto image = [](engine::GameObject& o) { return &o.AddComponent<engine::Image>(); };

        engine::GameObject& root = templates::Panel(eng, obj.transform(), "root", {0, 0}, {640, 820});
        engine::Transform& r = root.transform();
        engine::GameObject& offer = templates::Panel(eng, r, "buymove1", {0, 62}, {620, 700});
        offer.AddComponent<engine::Image>();
        engine::Transform& o = offer.transform();
        window.BuyMove_title = text(templates::Label(eng, o, "BuyMove_title", "", {0, 290}, {540, 80}, 44));
        window.PropImage = image(templates::Panel(eng, o, "PropImage", {0, 120}, {200, 200}));
        const char* infos[] = {"BuyMove_info", "BuyMove_info2", "BuyMove_info3", "BuyMove_info4"};
        // Runs parallel to infos: the same index must name the label and the handle that receives
        // it.
        engine::Handle<engine::Text>* infoSlots[] = {&window.BuyMove_info, &window.BuyMove_info2, &window.BuyMove_info3,
                                                     &window.BuyMove_info4};
        // Labels are centred at x = -210, -70, 70 and 210; at 140 wide they meet edge to edge.
        for (int k = 0; k < 4; ++k)
          *infoSlots[k] = text(templates::Label(eng, o, infos[k], "", {-210.0f + 140 * k, -40}, {140, 50}, 28));
        engine::GameObject& coin = templates::Button(eng, o, "MainBtn", "", {0, -200}, {320, 110}, [self] {
          if (BuyMoveWindow* w = self.get()) w->OnClickBuyMove();
        });
        window.goldNumText = text(coin.transform().Find("Text")->gameObject());
        window.MainBtn = &coin;
        // Shares the coin button's place and size, which works because OnOpen leaves just one of
        // the two active.
        engine::GameObject& ad = templates::Button(eng, o, "AdBtn", "", {0, -200}, {320, 110}, [self] {
          if (BuyMoveWindow* w = self.get()) w->OnClickADBuyMove();
        });
        window.goldNumADText = text(templates::Label(eng, ad.transform(), "goldNumADText", "", {60, 0}, {140, 60}, 26));
        templates::Label(eng, ad.transform(), "videoText", "Video", {-70, 0}, {140, 60}, 30);
        window.AdBtn = &ad;

        // Starts at the same distance as kAway; keep the two in step.
        engine::GameObject& warning = templates::Panel(eng, r, "buymove2", {-1200, 0}, {620, 700});
        warning.AddComponent<engine::Image>();
        engine::Transform& w = warning.transform();
        templates::Label(eng, w, "tip", "Your winning streak will be lost!", {0, 270}, {560, 70}, 32);
        window.PropImage2 = image(templates::Panel(eng, w, "PropImage2", {0, 90}, {180, 180}));
        window.img_role = image(templates::Panel(eng, w, "img_role", {0, -130}, {160, 160}));
        window.buymove1 = &offer;
        window.buymove2 = &warning;

        // Parented to root rather than to a panel, so it stays put while the panels swap and can
        // take the second tap.
        templates::Button(eng, r, "Btn_Close", "X", {280, 370}, {80, 80}, [self] {
          if (BuyMoveWindow* bw = self.get()) bw->OnClickClose();
        });
        window.m_uiRoot = &root;
        window.m_objectList = {&root, &offer, &warning, &coin, &ad};
        return obj;
      });
}
