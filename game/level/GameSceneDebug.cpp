// The level scene's developer panel: win, lose, back to the map and the board's free-swap mode, and the T-key
// test toast. Compiled into developer builds only; nothing unlocks it from outside: developer builds have the
// switch on from the run's start (the panel itself starts hidden in each level), release builds have no
// panel, no switch and no test key.

#include "game/framework/core/EngineLocal.h"
#include "game/level/GameSceneParts.h"
#include "game/level/GameSceneProp.h"
#include "game/level/GameSceneSetting.h"
#include "game/level/GameTopTip.h"

#if MATCH3_DEV_TOOLS
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/board/CandyChange.h"
#include "game/level/GameScene.h"
#endif

namespace {

struct DebugSwitch {
#if MATCH3_DEV_TOOLS
  bool on = true;
#else
  bool on = false;
#endif
};

}  // namespace

bool& GameSceneProp::isDebug() { return EngineLocal<DebugSwitch>().on; }

#if MATCH3_DEV_TOOLS

void GameSceneProp::SetDebug(bool isShow) {
  if (engine::GameObject* panel = debugObj.get()) panel->SetActive(isShow);
}

bool GameSceneProp::IsShowDebugBT() const {
  const engine::GameObject* panel = debugObj.get();
  return panel && panel->activeInHierarchy();
}

void GameSceneSetting::ClickDebugSwitch() {
  if (GameSceneProp* prop = GameSceneProp::Instance()) prop->SetDebug(!prop->IsShowDebugBT());
}

void GameScene::OnClickBack() { GameEntry::ChangeScene(ApplicationManager::LevelScene); }

void GameScene::OnClickDebug() {
  CandyChange& swap = CandyChange::Instance();
  swap.isDebug = !swap.isDebug;
}

void GameScene::OnClickWin() {
  GameWin();
  if (GameSceneProp* prop = GameSceneProp::Instance()) prop->SetDebug(false);
}

void GameScene::OnClickLose() {
  GameOver();
  if (GameSceneProp* prop = GameSceneProp::Instance()) prop->SetDebug(false);
}

bool GameTopTip::WantsUpdate() const { return true; }

void GameTopTip::OnUpdate() {
  if (engine().System<engine::Input>().GetKeyDown(engine::KeyCode::T)) Tip(kTestTip);
}

void BuildGameSceneDebug(engine::Engine& eng, engine::GameObject& canvas, GameSceneProp& prop,
                         GameSceneSetting& setting) {
  engine::GameObject& panel = templates::Panel(eng, canvas.transform(), "debugObj", {0, 300}, {620, 120});
  engine::Canvas& layer = panel.AddComponent<engine::Canvas>();
  layer.overrideSorting = true;
  layer.sortingOrder = 60;
  auto scene = [] { return GameScene::Instance(); };
  struct Entry {
    const char* name;
    const char* label;
    float x;
    void (GameScene::*handler)();
  };
  const Entry entries[] = {{"Btn_Back", "Back", -230, &GameScene::OnClickBack},
                           {"Btn_Debug", "Swap", -77, &GameScene::OnClickDebug},
                           {"Btn_Win", "Win", 77, &GameScene::OnClickWin},
                           {"Btn_Lose", "Lose", 230, &GameScene::OnClickLose}};
  for (const Entry& e : entries)
    templates::Button(eng, panel.transform(), e.name, e.label, {e.x, 0}, {140, 90}, [scene, handler = e.handler] {
      if (GameScene* s = scene()) (s->*handler)();
    });
  panel.SetActive(false);
  prop.debugObj = &panel;

  engine::Handle<GameSceneSetting> menu(setting);
  // The fourth button of the settings fan, above the other three.
  engine::Transform* fan = canvas.transform().Find("SettingRoot");
  engine::GameObject& swith =
      templates::Button(eng, fan ? *fan : canvas.transform(), "objDebugSwith", "Dev", {-80, 580}, {100, 100}, [menu] {
        if (GameSceneSetting* s = menu.get()) s->ClickDebugSwitch();
      });
  engine::Canvas& own = swith.AddComponent<engine::Canvas>();
  own.overrideSorting = true;
  own.sortingOrder = 46;
  swith.SetActive(false);
  setting.objDebugSwith = &swith;
}

#else

void GameSceneProp::SetDebug(bool /*isShow*/) {}

bool GameTopTip::WantsUpdate() const { return false; }

void GameTopTip::OnUpdate() {}

void BuildGameSceneDebug(engine::Engine& /*eng*/, engine::GameObject& /*canvas*/, GameSceneProp& /*prop*/,
                         GameSceneSetting& /*setting*/) {}

#endif  // MATCH3_DEV_TOOLS
