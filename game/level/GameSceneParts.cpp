/*
 * Builds the level scene's widgets in code and wires them to the components that run them. Each
 * builder creates a component, hangs its widgets under the canvas and stores them in the
 * component's fields, while clicks travel back through handles to member functions. Objects that
 * appear later, such as the gift bubble, are registered as templates under the paths their users
 * ask for. Layering rests on the sorting orders given here, so changing one number means comparing
 * it with the others.
 */
#include "game/level/GameSceneParts.h"

#include <string>

#include "engine/Render.h"
#include "engine/Skeleton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/level/GameSceneADSRewardBtn.h"
#include "game/level/GameSceneFX.h"
#include "game/level/GameSceneProp.h"
#include "game/level/GameSceneRole.h"
#include "game/level/GameSceneSetting.h"
#include "game/level/GameTopTip.h"
#include "game/level/PropUnlockWindow.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;

// Gives the object a sorting order of its own, independent of its place in the hierarchy. Call it
// once per object, as it adds a new canvas each time.
engine::Canvas& OwnCanvas(GameObject& obj, int order) {
  engine::Canvas& canvas = obj.AddComponent<engine::Canvas>();
  canvas.overrideSorting = true;
  canvas.sortingOrder = order;
  return canvas;
}

engine::Image& Picture(engine::Engine& eng, Transform& parent, std::string name, Vec2 pos, Vec2 size,
                       engine::Color color) {
  GameObject& obj = templates::Panel(eng, parent, std::move(name), pos, size);
  engine::Image& image = obj.AddComponent<engine::Image>();
  image.SetColor(color);
  // Pictures mostly sit on top of buttons, so they must let taps through to what lies beneath.
  image.raycastTarget = false;
  return image;
}

GameObject& FullScreen(engine::Engine& eng, Transform& parent, std::string name) {
  GameObject& obj = eng.CreateObject(std::move(name), &parent);
  engine::UIRect& rect = engine::RectOf(obj);
  // Anchors at opposite corners with a zero size delta make the rectangle follow its parent's
  // size.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  return obj;
}

// A template that is an object of that name under the parent, with what `dress` adds.
template <class F>
void Template(engine::Assets& assets, const std::string& path, F dress) {
  // Path and dress are copied into the closure because it runs long after this call has returned.
  // The object is named after the last part of the path: "GameScene/Prop/prop4FXObj" gives
  // "prop4FXObj", and a path without a slash is used whole, since npos + 1 wraps to 0.
  assets.RegisterTemplate(path, [path, dress](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& obj = eng.CreateObject(path.substr(path.rfind('/') + 1), parent);
    dress(eng, obj);
    return obj;
  });
}

