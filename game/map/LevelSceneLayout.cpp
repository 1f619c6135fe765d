/*
 * Builds the map scene in code, and registers the templates that it and its effects and windows
 * are made from. BuildLevelScene creates a root with the scene's logic components and a canvas
 * with five pages, a top bar and a tab bar; the Build helpers fill these in and store handles to
 * the new objects in the components. The helpers share those components by reference, so their
 * order matters: some steps read handles that an earlier one has set. RegisterLevelSceneTemplates
 * has to run first, because the pages instantiate their rows, map pieces and point layouts by
 * template name. Button taps and scroll events reach the components through handles, which are
 * checked on each call.
 */
#include "game/map/LevelSceneLayout.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Skeleton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/level/PlayWindow.h"
#include "game/map/DynamicScrollView.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelScene.h"
#include "game/map/LevelSceneBtn.h"
#include "game/map/LevelSceneEvent.h"
#include "game/map/LevelSceneExitGameWindow.h"
#include "game/map/LevelSceneFX.h"
#include "game/map/LevelSceneGuid.h"
#include "game/map/LevelSceneLiveBox.h"
#include "game/map/LevelScenePages.h"
#include "game/map/LevelScrollView.h"
#include "game/map/MapControl.h"
#include "game/map/MapScrollViewItem.h"
#include "game/map/MapsManager.h"
#include "game/map/MissionTalk.h"
#include "game/map/MyMapManager.h"
#include "game/map/NestedScrollRect.h"
#include "game/meta/ADSWindow.h"
#include "game/meta/BuyLivesWindow.h"
#include "game/meta/ChampionLevelTipWindow.h"
#include "game/meta/LevelChestTipWindow.h"
#include "game/meta/RateUsWindow.h"
#include "game/meta/SettingWindow.h"
#include "game/meta/ShopGold.h"
#include "game/meta/ShopPakage.h"
#include "game/meta/SigninWindow.h"
#include "game/meta/StarChestTipWindow.h"
#include "game/meta/TreasureChestWindow.h"
#include "game/meta/XianshibaoxiangWindow.h"
#include "game/social/LeaderboardManager.h"
#include "game/social/TeamManager.h"
#if MATCH3_DEV_TOOLS
#include "game/meta/CDKWindow.h"
#endif

