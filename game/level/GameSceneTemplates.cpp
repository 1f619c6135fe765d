// The windows the level scene opens, in their least forms, with the scene's templates and HUD.

#include "game/level/GameSceneTemplates.h"

#include <string>

#include "engine/Render.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/board/BoardTypes.h"
#include "game/board/CandyGameManage.h"
#include "game/framework/ui/UIManager.h"
#include "game/level/BuyMoveWindow.h"
#include "game/level/BuyPropWindow.h"
#include "game/level/ExitGameWindow.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneParts.h"
#include "game/level/PlayWindow.h"
#include "game/level/ReadyGoWindow.h"

namespace {

engine::Image& ImageOf(engine::GameObject& obj) { return obj.AddComponent<engine::Image>(); }

}  // namespace

void RegisterGameSceneTemplates(engine::Assets& assets) {
  // The intro, the flying target icon and the target sprites.
  RegisterReadyGoTemplates(assets);
  GameScene::RegisterTargetTemplates(assets);
  // The celebration, the win window and the bonus phase's effect.
  GameScene::RegisterWinTemplates(assets);
  RegisterGameScenePartTemplates(assets);
  RegisterBuyMoveWindowTemplate(assets);
  RegisterBuyPropWindowTemplate(assets);
  RegisterExitGameWindowTemplates(assets);
  // The retry window opens over a lost level.
  RegisterPlayWindowTemplate(assets);

  auto tex = std::make_shared<engine::Texture>();
  tex->path = GameScene::kBackground;
  tex->width = 720;
  tex->height = 1280;
  assets.RegisterSprite(GameScene::kBackground, engine::Sprite::Create(tex, {0, 0, 720, 1280}, {0.5f, 0.5f}));
  assets.RegisterTemplate(GameScene::kStarEffect,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            return eng.CreateObject("fx_huode_xx_lizi", parent);
                          });
}

void BuildGameSceneHud(engine::Engine& eng, engine::GameObject& canvas, GameScene& scene) {
  engine::Transform& root = canvas.transform();
  for (auto* slot : {&scene.background1, &scene.background2, &scene.background3}) {
    engine::GameObject& bg = eng.CreateObject("background");
    bg.transform().SetPosition({0, 0, 10});
    *slot = &bg.AddComponent<engine::SpriteRenderer>();
  }

  // The top bar hangs from the top edge; InitGameUI moves it down by the screen's shape.
  engine::GameObject& top = eng.CreateObject("top", &root);
  engine::UIRect& bar = engine::RectOf(top);
  bar.SetAnchors({0.5f, 1}, {0.5f, 1});
  bar.SetPivot({0.5f, 0.5f});
  bar.SetSizeDelta({720, 220});
  bar.SetAnchoredPosition({0, 0});
  scene.top = &bar;
  engine::Transform& t = top.transform();
  scene.moveText = templates::Label(eng, t, "moveText", "0", {-250, 20}, {160, 80}, 48).GetComponent<engine::Text>();

  // The target panel on its own canvas (the tutorial raises its order).
  engine::GameObject& panel = templates::Panel(eng, t, "targetParent", {250, 20}, {200, 160});
  engine::Canvas& own = panel.AddComponent<engine::Canvas>();
  own.overrideSorting = true;
  own.sortingOrder = 21;
  scene.targetParent = &panel;
  scene.targetIcon = &ImageOf(templates::Panel(eng, panel.transform(), "targetIcon", {0, 20}, {90, 90}));
  scene.targetNum =
      templates::Label(eng, panel.transform(), "targetNum", "0", {0, -50}, {160, 50}, 36).GetComponent<engine::Text>();
  scene.TargetMoveParent = &eng.CreateObject("TargetMoveParent", &panel.transform());

  engine::GameObject& progress = templates::Panel(eng, t, "scoreProgress", {0, -80}, {400, 30});
  engine::Image& fill = ImageOf(progress);
  fill.SetType(engine::Image::Type::Filled);
  fill.SetFillMethod(engine::Image::FillMethod::Horizontal);
  fill.SetFillAmount(0);
  scene.scoreProgress = &fill;
  // Each unlit star sits where its segment ends, its lit star on it.
  const float ends[] = {0.354f, 0.567f, 1.0f};
  engine::Handle<engine::Image>* lit[] = {&scene.scoreStar1_1, &scene.scoreStar2_1, &scene.scoreStar3_1};
  for (int k = 0; k < 3; ++k) {
    const std::string name = "scoreStar" + std::to_string(k + 1);
    engine::GameObject& unlit = templates::Panel(eng, t, name, {-200 + 400 * ends[k], -80}, {44, 44});
    ImageOf(unlit);
    engine::GameObject& on = templates::Panel(eng, unlit.transform(), name + "_1", {0, 0}, {44, 44});
    *lit[k] = &ImageOf(on);
    on.SetActive(false);
  }

  engine::Handle<GameScene> self(&scene);
  scene.WinContinueBtn = &templates::Button(eng, root, "WinContinueBtn", "Skip", {0, -500}, {260, 90}, [self] {
    if (GameScene* s = self.get()) s->WinContinue();
  });
}