// One booster button with its looks, wired into the component.
void BuildPropButton(engine::Engine& eng, Transform& bar, GameSceneProp& prop, int id, float x) {
  // The id must be 4, 5 or 6: it indexes names as id - 4, and both the handler choice and the
  // switch below treat anything else as 6.
  const std::string n = std::to_string(id);
  engine::Handle<GameSceneProp> self(prop);
  void (GameSceneProp::*handler)() = id == 4   ? &GameSceneProp::OnClickProp4
                                     : id == 5 ? &GameSceneProp::OnClickProp5
                                               : &GameSceneProp::OnClickProp6;
  const char* names[] = {"Hammer", "Brush", "Glove"};
  // The button holds a handle, not a reference, so a click after the component is gone does
  // nothing.
  GameObject& button = templates::Button(eng, bar, "Prop" + n, names[id - 4], {x, 0}, {120, 120}, [self, handler] {
    if (GameSceneProp* p = self.get()) (p->*handler)();
  });
  // A canvas per button lets one booster be raised above the mask while the others stay below it.
  OwnCanvas(button, GameSceneProp::kRestOrder);
  Transform& t = button.transform();
  // The lock covers the whole button, and the count and plus sign hang under the unlock panel, so
  // switching those two objects swaps the complete look.
  GameObject& lock = Picture(eng, t, "Prop" + n + "Lock", {0, 0}, {120, 120}, {0.3f, 0.3f, 0.3f, 0.85f}).gameObject();
  templates::Label(eng, lock.transform(), "Text", "Locked", {0, 0}, {120, 40}, 22);
  GameObject& unlock = templates::Panel(eng, t, "Prop" + n + "UnLock", {0, 0}, {120, 120});
  GameObject& numObj =
      Picture(eng, unlock.transform(), "prop" + n + "NumObj", {45, 45}, {44, 44}, {0.2f, 0.6f, 0.2f, 1}).gameObject();
  GameObject& num = templates::Label(eng, numObj.transform(), "prop" + n + "Num", "0", {0, 0}, {44, 44}, 24);
  // Shares its corner with the count above. Both are active as built; this function does not
  // choose between them.
  GameObject& add =
      Picture(eng, unlock.transform(), "prop" + n + "Add", {45, 45}, {44, 44}, {0.9f, 0.6f, 0.1f, 1}).gameObject();
  templates::Label(eng, add.transform(), "Text", "+", {0, 0}, {44, 44}, 30);
  GameObject& badge = Picture(eng, t, "Prop" + n + "UnLock2", {0, 50}, {90, 36}, {0.9f, 0.2f, 0.2f, 1}).gameObject();
  templates::Label(eng, badge.transform(), "Text", "Free", {0, 0}, {90, 36}, 22);
  GameObject& select =
      Picture(eng, t, "prop" + n + "SelectObj", {0, 0}, {136, 136}, {1, 0.9f, 0.2f, 0.5f}).gameObject();
  // Selection frame and free badge start hidden, unlike the lock and unlock panels, which are left
  // active for the component to settle.
  select.SetActive(false);
  badge.SetActive(false);

  // The component has separately named fields for each booster, so the same widgets are stored
  // once per id; a new widget must be added in all three branches.
  switch (id) {
    case 4:
      prop.Prop4 = &button;
      prop.Prop4Lock = &lock;
      prop.Prop4UnLock = &unlock;
      prop.Prop4UnLock2 = &badge;
      prop.prop4NumObj = &numObj;
      prop.prop4Num = num.GetComponent<engine::Text>();
      prop.prop4Add = &add;
      prop.prop4SelectObj = &select;
      break;
    case 5:
      prop.Prop5 = &button;
      prop.Prop5Lock = &lock;
      prop.Prop5UnLock = &unlock;
      prop.Prop5UnLock2 = &badge;
      prop.prop5NumObj = &numObj;
      prop.prop5Num = num.GetComponent<engine::Text>();
      prop.prop5Add = &add;
      prop.prop5SelectObj = &select;
      break;
    default:
      prop.Prop6 = &button;
      prop.Prop6Lock = &lock;
      prop.Prop6UnLock = &unlock;
      prop.Prop6UnLock2 = &badge;
      prop.prop6NumObj = &numObj;
      prop.prop6Num = num.GetComponent<engine::Text>();
      prop.prop6Add = &add;
      prop.prop6SelectObj = &select;
      break;
  }
}

