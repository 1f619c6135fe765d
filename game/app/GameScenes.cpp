#include "game/app/GameScenes.h"

#include "game/app/ApplicationManager.h"
#include "game/app/LoadingScene.h"
#include "game/app/MainScene.h"
#include "game/app/MainWindow.h"
#include "game/app/TemplateWidgets.h"
#include "game/app/TransitionManager.h"
#include "game/board/BoardTemplates.h"
#include "game/board/GameManage.h"
#include "game/level/GameGuide.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneParts.h"
#include "game/level/GameSceneTemplates.h"
#include "game/map/LevelScene.h"
#include "game/map/LevelSceneLayout.h"
#include "game/meta/GameShopWindow.h"
#include "game/meta/JinzhuEndWindow.h"
#include "game/meta/JinzhuWindow.h"
#include "game/meta/PrivacyPolicyWindow.h"
#include "game/meta/PurchaseWindow.h"
#include "game/meta/ShopLoadingWindow.h"
#include "game/sdk/AdInit.h"

namespace {

// The board's fall tempo: a fall along n path points lasts DropSpeed x sqrt(n) - 0.1 s, so 0.11 s for one cell
// and 0.37 s for nine; portal lights scale with it.
constexpr float kDropSpeed = 0.15f;

void BuildGameScene(engine::Engine& eng) {
  BuildBoardObjects(eng);
  if (GameManage* board = GameManage::Instance()) board->DropSpeed = kDropSpeed;
  engine::GameObject& canvas = templates::SceneCanvas(eng, "Canvas");
  GameScene& scene = eng.CreateObject("GameScene").AddComponent<GameScene>();
  BuildGameSceneHud(eng, canvas, scene);
  BuildGameSceneParts(eng, canvas);
  BuildGameGuide(eng, canvas, scene);
}

}  // namespace

void RegisterGameScenes(engine::Engine& eng) {
  eng.RegisterScene(ApplicationManager::MainScene, [](engine::Engine& e) {
    e.CreateObject("MainScene").AddComponent<MainScene>();
    // Kept: the first scene gives way after a moment, and the replay of cached events runs as a routine of
    // this component, as long as it takes, once the core's answer has come (which may be later still). One
    // per run: a return to this scene finds it there.
    if (!e.FindObjectOfType<AdInit>(true)) {
      engine::GameObject& ad = e.CreateObject("AdInit");
      ad.SetKeptAcrossScenes();
      ad.AddComponent<AdInit>();
    }
  });
  eng.RegisterScene(ApplicationManager::LoadingScene,
                    [](engine::Engine& e) { e.CreateObject("LoadingScene").AddComponent<LoadingScene>(); });
  eng.RegisterScene(ApplicationManager::LevelScene, &BuildLevelScene);
  eng.RegisterScene(ApplicationManager::GameScene, &BuildGameScene);
  RegisterGameSceneTemplates(eng.assets());
  RegisterGameGuideTemplates(eng.assets());
}

void RegisterSceneFlowTemplates(engine::Assets& assets) {
  RegisterTransitionManagerTemplate(assets);
  RegisterLevelSceneTemplates(assets);
  RegisterPrivacyPolicyWindowTemplate(assets);
  RegisterMainWindowTemplate(assets);
  // The purchase flow opens these in any scene.
  RegisterShopLoadingWindowTemplate(assets);
  RegisterPurchaseWindowTemplate(assets);
  RegisterGameShopWindowTemplate(assets);
  RegisterJinzhuWindowTemplate(assets);
  RegisterJinzhuEndWindowTemplate(assets);
}