namespace {

constexpr const char* kLevelListTemplate = "LevelScene/Map/LevelList";
constexpr const char* kPieceTemplate = "LevelScene/Map/MapPiece";
constexpr const char* kPointTemplate = "LevelScene/Map/LevelItem";
constexpr const char* kMarkerTemplate = "LevelScene/Map/PlayerAvatar";
constexpr const char* kShopPakegeTemplate = "LevelScene/Shop/ShopPakage";
constexpr const char* kShopGoldTemplate = "LevelScene/Shop/ShopGold";
// The width of one page in canvas units. The page strip is five of these, 3600 units, and both
// bars are one page wide.
constexpr float kScreenWidth = 720;
constexpr float kPieceHeight = MapControl::g_MapHeight;
// The map's viewport reaches this far below the page, so that the level the view is put on stands in the
// visible part of the page.
constexpr float kMapViewportBelow = 900;
// Page order from left to right, used to build the tab art names: index 2 gives "tab_map" and
// "tab_map_on". The arrays in BuildTabBar follow the same order, so a change here must be made
// there too.
constexpr const char* kTabNames[5] = {"shop", "lives", "map", "team", "leaderboard"};

using engine::GameObject;
using engine::Transform;
using engine::UIRect;
using engine::Vec2;

// Sets the whole placement of an object in one go. The size is a delta to the span of the anchors:
// with equal anchors it is the plain size, while with anchors 0 and 1 on an axis a delta of 0
// fills the parent. The position comes last, once the anchors and pivot it is measured from are in
// place.
UIRect& Rect(GameObject& obj, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  UIRect& rect = engine::RectOf(obj);
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(pos);
  return rect;
}

// Creates a child with an explicit placement, for parts that must hang on an edge or stretch with
// their parent. The returned reference belongs to the engine; callers keep it only as a handle.
GameObject& Node(engine::Engine& eng, Transform& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                 Vec2 pos, Vec2 size) {
  GameObject& obj = eng.CreateObject(std::move(name), &parent);
  Rect(obj, anchorMin, anchorMax, pivot, pos, size);
  return obj;
}

// A full-height column of the page strip.
GameObject& Column(engine::Engine& eng, Transform& parent, std::string name) {
  // The x anchors meet at the middle, so the width stays 720, while the y anchors span the parent
  // and the height follows the strip. Each column starts at x 0, on top of the others; nothing
  // here spreads them out, and their rects are handed to LevelAdapter.
  return Node(eng, parent, std::move(name), {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {kScreenWidth, 0});
}

// Both helpers dereference what they find without a check: the object must carry a Text, and a
// button must still have its child named "Text". Take a label before renaming that child.
engine::Text& TextOf(GameObject& obj) { return *obj.GetComponent<engine::Text>(); }
engine::Text& LabelOf(GameObject& button) { return TextOf(button.transform().Find("Text")->gameObject()); }

std::shared_ptr<engine::Sprite> Art(engine::Engine& eng, const std::string& name) {
  return eng.assets().LoadSprite("LevelScene/" + name);
}

// The 15 point positions of piece template t: a path winding up the piece, each template with its own bends.
engine::Vec3 PointPosition(int t, int k) {
  // Each template shifts the wave by a quarter turn. At k = 0 template 0 starts in the middle (x
  // 0) and template 1 at the right bend (x 220); templates four apart have the same bends.
  const float phase = static_cast<float>(t) * std::numbers::pi_v<float> / 2;
  // One full swing takes eight points, as k advances by an eighth of a turn. For template 0, k = 1
  // gives 155.6, rounded to 156, k = 2 gives 220 and k = 4 is back at 0.
  const float x = 220 * std::sin(static_cast<float>(k) * std::numbers::pi_v<float> / 4 + phase);
  // Points climb in steps of 80, from -560 for k = 0 to 560 for k = 14, so the 15 points lie
  // evenly around the middle of the piece.
  const float y = -560 + 80 * static_cast<float>(k);
  return {std::round(x), y, 0};
}

// Adds a button wired to a handler of the scene's button component.
GameObject& HandlerButton(engine::Engine& eng, LevelSceneBtn& btns, Transform& parent, std::string name,
                          std::string label, Vec2 pos, Vec2 size, std::string_view handler, bool breathe = false) {
  // The name is resolved once, while building. A name that is not in the table leaves this null,
  // and the button is still created but its tap does nothing, so a misspelt handler shows no
  // error.
  LevelSceneBtn::Handler method = nullptr;
  for (const auto& [n, h] : LevelSceneBtn::Handlers())
    if (n == handler) method = h;
  // The tap callback keeps a handle instead of the reference, so a tap that comes after the
  // component is gone finds null and is dropped.
  engine::Handle<LevelSceneBtn> self(btns);
  GameObject& button = templates::Button(
      eng, parent, std::move(name), std::move(label), pos, size,
      [self, method] {
        if (LevelSceneBtn* b = self.get(); b && method) (b->*method)();
      },
      breathe);
  // Registers the button under its handler name, so that the component can find it again by that
  // name.
  btns.buttons.emplace_back(handler, &button);
  return button;
}

// Fills the bar along the top edge: lives, coins and settings. The life and coin icons are also
// given to the effects component, as the places where flying lives and coins land.
void BuildTopBar(engine::Engine& eng, Transform& canvas, LevelScene& scene, LevelSceneBtn& btns, LevelSceneFX& fx) {
  GameObject& top = Node(eng, canvas, "Top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {kScreenWidth, 150});
  top.AddComponent<engine::Image>().raycastTarget = false;
  scene.topTrs = top.GetComponent<UIRect>();
  GameObject& heart = templates::Panel(eng, top.transform(), "LifeIcon", {-300, -70}, {80, 80});
  heart.AddComponent<engine::Image>().SetSprite(Art(eng, "Top/life_icon"));
  // Lies exactly over the normal heart and starts hidden. The scene gets both handles, so that one
  // can be shown in place of the other.
  GameObject& infinite = templates::Panel(eng, top.transform(), "LifeIconInfinite", {-300, -70}, {80, 80});
  infinite.AddComponent<engine::Image>().SetSprite(Art(eng, "Top/life_icon_infinite"));
  infinite.SetActive(false);
  scene.lifeIcon = &heart;
  fx.lifeTrs = &heart;
  scene.lifeIconInfiniteLife = &infinite;
  scene.Top_LifeText = &TextOf(templates::Label(eng, top.transform(), "Top_LifeText", "", {-300, -70}, {80, 60}));
  scene.Top_LifeStateText =
      &TextOf(templates::Label(eng, top.transform(), "Top_LifeStateText", "", {-190, -70}, {140, 60}, 26));
  HandlerButton(eng, btns, top.transform(), "Btn_AddLife", "+", {-90, -70}, {60, 60}, "ClickAddLife");
  // The coin icon sits in a group of its own: a landing coin pulses the icon's parent.
  GameObject& gold = templates::Panel(eng, top.transform(), "GoldGroup", {-30, -70}, {70, 70});
  GameObject& coin = templates::Panel(eng, gold.transform(), "GoldIcon", {0, 0}, {70, 70});
  coin.AddComponent<engine::Image>().SetSprite(Art(eng, "Top/gold_icon"));
  fx.goldTrs = &coin;
  scene.Top_GoldText = &TextOf(templates::Label(eng, top.transform(), "Top_GoldText", "", {60, -70}, {160, 60}));
  HandlerButton(eng, btns, top.transform(), "Btn_AddGold", "+", {170, -70}, {60, 60}, "ClickAddGold");
  HandlerButton(eng, btns, top.transform(), "Btn_Setting", "", {300, -70}, {80, 80}, "ClickSetting");
  // Built with its final text but hidden. The outline goes on before it is switched off, and the
  // scene keeps the Text itself, not the object.
  GameObject& tip =
      templates::Label(eng, top.transform(), "Top_TipText", "Your lives are full!", {0, -130}, {400, 60}, 28);
  tip.AddComponent<engine::Outline>();
  tip.SetActive(false);
  scene.Top_TipText = &TextOf(tip);
}

// Fills the shop page. The background is a column of its own, created before the page so that it
// draws behind it, and both rects go to the adapter. The other pages are built in the same way.
void BuildShopPage(engine::Engine& eng, Transform& strip, LevelScene& scene, LevelSceneLanguage& language,
                   LevelAdapter& adapter) {
  GameObject& bg = Column(eng, strip, "ShopBG");
  bg.AddComponent<engine::Image>();
  GameObject& page = Column(eng, strip, "ShopObj");
  scene.shopContentSizeFitter = &page.AddComponent<ContentSizeFitter>();
  // Starts disabled, so the column keeps the size it was given while its content is added. The
  // lives page does the same, whereas the fitter of the tab bar stays enabled.
  scene.shopContentSizeFitter->SetEnabled(false);
  language.shopTitle = &TextOf(templates::Label(eng, page.transform(), "ShopTitle", "", {0, 420}, {400, 80}, 40));
  GameObject& rows = templates::Panel(eng, page.transform(), "Rows", {0, 0}, {660, 700});
  LevelSceneShop& shop = page.AddComponent<LevelSceneShop>();
  // One row of each kind is made at once, and the template names are passed along with them, so
  // the shop component holds both a row and the means to create another.
  shop.shopPakege = eng.Instantiate(kShopPakegeTemplate, &rows.transform());
  shop.shopGold = eng.Instantiate(kShopGoldTemplate, &rows.transform());
  shop.shopPakegeTemplate = kShopPakegeTemplate;
  shop.shopGoldTemplate = kShopGoldTemplate;
  adapter.shopBG = bg.GetComponent<UIRect>();
  adapter.shopObj = page.GetComponent<UIRect>();
}

void BuildLivesPage(engine::Engine& eng, Transform& strip, LevelScene& scene, LevelSceneLanguage& language,
                    LevelAdapter& adapter) {
  GameObject& bg = Column(eng, strip, "LiveBG");
  bg.AddComponent<engine::Image>();
  GameObject& page = Column(eng, strip, "LiveObj");
  scene.livesContentSizeFitter = &page.AddComponent<ContentSizeFitter>();
  scene.livesContentSizeFitter->SetEnabled(false);
  language.livesTitle = &TextOf(templates::Label(eng, page.transform(), "LivesTitle", "", {0, 420}, {400, 80}, 40));
  language.livesTip = &TextOf(templates::Label(eng, page.transform(), "LivesTip", "", {0, 340}, {600, 60}));
  LevelSceneLiveBox& box = page.AddComponent<LevelSceneLiveBox>();
  GameObject& rows = templates::Panel(eng, page.transform(), "Rows", {0, 0}, {660, 560});
  // The row serves as a hidden pattern for the inbox. If the template cannot be instantiated, the
  // box is left without an item and the rest of the page is still built.
  if (GameObject* row = eng.Instantiate(LevelSceneLiveBox::kRowTemplate, &rows.transform())) {
    row->SetActive(false);
    box.item = row->GetComponent<LifeBoxItem>();
  }
  // The empty-inbox text starts hidden, so nothing claims that the inbox is empty before its
  // content is known.
  GameObject& empty = templates::Label(eng, page.transform(), "NoLiveItem", "No lives waiting.", {0, 0}, {500, 80});
  empty.SetActive(false);
  box.noLiveItem = &empty;
  GameObject& tip = templates::Label(eng, page.transform(), "LiveTipText", "Your lives are full!", {0, 0}, {500, 60});
  tip.AddComponent<engine::Outline>();
  tip.SetActive(false);
  box.tipText = &TextOf(tip);
  adapter.liveBG = bg.GetComponent<UIRect>();
  adapter.liveObj = page.GetComponent<UIRect>();
}

// Fills the map page in layers: first the scrolling map, then the play button and the two chest
// buttons, then the guide's mask and texts. It needs the pager and the page view already built,
// because the map's drag router and the guide hold handles to them.
void BuildMapPage(engine::Engine& eng, Transform& strip, LevelScene& scene, LevelSceneBtn& btns,
                  LevelSceneLanguage& language, LevelAdapter& adapter, LevelScrollView& pager,
                  engine::ScrollView& pages, LevelSceneFX& fx, LevelSceneGuid& guide) {
  GameObject& bg = Column(eng, strip, "MainBG");
  bg.AddComponent<engine::Image>();
  GameObject& page = Column(eng, strip, "MainObj");
  adapter.mainBG = bg.GetComponent<UIRect>();
  adapter.mainObj = page.GetComponent<UIRect>();

  GameObject& scroll = eng.CreateObject("MapScroll", &page.transform());
  UIRect& scrollRect = engine::RectOf(scroll);
  scrollRect.SetAnchors({0, 0}, {1, 1});
  // The negative offset pushes the lower edge below the page. On a page 1280 high the viewport
  // becomes 2180 high and its middle lies 450 below the middle of the page.
  scrollRect.SetOffsetMin({0, -kMapViewportBelow});
  scrollRect.SetOffsetMax({0, 0});
  scroll.AddComponent<engine::Image>().SetAlpha(0);  // catches the drags
  scroll.AddComponent<engine::RectMask>();
  engine::ScrollView& view = scroll.AddComponent<engine::ScrollView>();
  // The map itself scrolls only up and down, and the page view only sideways. The router added
  // further down knows both views, since one drag can be meant for either.
  view.horizontal = false;
  view.vertical = true;

  // Anchored and pivoted at the bottom, so the map grows upwards from level one when its height is
  // raised. It starts one piece high.
  GameObject& content = Node(eng, scroll.transform(), "MapContent", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0},
                             {kScreenWidth, kPieceHeight});
  view.content = content.GetComponent<UIRect>();
  MapControl& map = content.AddComponent<MapControl>();
  map.m_PlayerPrefab = kMarkerTemplate;
  map.m_ScrollRect = &view;
  GameObject& resList = eng.CreateObject("MapResList", &content.transform());
  // The point lists are only read for their positions. Under an inactive parent they are neither
  // drawn nor updated.
  resList.SetActive(false);
  for (int t = 0; t < MapControl::g_MapResCount; ++t) {
    GameObject* list = eng.Instantiate(kLevelListTemplate + std::to_string(t), &resList.transform());
    // The index is the template number, so slot 3 holds the bends of template 3. A list that
    // cannot be created leaves null in its slot, and the later ones keep their places.
    map.m_MapResList[static_cast<size_t>(t)] = list ? list->GetComponent<LevelList>() : nullptr;
  }
  GameObject* prototype = eng.Instantiate(kPieceTemplate, &content.transform());

  // The map control and the recycling scroll view point at each other. Both links are set here
  // while the scene is still inactive, so neither side wakes with half a pair.
  DynamicVScrollView& dynamic = scroll.AddComponent<DynamicVScrollView>();
  dynamic.m_MapControl = &map;
  dynamic.itemPrototype = prototype ? prototype->GetComponent<UIRect>() : nullptr;
  dynamic.itemPrototypeTemplate = kPieceTemplate;
  map.m_ScrollView = &dynamic;

  NestedScrollRect& router = scroll.AddComponent<NestedScrollRect>();
  router.anotherScrollRect = &pages;
  router.anotherLevelScrollView = &pager;
  router.thisScrollRect = &view;
  router.mapControl = &map;
  router.dvsv = &dynamic;
  // The listener lives in the scroll view and could be called after the router is destroyed, hence
  // the handle and the check inside.
  engine::Handle<NestedScrollRect> routerHandle(router);
  view.onValueChanged.AddListener([routerHandle](engine::Vec2 v) {
    if (NestedScrollRect* r = routerHandle.get()) r->OnValueChange(v);
  });

  GameObject& play =
      HandlerButton(eng, btns, page.transform(), "Btn_Play", "", {0, -380}, {320, 120}, "PlayGame", true);
  scene.playButtonShadow = &play.AddComponent<engine::Shadow>();
  // The label must be taken before the next line renames its object, because LabelOf looks for a
  // child called "Text". From then on LabelOf must not be used on the play button.
  engine::Text& label = LabelOf(play);
  play.transform().Find("Text")->gameObject().SetName("Mian_UserLevelText");
  scene.Mian_UserLevelText = &label;
  scene.playLabelOutline = &label.gameObject().AddComponent<engine::Outline>();
  scene.LevelBtn = &play;
  fx.playBtn = &play;

  GameObject& star =
      HandlerButton(eng, btns, page.transform(), "Btn_StarBox", "", {-280, 300}, {120, 120}, "ClickStarBox");
  language.starchestopen = &LabelOf(star);
  // Each part of a chest group draws in its own order, so that a guide can lift it above the darkening.
  auto sorted = [&eng](GameObject& group, std::string name, int order, Vec2 pos, Vec2 size) -> GameObject& {
    GameObject& part = templates::Panel(eng, group.transform(), std::move(name), pos, size);
    engine::Canvas& layer = part.AddComponent<engine::Canvas>();
    layer.overrideSorting = true;
    layer.sortingOrder = order;
    return part;
  };
  // The names of the chest parts must match those LevelSceneGuid looks up, or the guide silently
  // fails to lift them. Icons rest at order 5 and labels at 6.
  sorted(star, "StarBox", LevelSceneGuid::kIcon, {0, 0}, {120, 120})
      .AddComponent<engine::Image>()
      .SetSprite(Art(eng, "Map/star_box"));
  sorted(star, "StarBoxFullLabel", LevelSceneGuid::kLabel, {0, -70}, {120, 40});
  // The effects and the guide share the whole button as their star chest: stars fly to it, and the
  // guide searches its direct children for the parts to raise.
  fx.starBox = &star;
  guide.starBox = &star;
  GameObject& magic =
      HandlerButton(eng, btns, page.transform(), "Btn_MagicBox", "", {280, 300}, {120, 120}, "ClickMagicBox");
  language.levelchestopen = &LabelOf(magic);
  sorted(magic, "LevelBox", LevelSceneGuid::kIcon, {0, 0}, {120, 120})
      .AddComponent<engine::Image>()
      .SetSprite(Art(eng, "Map/level_box"));
  sorted(magic, "MagicBoxFullLabel", LevelSceneGuid::kLabel, {0, -70}, {120, 40});
  guide.levelBox = &magic;
  guide.scrollView = &pager;
  GameObject& mask = templates::Panel(eng, page.transform(), "GuidMask", {0, 0}, {kScreenWidth, 2000});
  engine::Image& dark = mask.AddComponent<engine::Image>();
  dark.SetColor(engine::Color{0, 0, 0, 0.6f});
  engine::Canvas& maskLayer = mask.AddComponent<engine::Canvas>();
  maskLayer.overrideSorting = true;
  // Lies between the resting orders 5 and 6 and the raised orders 15 and 16. The mask therefore
  // covers both chests until a guide lifts one of them; a value outside 7 to 14 would break that.
  maskLayer.sortingOrder = 10;
  mask.SetActive(false);
  guide.guidMask = &mask;
  auto panel = [&](const char* name, const char* text, Vec2 pos) -> GameObject* {
    GameObject& p = templates::Label(eng, page.transform(), name, text, pos, {520, 120});
    engine::Canvas& layer = p.AddComponent<engine::Canvas>();
    layer.overrideSorting = true;
    // Order 16 puts the text above the mask at 10 and above a raised chest icon at 15.
    layer.sortingOrder = LevelSceneGuid::kRaisedLabel;
    // Each text waits hidden until its own guide shows it, and GuidClick hides all three again.
    p.SetActive(false);
    return &p;
  };
  guide.starBoxGuid = panel("StarBoxGuid", "Collect stars to open the star chest!", {-60, 160});
  guide.levelBoxOpenGuid = panel("LevelBoxOpenGuid", "The level chest is ready: tap it!", {60, 160});
  guide.starBoxOpenGuid = panel("StarBoxOpenGuid", "The star chest is full: tap it!", {-60, 160});
#if MATCH3_DEV_TOOLS
  // Shown only by the developer switch.
  HandlerButton(eng, btns, page.transform(), "Btn_Test", "CDK", {-280, 120}, {120, 80}, "ClickTest").SetActive(false);
  HandlerButton(eng, btns, page.transform(), "Btn_Win", "Win", {280, 120}, {120, 80}, "ClickWin").SetActive(false);
#endif
}

// Fills the team and leaderboard pages. The team page gets just its manager component here, with
// no references to set, while the leaderboard also gets its two status texts.
void BuildSocialPages(engine::Engine& eng, Transform& strip, LevelAdapter& adapter) {
  GameObject& teamBG = Column(eng, strip, "TeamBG");
  teamBG.AddComponent<engine::Image>();
  GameObject& team = Column(eng, strip, "TeamObj");
  team.AddComponent<TeamManager>();
  GameObject& boardBG = Column(eng, strip, "LeaderboardBG");
  boardBG.AddComponent<engine::Image>();
  GameObject& board = Column(eng, strip, "LeaderboardObj");
  LeaderboardManager& leaderboard = board.AddComponent<LeaderboardManager>();
  // The loading text starts visible and the offline text hidden, so the page reads as loading
  // until the manager decides otherwise.
  leaderboard.loadingObj = &templates::Label(eng, board.transform(), "Loading", "Loading...", {0, 0}, {400, 80});
  GameObject& offline =
      templates::Label(eng, board.transform(), "NoInternet", "No network connection.", {0, 0}, {500, 80});
  offline.SetActive(false);
  leaderboard.nointernetObj = &offline;
  adapter.teamBG = teamBG.GetComponent<UIRect>();
  adapter.teamObj = team.GetComponent<UIRect>();
  adapter.leaderboardBG = boardBG.GetComponent<UIRect>();
  adapter.leaderboardObj = board.GetComponent<UIRect>();
}

// Fills the bar along the bottom edge from parallel arrays, one entry per page. Each tab sits in a
// cell of its own, so the cell can be moved or widened without touching the button's placement
// inside it.
void BuildTabBar(engine::Engine& eng, Transform& canvas, LevelScene& scene, LevelSceneBtn& btns,
                 LevelSceneLanguage& language) {
  GameObject& bar = Node(eng, canvas, "DownBar", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {kScreenWidth, 140});
  bar.AddComponent<engine::Image>();
  scene.contentSizeFitter = &bar.AddComponent<ContentSizeFitter>();
  const char* names[5] = {"Btn_Shop", "Btn_Live", "Btn_Main", "Btn_Team", "Btn_Leaderboard"};
  const char* handlers[5] = {"ClickShop", "ClickLive", "ClickHome", "ClickTeam", "ClickLeaderboard"};
  const char* labels[5] = {"", "", "", "Team", "Rank"};
  engine::Handle<GameObject>* tabs[5] = {&scene.shopBtn, &scene.liveBtn, &scene.mainBtn, &scene.teamBtn,
                                         &scene.leaderboardBtn};
  for (int k = 0; k < 5; ++k) {
    const size_t i = static_cast<size_t>(k);
    // Each tab takes two neighbouring slots, the normal picture first and the selected one after
    // it. The map tab, k = 2, uses slots 4 and 5.
    scene.downBtnSprite[2 * i] = Art(eng, std::string("Tab/tab_") + kTabNames[k]);
    scene.downBtnSprite[2 * i + 1] = Art(eng, std::string("Tab/tab_") + kTabNames[k] + "_on");
    // Cell centres are 144 apart, a fifth of the 720 width: -288, -144, 0, 144 and 288. The third
    // tab, the map, thus stands in the middle.
    GameObject& cell = Node(eng, bar.transform(), "Cell" + std::to_string(k), {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                            {-288.0f + 144.0f * static_cast<float>(k), 0}, {LevelScene::kTabWidth, 140});
    scene.rectDownCell[i] = cell.GetComponent<UIRect>();
    GameObject& tab = HandlerButton(eng, btns, cell.transform(), names[k], labels[k], {0, 0}, {110, 100}, handlers[k]);
    // Overrides the placement the button template has given: the tab now stands on the bottom edge
    // of its cell, raised by fDownBTPos, so its height is measured from that edge.
    Rect(tab, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, LevelScene::fDownBTPos}, {110, 100});
    tab.GetComponent<engine::Image>()->SetSprite(scene.downBtnSprite[2 * i]);
    // The labels start hidden. They are kept, not removed, since the language component takes
    // three of them below.
    tab.transform().Find("Text")->gameObject().SetActive(false);
    *tabs[k] = &tab;
  }
  // These lines and the badge read the tab handles filled by the loop above, so they cannot move
  // ahead of it.
  language.shop = &LabelOf(*scene.shopBtn);
  language.lives = &LabelOf(*scene.liveBtn);
  language.mainbtn = &LabelOf(*scene.mainBtn);
  // A child of the lives tab, so it moves along with the tab. It stays hidden at first, with its
  // number empty.
  GameObject& badge = templates::Panel(eng, scene.liveBtn->transform(), "LiveBoxNum", {40, 40}, {44, 44});
  badge.AddComponent<engine::Image>();
  scene.liveBoxNumObj = &badge;
  scene.liveBoxNum = &TextOf(templates::Label(eng, badge.transform(), "Num", "", {0, 0}, {44, 44}, 24));
  badge.SetActive(false);
}

}  // namespace

// Creates the whole scene under a root for the logic and a canvas for what is seen. The templates
// must be registered before this call, and each call builds another full scene.
void BuildLevelScene(engine::Engine& eng) {
  // Everything is built inactive and switched on at the end, so that each component comes alive with its
  // references in place.
  GameObject& root = eng.CreateObject("LevelScene");
  root.SetActive(false);
  LevelScene& scene = root.AddComponent<LevelScene>();
  LevelSceneBtn& btns = root.AddComponent<LevelSceneBtn>();
  root.AddComponent<LevelSceneEvent>();
  LevelSceneGuid& guide = root.AddComponent<LevelSceneGuid>();
  LevelSceneFX& fx = root.AddComponent<LevelSceneFX>();
  LevelSceneManager& manager = root.AddComponent<LevelSceneManager>();
  LevelSceneLanguage& language = root.AddComponent<LevelSceneLanguage>();
  // The size of the manager's array decides how many backgrounds are loaded, named from map_bg_0
  // upwards. Enlarging the array needs matching art.
  for (size_t k = 0; k < manager.mapBGSprite.size(); ++k)
    manager.mapBGSprite[k] = Art(eng, "Map/map_bg_" + std::to_string(k));

  GameObject& canvas = templates::SceneCanvas(eng, "Canvas");
  canvas.SetActive(false);

  GameObject& area = eng.CreateObject("Content", &canvas.transform());
  UIRect& areaRect = engine::RectOf(area);
  areaRect.SetAnchors({0, 0}, {1, 1});
  areaRect.SetOffsetMin({0, 0});
  areaRect.SetOffsetMax({0, 0});
  scene.contentTrs = &areaRect;

  GameObject& pagesObj = eng.CreateObject("LevelScrollView", &area.transform());
  UIRect& pagesRect = engine::RectOf(pagesObj);
  pagesRect.SetAnchors({0, 0}, {1, 1});
  pagesRect.SetSizeDelta({0, 0});
  pagesObj.AddComponent<engine::Image>().SetAlpha(0);
  pagesObj.AddComponent<engine::RectMask>();
  engine::ScrollView& pages = pagesObj.AddComponent<engine::ScrollView>();
  // Pages move only sideways, since up and down belongs to the map. Without inertia the strip
  // stops where the finger leaves it, and the pager then brings a page into place.
  pages.horizontal = true;
  pages.vertical = false;
  pages.inertia = false;  // the pager settles the pages
  LevelScrollView& pager = pagesObj.AddComponent<LevelScrollView>();
  pager.scrollRect = &pages;
  pager.m_dragNum = 1;
  scene.levelScrollView = &pager;
  manager.levelScrollView = &pager;

  // Five pages of 720 make the strip 3600 wide. It is pivoted in its middle, so at position 0 the
  // third page's place, the map's, is the one in view.
  GameObject& strip =
      Node(eng, pagesObj.transform(), "PageStrip", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {5 * kScreenWidth, 0});
  pages.content = strip.GetComponent<UIRect>();
  LevelAdapter& adapter = area.AddComponent<LevelAdapter>();
  adapter.contentRtf = strip.GetComponent<UIRect>();

  // The pages are added in tab order. The bars come after them as later children of the canvas, so
  // they draw over the pages.
  BuildShopPage(eng, strip.transform(), scene, language, adapter);
  BuildLivesPage(eng, strip.transform(), scene, language, adapter);
  BuildMapPage(eng, strip.transform(), scene, btns, language, adapter, pager, pages, fx, guide);
  BuildSocialPages(eng, strip.transform(), adapter);
  BuildTopBar(eng, canvas.transform(), scene, btns, fx);
  // Valid only after BuildTopBar, which sets scene.topTrs; any earlier and the adapter would get
  // an empty handle.
  adapter.topTrs = scene.topTrs;
  BuildTabBar(eng, canvas.transform(), scene, btns, language);

  GameObject& bar =
      Node(eng, canvas.transform(), "PageScrollbar", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 140}, {kScreenWidth, 6});
  // One fifth of the bar, the share of the strip that a single page shows: 720 of 3600.
  GameObject& handle = Node(eng, bar.transform(), "Handle", {0, 0}, {0.2f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  engine::Scrollbar& scrollbar = bar.AddComponent<engine::Scrollbar>();
  scrollbar.handleRect = handle.GetComponent<UIRect>();
  pages.SetHorizontalScrollbar(&scrollbar);
  GameObject& sliderObj =
      Node(eng, canvas.transform(), "PageSlider", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 146}, {kScreenWidth, 6});
  scene.slider = &sliderObj.AddComponent<engine::Slider>();
  // The slider only displays a value; the player changes pages by dragging or by the tabs.
  scene.slider->SetInteractable(false);
  scene.scrollbar = &scrollbar;
  engine::Handle<LevelScene> sceneHandle(scene);
  // Each move of the strip changes the scrollbar, and this passes the new value on to the scene.
  // The handle makes the call do nothing once the scene component is gone.
  scrollbar.onValueChanged.AddListener([sceneHandle](float v) {
    if (LevelScene* s = sceneHandle.get()) s->OnScrollScrollBarValueChange(v);
  });

  // Flying rewards pass above everything of the scene.
  GameObject& fxLayer =
      Node(eng, canvas.transform(), "FXParent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  fx.fxParent = &fxLayer;

  // The root goes first, so that its components are alive when those on the canvas wake. The
  // guide, for one, publishes its instance in OnCreate, and until then IsGuiding answers false.
  root.SetActive(true);
  canvas.SetActive(true);
}

// Only stores builder functions; no object is created until a template is instantiated. The
// builders therefore capture their values by copy, as this function has long returned when they
// run.
void RegisterLevelSceneTemplates(engine::Assets& assets) {
  for (int t = 0; t < MapControl::g_MapResCount; ++t)
    assets.RegisterTemplate(
        kLevelListTemplate + std::to_string(t), [t](engine::Engine& eng, Transform* parent) -> GameObject& {
          GameObject& list = eng.CreateObject("LevelList" + std::to_string(t), parent);
          list.AddComponent<LevelList>();
          // Children are named "0", "1" and so on, in climbing order, and carry nothing but a
          // position. PointPosition gives the same bends each time, so levels keep their places
          // between visits.
          for (int k = 0; k < MapScrollViewItem::kPointCount; ++k)
            eng.CreateObject(std::to_string(k), &list.transform()).transform().SetLocalPosition(PointPosition(t, k));
          return list;
        });

  assets.RegisterTemplate(kPieceTemplate, [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& piece = eng.CreateObject("MapPiece", parent);
    // Anchored and pivoted at the bottom like the map content, so a piece's position is the height
    // of its lower edge, and stacked pieces lie kPieceHeight apart.
    Rect(piece, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {kScreenWidth, kPieceHeight});
    MapScrollViewItem& item = piece.AddComponent<MapScrollViewItem>();
    item.background = &piece.AddComponent<engine::Image>();
    item.background->raycastTarget = false;
    // The piece holds no points of its own yet; it gets the name of the point template to create
    // them from.
    item.m_LevelItemPrefab = kPointTemplate;
    return piece;
  });

  assets.RegisterTemplate(kPointTemplate, [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& point = eng.CreateObject("LevelItem", parent);
    // Pivoted in the middle, unlike the piece, so a point lies centred on the position it is
    // given.
    Rect(point, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {110, 110});
    LevelItem& item = point.AddComponent<LevelItem>();
    item.m_Image = &point.AddComponent<engine::Image>();
    item.m_Image->raycastTarget = false;
    GameObject& num = templates::Label(eng, point.transform(), "Num", "", {0, 0}, {110, 60}, 36);
    num.AddComponent<engine::Outline>();
    item.m_LevelNum = num.GetComponent<engine::Text>();
    item.big_yesSprite = Art(eng, "Map/point_big_yes");
    item.big_noSprite = Art(eng, "Map/point_big_no");
    item.small_yesSprite = Art(eng, "Map/point_small_yes");
    item.small_noSprite = Art(eng, "Map/point_small_no");
    item.levelNumColors = {engine::Color{0.55f, 0.27f, 0.05f, 1}, engine::Color{0.35f, 0.35f, 0.4f, 1}};
    return point;
  });

  assets.RegisterTemplate(kMarkerTemplate, [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& marker = eng.CreateObject("PlayerAvatar", parent);
    // The pivot is at the foot of the picture, so the marker stands on its position instead of
    // being centred over it.
    Rect(marker, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {90, 110});
    engine::Image& image = marker.AddComponent<engine::Image>();
    image.SetSprite(Art(eng, "Map/player_avatar"));
    image.raycastTarget = false;
    return marker;
  });

  for (std::string_view fx : {LevelItem::kBigUnlockEffect, LevelItem::kSmallUnlockEffect})
    assets.RegisterTemplate(std::string(fx), [fx](engine::Engine& eng, Transform* parent) -> GameObject& {
      // Names the object after the last part of the path. Without a slash rfind gives npos, which
      // wraps to 0 when 1 is added, and the whole path is used.
      GameObject& effect = eng.CreateObject(std::string(fx.substr(fx.rfind('/') + 1)), parent);
      engine::RectOf(effect).SetSizeDelta({160, 160});
      return effect;
    });

  assets.RegisterTemplate(kShopPakegeTemplate, [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& row = eng.CreateObject("ShopPakage", parent);
    // Shop and inbox rows are anchored and pivoted at the top, so they hang from the upper edge of
    // their list and a lower row has a more negative y.
    Rect(row, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {660, 220});
    row.AddComponent<engine::Image>();
    row.AddComponent<ShopPakage>();
    return row;
  });
  assets.RegisterTemplate(kShopGoldTemplate, [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& row = eng.CreateObject("ShopGold", parent);
    Rect(row, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {660, 140});
    row.AddComponent<engine::Image>();
    row.AddComponent<ShopGold>();
    return row;
  });

  assets.RegisterTemplate(LevelSceneLiveBox::kRowTemplate, [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& row = eng.CreateObject("LifeBoxItem", parent);
    Rect(row, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {640, 110});
    row.AddComponent<engine::Image>();
    LifeBoxItem& item = row.AddComponent<LifeBoxItem>();
    GameObject& icon = templates::Panel(eng, row.transform(), "Icon", {-260, 0}, {80, 80});
    icon.AddComponent<engine::Image>().SetSprite(Art(eng, "Top/life_icon"));
    // The life that flies to the counter starts from this icon, which uses the same heart picture
    // as the top bar.
    item.iconImage = &icon;
    item.starInfo = &TextOf(templates::Label(eng, row.transform(), "Name", "", {-40, 0}, {320, 60}));
    // Rows can be destroyed while the scene lives on, so the button reaches its row through a
    // handle.
    engine::Handle<LifeBoxItem> self(item);
    templates::Button(eng, row.transform(), "Btn_Get", "Get", {230, 0}, {150, 80}, [self] {
      if (LifeBoxItem* i = self.get()) i->OnClickGetLife();
    });
    return row;
  });
  // Registers a plain 100 by 100 picture that ignores touches. The assets reference is used only
  // during this call, while the path and the flag are copied into the builder that is kept. With
  // the flag set the object also gets a canvas, which lets it have a sorting order of its own.
  auto picture = [&assets](std::string path, bool layer) {
    assets.RegisterTemplate(path, [path, layer](engine::Engine& eng, Transform* parent) -> GameObject& {
      GameObject& obj = eng.CreateObject(path.substr(path.rfind('/') + 1), parent);
      engine::RectOf(obj).SetSizeDelta({100, 100});
      engine::Image& image = obj.AddComponent<engine::Image>();
      image.raycastTarget = false;
      if (layer) obj.AddComponent<engine::Canvas>();
      return obj;
    });
  };
  // The names come from LevelSceneFX, which creates its effects by the same constants, so the two
  // cannot drift apart. Only the two booster pictures need a layer.
  picture(LevelSceneFX::kStarTemplate, false);
  picture(LevelSceneFX::kPropTemplate, true);
  picture(LevelSceneFX::kPropUI2Template, true);
  for (const char* fx : {LevelSceneFX::kCoinBurstTemplate, LevelSceneFX::kPropLightTemplate,
                         LevelSceneFX::kPropEndTemplate, LevelSceneFX::kKeyTemplate, LevelSceneFX::kKeyBurstTemplate,
                         LevelSceneFX::kLifeTemplate, LevelSceneFX::kLifeBurstTemplate})
    picture(fx, false);
  // The coin is not a plain picture: it plays a skeleton animation, so it has a builder of its
  // own.
  assets.RegisterTemplate(LevelSceneFX::kCoinTemplate, [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& coin = eng.CreateObject("fx_coin_rotation", parent);
    engine::RectOf(coin).SetSizeDelta({80, 80});
    coin.AddComponent<engine::SkeletonAnimator>(LevelSceneFX::kCoinSkeleton, "animation", true);
    return coin;
  });

  // Windows the map can open are registered together with the scene's own templates, so that they
  // exist before the first button is tapped. The mask window has no layout of its own and uses the
  // plain template, as a pop-up.
  templates::RegisterPlainWindow<UIMaskWindow>(assets, "UIMaskWindow", UIType::PopUp);
  RegisterRateUsWindowTemplate(assets);
  RegisterLevelSceneExitGameWindowTemplate(assets);
  RegisterPlayWindowTemplate(assets);
  RegisterBuyLivesWindowTemplate(assets);
  RegisterSettingWindowTemplate(assets);
  RegisterStarChestTipWindowTemplate(assets);
  RegisterLevelChestTipWindowTemplate(assets);
  RegisterChampionLevelTipWindowTemplate(assets);
  RegisterTreasureChestWindowTemplate(assets);
  RegisterXianshibaoxiangWindowTemplate(assets);
  RegisterSigninWindowTemplate(assets);
  RegisterADSWindowTemplates(assets);
  RegisterMissionTalkTemplate(assets);
  RegisterMyMapTemplates(assets);
  RegisterMapsTemplates(assets);
#if MATCH3_DEV_TOOLS
  RegisterCDKWindowTemplate(assets);
#endif
}