// The component sits on an object of its own, outside the canvas, and is returned because the
// developer panel needs it too.
GameSceneProp& BuildBoosters(engine::Engine& eng, GameObject& canvas) {
  Transform& root = canvas.transform();
  GameSceneProp& prop = eng.CreateObject("GameSceneProp").AddComponent<GameSceneProp>();
  GameObject& mask = FullScreen(eng, root, "propMask");
  engine::Image& dark = mask.AddComponent<engine::Image>();
  dark.SetColor({0, 0, 0, 0.6f});
  // The mask darkens without catching taps, so the board under it can still be touched while a
  // booster is selected.
  dark.raycastTarget = false;
  // One below kSelectedOrder, so what has that order, such as the tip, stays bright above the
  // darkness.
  OwnCanvas(mask, GameSceneProp::kSelectedOrder - 1);
  mask.SetActive(false);
  prop.propMask = &mask;

  GameObject& bar = templates::Panel(eng, root, "PropBar", {-60, -560}, {480, 140});
  // Centres 160 apart with buttons 120 wide leave gaps of 40.
  BuildPropButton(eng, bar.transform(), prop, 4, -160);
  BuildPropButton(eng, bar.transform(), prop, 5, 0);
  BuildPropButton(eng, bar.transform(), prop, 6, 160);

  GameObject& tip = templates::Panel(eng, root, "propTip", {0, -380}, {560, 180});
  tip.AddComponent<engine::Image>().SetColor({0.1f, 0.1f, 0.25f, 0.9f});
  OwnCanvas(tip, GameSceneProp::kSelectedOrder);
  prop.propTip = &tip;
  prop.propTipIcon = &Picture(eng, tip.transform(), "propTipIcon", {-200, 0}, {120, 120}, {1, 1, 1, 1});
  prop.propTipTitle =
      templates::Label(eng, tip.transform(), "propTipTitle", "", {60, 50}, {400, 50}, 34).GetComponent<engine::Text>();
  prop.propTipText =
      templates::Label(eng, tip.transform(), "propTipText", "", {60, -20}, {400, 90}, 24).GetComponent<engine::Text>();
  tip.SetActive(false);
  // Ids 4 to 6 fill slots 0 to 2, the same id - 4 rule as in BuildPropButton.
  for (int id = 4; id <= 6; ++id)
    prop.propTipImg[static_cast<size_t>(id - 4)] = eng.assets().LoadSprite(PropUnlockWindow::IconPath(id));
  return prop;
}

void BuildEffects(engine::Engine& eng, GameObject& canvas) {
  Transform& root = canvas.transform();
  GameSceneFX& fx = eng.CreateObject("GameSceneFX").AddComponent<GameSceneFX>();
  // Parked at -1000, where PlayCombo also starts its slide, so the banner is out of view until the
  // first one plays.
  GameObject& combo = templates::Panel(eng, root, "comboFX", {0, -1000}, {520, 160});
  OwnCanvas(combo, 40);
  fx.comboFX = combo.GetComponent<engine::UIRect>();
  struct Word {
    engine::Handle<engine::Image>* slot;
    const char* name;
    const char* text;
  };
  // Each row carries the address of the field to fill, so the loop below can build the picture and
  // store it in one go.
  const Word words[] = {{&fx.game_text_good, "game_text_good", "Good!"},
                        {&fx.game_text_great, "game_text_great", "Great!"},
                        {&fx.game_text_perfect, "game_text_perfect", "Perfect!"},
                        {&fx.game_text_unbelievable, "game_text_unbelievable", "Unbelievable!"}};
  for (const Word& w : words) {
    engine::Image& image = Picture(eng, combo.transform(), w.name, {0, 0}, {520, 160}, {1, 0.8f, 0.2f, 0.9f});
    templates::Label(eng, image.transform(), "Text", w.text, {0, 0}, {520, 160}, 64);
    // The four pictures lie on the same spot; PlayCombo turns on the one it needs and the rest
    // off.
    image.gameObject().SetActive(false);
    *w.slot = &image;
  }
  // A panel of zero size serves as a mere point: effects placed at local zero are centred on it.
  GameObject& ui = templates::Panel(eng, root, "uiFXParent", {0, 0}, {0, 0});
  OwnCanvas(ui, 40);
  fx.uiFXParent = &ui;
  // The landing point of the gift, which flies to local zero under this parent. Moving it also
  // changes the flight time, as that is worked out from the distance.
  GameObject& gift = templates::Panel(eng, root, "adsRewardParent", {280, -400}, {0, 0});
  OwnCanvas(gift, 30);
  fx.adsRewardParent = &gift;
}

