/*
 * Presses the game's window buttons from code, by name. A table pairs each window and handler name
 * with a function that finds the button and, for some, a test that the window is busy;
 * FindWindowPress looks an entry up and TapWindowPress carries it out, passing shop rows on to
 * TapShopRow. Waiting means the window or page cannot take the press yet, NoButton that it is
 * ready but has no active button to press, and Tapped that the click listeners were invoked.
 */
#include "game/app/WindowPresses.h"

#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/level/WinWindow.h"
#include "game/map/LevelScene.h"
#include "game/meta/ADSWindow.h"
#include "game/meta/BuyLivesWindow.h"
#include "game/meta/FacebookLikeWindow.h"
#include "game/meta/GameShopWindow.h"
#include "game/meta/JinzhuWindow.h"
#include "game/meta/ShopGold.h"
#include "game/meta/ShopPakage.h"
#include "game/meta/SigninWindow.h"
#include "game/meta/TreasureChestWindow.h"
#include "game/sdk/AdsSdkMgr.h"

namespace {

// The button a member of window W refers to.
template <class W, engine::Handle<engine::GameObject> W::*member>
engine::GameObject* Member(UIWindowBase& window) {
  // The member pointer is a template argument, so every use becomes a plain function that fits the
  // table. A window of another class, or an empty handle, gives null, which ends as NoButton.
  auto* w = dynamic_cast<W*>(&window);
  return w ? (w->*member).get() : nullptr;
}

// The button at a path below the window's object.
template <const char* path>
engine::GameObject* Child(UIWindowBase& window) {
  // The object found may be inactive; TapWindowPress tests for that before it presses.
  engine::Transform* t = window.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// The paths are named arrays because Child takes its path as a template argument, and a string
// literal cannot be one. They are relative to the window's own object.
constexpr char kClose[] = "Content/Btn_Close";
constexpr char kMusic[] = "Content/Btn_Music";
constexpr char kSFX[] = "Content/Btn_SFX";
constexpr char kRateus[] = "Content/Btn_Rateus";
constexpr char kFacebook[] = "Content/Btn_Facebook";
constexpr char kSupport[] = "Content/Btn_Support";
constexpr char kRateUs[] = "Content/Btn_RateUs";
constexpr char kLike[] = "Content/Btn_Like";
constexpr char kPlay[] = "Content/imageBG/Btn_Play";
constexpr char kAD[] = "Content/adbtn";
constexpr char kQuit[] = "Content/Btn_Quit";
constexpr char kMoveClose[] = "root/Btn_Close";
constexpr char kMoveCoins[] = "root/buymove1/MainBtn";
constexpr char kMoveAD[] = "root/buymove1/AdBtn";
constexpr char kBuy1[] = "Content/Btn_Buy1";
constexpr char kBuy3[] = "Content/Btn_Buy3";
constexpr char kBuy9[] = "Content/Btn_Buy9";

// The free-reward window's button of the step on offer.
engine::GameObject* ShownFreeButton(UIWindowBase& window) {
  auto* w = dynamic_cast<ADSWindow*>(&window);
  if (!w) return nullptr;
  // An empty handle is skipped before its object is asked anything. The first active button in
  // this order is taken, and with none active the press ends as NoButton.
  for (const auto* b : {&w->freeBtn1, &w->freeBtn2, &w->freeBtn3})
    if (*b && (*b)->activeInHierarchy()) return b->get();
  return nullptr;
}

// The chest window while its cards fly, its end runs or the offer's video plays: the next button is still to
// show.
bool ChestBusy(UIWindowBase& window) {
  auto* w = dynamic_cast<TreasureChestWindow*>(&window);
  if (!w) return false;
  const AdsSdkMgr* ads = AdsSdkMgr::Instance();
  // Before the first click clickOpen is false, so the first term does not hold back the opening
  // press. isADEnd alone does not block either: it counts only while a video plays, and without an
  // ads manager none does.
  return (w->clickOpen && !w->playEnd) || w->isShowEnd || (w->isADEnd && ads && ads->IsPlayingVideo());
}

// The win window while its stars play (its buttons are ignored until then); its close also waits for the
// reward's flight.
bool WinBusy(UIWindowBase& window) {
  auto* w = dynamic_cast<WinWindow*>(&window);
  return w && !w->initEnd;
}
// Used for the close button alone; the play and ad buttons use WinBusy and are not held back by
// isShowProp.
bool WinCloseBusy(UIWindowBase& window) {
  auto* w = dynamic_cast<WinWindow*>(&window);
  return w && (!w->initEnd || w->isShowProp);
}

// Shop rows are pressed by their key ("ShopGold.gold1"): the row of that kind and key in the open shop
// window, else on the map's shop page. Bundles are the rows "shop*", coin packs "gold*".
constexpr std::string_view kShopRowKinds[] = {"ShopPakage", "ShopGold"};
// The start of a key decides its row kind when the table is built, so a new key must begin with
// "shop" to count as a bundle; any other start makes it a coin pack.
constexpr std::string_view kShopRowKeys[] = {"shop1", "shop2", "shop3", "shop4", "shop5", "shop6",
                                             "gold1", "gold2", "gold3", "gold4", "gold5", "gold6"};

bool IsShopRow(const WindowPress& press) {
  return press.window == kShopRowKinds[0] || press.window == kShopRowKinds[1];
}

// The buy button of that row among the live rows of its kind for which `where` holds.
template <class Row, class Where>
engine::GameObject* RowButton(std::string_view key, Where where) {
  // The window and the map page use the same row classes, so the key alone does not settle which
  // row is meant: `where` picks the place. Inactive rows are passed over and the first match wins.
  for (Row* row : engine::Current().FindObjectsOfType<Row>())
    if (row->rowName == key && row->gameObject().activeInHierarchy() && where(*row)) return row->buyBtn.get();
  return nullptr;
}

PressResult TapShopRow(const WindowPress& press) {
  const bool bundle = press.window == kShopRowKinds[0];
  engine::GameObject* button = nullptr;
  if (UIWindowBase* shop = UIManager::GetUI("GameShopWindow"); shop && UIManager::GetIsExits(*shop)) {
    // A shop window that is not open yet, or is covered, answers Waiting and does not fall through
    // to the map page, whose rows would be the wrong ones to press.
    if (shop->windowStatus != UIWindowBase::WindowStatus::Open ||
        UIManager::UIStackManager().GetLastUI(UIType::Normal) != shop)
      return PressResult::Waiting;
    // A generic lambda, since it is called with ShopPakage rows as well as ShopGold rows.
    auto inWindow = [](const auto& row) { return row.isGameShopWindow; };
    button = bundle ? RowButton<ShopPakage>(press.handler, inWindow) : RowButton<ShopGold>(press.handler, inWindow);
  } else {
    // The map's page, once the map is up and no window covers it.
    const LevelScene* map = LevelScene::Instance();
    if (!map || !map->initEnd || UIManager::GetNormalUICount() > 0) return PressResult::Waiting;
    auto onPage = [](const auto& row) { return !row.isGameShopWindow; };
    button = bundle ? RowButton<ShopPakage>(press.handler, onPage) : RowButton<ShopGold>(press.handler, onPage);
  }
  ButtonAnimation* feel = button && button->activeInHierarchy() ? button->GetComponent<ButtonAnimation>() : nullptr;
  if (!feel) return PressResult::NoButton;
  feel->m_OnClick.Invoke();
  return PressResult::Tapped;
}

// The like window between the tap and its close.
bool LikeBusy(UIWindowBase& window) {
  auto* w = dynamic_cast<FacebookLikeWindow*>(&window);
  return w && w->IsClosing();
}

}  // namespace

const std::vector<WindowPress>& WindowPresses() {
  // The button functions run at press time, so the table can be built before any of these windows
  // exists. Entries without a fourth value have no busy test and depend on the window's state
  // alone.
  static const std::vector<WindowPress> table = {
      {"SigninWindow", "OnClickSignin", &Member<SigninWindow, &SigninWindow::MainBtn>},
      {"SigninWindow", "OnClickAD", &Member<SigninWindow, &SigninWindow::ADBtn>},
      {"SigninWindow", "OnClickClose", &Child<kClose>},
      {"ADSWindow", "OnClickFreeADS", &ShownFreeButton},
      {"ADSWindow", "OnClickClose", &Child<kClose>},
      {"TreasureChestWindow", "OnClickOpen", &Member<TreasureChestWindow, &TreasureChestWindow::clickBtn>, &ChestBusy},
      {"TreasureChestWindow", "OnClickTopClose", &Member<TreasureChestWindow, &TreasureChestWindow::topCloseBtn>,
       &ChestBusy},
      {"TreasureChestWindow", "OnClickADOpen", &Member<TreasureChestWindow, &TreasureChestWindow::clickADBtn>,
       &ChestBusy},
      {"BuyLivesWindow", "OnClickBuyLife", &Member<BuyLivesWindow, &BuyLivesWindow::MainBtn>},
      {"JinzhuWindow", "BuyJinzhu", &Member<JinzhuWindow, &JinzhuWindow::jinzhuBuyBtn>},
      {"SettingWindow", "OnClickMusic", &Child<kMusic>},
      {"SettingWindow", "OnClickSFX", &Child<kSFX>},
      {"SettingWindow", "OnClickRateus", &Child<kRateus>},
      {"SettingWindow", "OnClickFacebook", &Child<kFacebook>},
      {"SettingWindow", "OnClickSupport", &Child<kSupport>},
      {"SettingWindow", "OnClickClose", &Child<kClose>},
      {"RateUsWindow", "OnClickRateUs", &Child<kRateUs>},
      {"RateUsWindow", "OnClickClose", &Child<kClose>},
      {"FacebookLikeWindow", "OnClickLike", &Child<kLike>, &LikeBusy},
      {"FacebookLikeWindow", "OnClickClose", &Child<kClose>, &LikeBusy},
      {"PlayWindow", "OnClickPlay", &Child<kPlay>},
      {"PlayWindow", "OnClickAD", &Child<kAD>},
      {"PlayWindow", "OnClickClose", &Child<kClose>},
      {"RePlayWindow", "OnClickPlay", &Child<kPlay>},
      {"RePlayWindow", "OnClickAD", &Child<kAD>},
      {"RePlayWindow", "OnClickClose", &Child<kClose>},
      {"PropUnlock2Window", "OnClickClose", &Child<kClose>},
      {"BuyMoveWindow", "OnClickBuyMove", &Child<kMoveCoins>},
      {"BuyMoveWindow", "OnClickADBuyMove", &Child<kMoveAD>},
      {"BuyMoveWindow", "OnClickClose", &Child<kMoveClose>},
      {"ExitGameWindow", "OnClickQuit", &Child<kQuit>},
      {"ExitGameWindow", "OnClickClose", &Child<kClose>},
      {"ExitGameLianshengWindow", "OnClickQuit", &Child<kQuit>},
      {"ExitGameLianshengWindow", "OnClickClose", &Child<kClose>},
      {"BuyPropWindow", "BuyProp1", &Child<kBuy1>},
      {"BuyPropWindow", "BuyProp3", &Child<kBuy3>},
      {"BuyPropWindow", "BuyProp9", &Child<kBuy9>},
      {"BuyPropWindow", "OnClickClose", &Child<kClose>},
      {"WinWindow", "OnClickPlay", &Member<WinWindow, &WinWindow::playBtn>, &WinBusy},
      {"WinWindow", "OnClickClose", &Member<WinWindow, &WinWindow::closeBtn>, &WinCloseBusy},
      {"WinWindow", "OnClickAD", &Member<WinWindow, &WinWindow::adBtn>, &WinBusy},
  };
  // The final list is the table followed by the shop rows, built once on the first call. It does
  // not change afterwards, so the pointers FindWindowPress returns stay valid until the program
  // ends.
  static const std::vector<WindowPress> withRows = [] {
    std::vector<WindowPress> all = table;
    // "gold3" does not start with "shop", so it is filed under "ShopGold"; its button function is
    // null because TapShopRow does the search.
    for (std::string_view key : kShopRowKeys)
      all.push_back({key.starts_with("shop") ? kShopRowKinds[0] : kShopRowKinds[1], key, nullptr});
    return all;
  }();
  return withRows;
}

const WindowPress* FindWindowPress(std::string_view name) {
  for (const WindowPress& p : WindowPresses())
    if (p.Name() == name) return &p;
  // An unknown name gives null, and TapWindowPress takes a reference, so the caller has to test
  // the result first.
  return nullptr;
}

PressResult TapWindowPress(const WindowPress& press) {
  // This has to come first: a shop row holds a row kind where other entries hold a window name,
  // and calling its null button function below would crash.
  if (IsShopRow(press)) return TapShopRow(press);
  UIWindowBase* window = UIManager::GetUI(press.window);
  // A window that does not exist yet also gives Waiting, so a caller may ask ahead of time. One
  // that repeats the call needs its own limit, as a window that never opens answers Waiting each
  // time.
  if (!window || window->windowStatus != UIWindowBase::WindowStatus::Open) return PressResult::Waiting;
  // GameUI windows have no stack to be on top of.
  if (window->m_UIType != UIType::GameUI && UIManager::UIStackManager().GetLastUI(window->m_UIType) != window)
    return PressResult::Waiting;
  // Asked before the button is looked up, because a busy window may not show its next button yet,
  // and the press would then end as NoButton when it only has to wait.
  if (press.busy && press.busy(*window)) return PressResult::Waiting;
  engine::GameObject* button = press.button(*window);
  // An inactive button counts as missing, and so does one without a ButtonAnimation, which holds
  // the click event.
  ButtonAnimation* feel = button && button->activeInHierarchy() ? button->GetComponent<ButtonAnimation>() : nullptr;
  if (!feel) return PressResult::NoButton;
  // The listeners are invoked directly, with no pointer hit and no release animation. Nothing on
  // screen can block this press, so the checks above have to do it.
  feel->m_OnClick.Invoke();
  return PressResult::Tapped;
}