void BuildMascot(engine::Engine& eng, GameObject& canvas) {
  GameSceneRole& role = eng.CreateObject("GameSceneRole").AddComponent<GameSceneRole>();
  GameObject& mascot = templates::Panel(eng, canvas.transform(), "role", {-280, 400}, {140, 160});
  mascot.AddComponent<engine::Image>().SetColor({0.95f, 0.6f, 0.7f, 1});
  // The role component drives the skeleton through this field, though the two live on different
  // objects.
  role.roleAnimation = &mascot.AddComponent<engine::UISkeleton>("role");
}

GameSceneSetting& BuildSettings(engine::Engine& eng, GameObject& canvas) {
  Transform& root = canvas.transform();
  GameSceneSetting& setting = eng.CreateObject("GameSceneSetting").AddComponent<GameSceneSetting>();
  engine::Handle<GameSceneSetting> self(setting);
  // Makes a click handler from a member function. The handle is copied into it, so it outlives
  // this function and does nothing once the component is gone.
  auto call = [self](void (GameSceneSetting::*m)()) {
    return [self, m] {
      if (GameSceneSetting* s = self.get()) (s->*m)();
    };
  };
  GameObject& bg = FullScreen(eng, root, "settingBG");
  engine::Image& dim = bg.AddComponent<engine::Image>();
  // Starts fully transparent; the component gets the image itself, not its object, and so can
  // change the colour.
  dim.SetColor({0, 0, 0, 0});
  dim.raycastTarget = false;
  OwnCanvas(bg, 44);
  setting.settingBG = &dim;
  // The catcher behind the open menu closes it.
  GameObject& catcher = FullScreen(eng, root, "settingBGButton");
  // Invisible, but the image is what gives the catcher an area to be tapped.
  catcher.AddComponent<engine::Image>().SetColor({0, 0, 0, 0});
  catcher.AddComponent<ButtonAnimation>(BtnType::STATIC).m_OnClick.AddListener(call(&GameSceneSetting::ClickSetting));
  OwnCanvas(catcher, 45);
  setting.settingBGButton = &catcher;

  // The fan hangs from the bottom-right corner.
  GameObject& corner = eng.CreateObject("SettingRoot", &root);
  // Both anchors are the bottom-right corner and the size is zero, so a button at x -80 stays 80
  // from the right edge on any screen width. The developer build finds this object by its name,
  // SettingRoot, so the two must change together.
  engine::UIRect& rect = engine::RectOf(corner);
  rect.SetAnchors({1, 0}, {1, 0});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
  Transform& c = corner.transform();
  auto fanButton = [&](const char* name, const char* label, void (GameSceneSetting::*m)()) -> GameObject& {
    // The fan buttons start at the same place as the menu button, with order 31 against its 32, so
    // the closed fan lies behind it.
    GameObject& b = templates::Button(eng, c, name, label, {-80, GameSceneSetting::kClosedY}, {100, 100}, call(m));
    OwnCanvas(b, 31);
    // Slightly smaller than the menu button, 80 against 100, so they do not stick out from behind
    // it while closed.
    b.transform().SetLocalScale({0.8f, 0.8f, 1});
    return b;
  };
  GameObject& music = fanButton("musicObj", "Music", &GameSceneSetting::ClickMusic);
  GameObject& sound = fanButton("soundObj", "Sound", &GameSceneSetting::ClickSound);
  GameObject& exit = fanButton("exitObj", "Exit", &GameSceneSetting::ClickExit);
  setting.musicObj = &music;
  setting.soundObj = &sound;
  setting.exitObj = &exit;
  // A thin red bar across the button, stored apart from the button so that it can be switched
  // alone.
  setting.MusicClose =
      &Picture(eng, music.transform(), "MusicClose", {0, 0}, {90, 12}, {0.8f, 0.1f, 0.1f, 1}).gameObject();
  setting.SFXClose = &Picture(eng, sound.transform(), "SFXClose", {0, 0}, {90, 12}, {0.8f, 0.1f, 0.1f, 1}).gameObject();

  GameObject& btn = templates::Button(eng, c, "SettingBtn", "Menu", {-80, GameSceneSetting::kClosedY}, {100, 100},
                                      call(&GameSceneSetting::ClickSetting));
  OwnCanvas(btn, 32);
  setting.SettingBtn = btn.GetComponent<engine::Image>();
  // No art for the button's two looks yet: settingImg and closeImg stay empty, so the button keeps its plain look.
  setting.settingDownBtn =
      &Picture(eng, btn.transform(), "settingDownBtn", {0, -40}, {40, 20}, {1, 1, 1, 1}).gameObject();
  return setting;
}

void BuildToast(engine::Engine& eng, GameObject& canvas) {
  // Unlike the other parts, the toast's component sits on its own panel, so hiding that panel
  // would also affect the component.
  GameObject& holder = templates::Panel(eng, canvas.transform(), "GameTopTip", {0, 420}, {640, 80});
  // Above the banner at 40 and the settings catcher at 45, so a message stays readable over both.
  OwnCanvas(holder, 60);
  GameTopTip& tip = holder.AddComponent<GameTopTip>();
  tip.txtTip =
      templates::Label(eng, holder.transform(), "txtTip", "", {0, 0}, {640, 80}, 34).GetComponent<engine::Text>();
}

}  // namespace

// Must run before anything is created from these paths. It registers recipes and builds nothing
// itself, so no scene or canvas is needed yet.
void RegisterGameScenePartTemplates(engine::Assets& assets) {
  RegisterPropUnlockIcons(assets);
  // The booster effects get a bare skeleton with no name given, in contrast to the five-moves
  // effect below.
  auto effect = [](engine::Engine&, GameObject& obj) { obj.AddComponent<engine::Skeleton>(); };
  Template(assets, "GameScene/Prop/prop4FXObj", effect);
  Template(assets, "GameScene/Prop/prop5FXObj_1", effect);
  Template(assets, "GameScene/Prop/prop5FXObj_2", effect);
  Template(assets, GameSceneFX::k5MoveEffect, [](engine::Engine&, GameObject& obj) {
    engine::RectOf(obj);
    obj.AddComponent<engine::UISkeleton>("fx_ui_5bu", "fx_ui_5bu");
  });
  // No clip is chosen here, because PlayCombo starts the one named after its banner.
  Template(assets, GameSceneFX::kComboSkeleton, [](engine::Engine&, GameObject& obj) {
    engine::RectOf(obj);
    obj.AddComponent<engine::UISkeleton>();
  });
  // Button and skeleton belong on the root object: PlayADSLibao looks for both there, to block
  // taps in flight and to play the opening.
  Template(assets, GameSceneFX::kGiftBubble, [](engine::Engine& eng, GameObject& obj) {
    engine::UIRect& rect = engine::RectOf(obj);
    rect.SetSizeDelta({120, 120});
    obj.AddComponent<engine::Image>().SetColor({1, 0.85f, 0.3f, 1});
    obj.AddComponent<engine::UISkeleton>();
    GameSceneADSRewardBtn& reward = obj.AddComponent<GameSceneADSRewardBtn>();
    // The click goes through a handle to the component on the same object, which then asks for the
    // video.
    engine::Handle<GameSceneADSRewardBtn> self(reward);
    obj.AddComponent<ButtonAnimation>(BtnType::STATIC).m_OnClick.AddListener([self] {
      if (GameSceneADSRewardBtn* r = self.get()) r->OnClickADS();
    });
    templates::Label(eng, obj.transform(), "Text", "Gift", {0, 0}, {120, 120}, 28);
  });
}

// The developer controls come last because they take the booster and settings components and look
// for SettingRoot on the canvas; built before the settings, their button would hang from the
// canvas itself.
void BuildGameSceneParts(engine::Engine& eng, GameObject& canvas) {
  GameSceneProp& prop = BuildBoosters(eng, canvas);
  BuildEffects(eng, canvas);
  BuildMascot(eng, canvas);
  GameSceneSetting& setting = BuildSettings(eng, canvas);
  BuildToast(eng, canvas);
  BuildGameSceneDebug(eng, canvas, prop, setting);
}
