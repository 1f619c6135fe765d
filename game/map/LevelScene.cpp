#include "game/map/LevelScene.h"

#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/core/Timer.h"

LevelScene* LevelScene::Instance() { return StaticInstance<LevelScene>::Get(); }

void LevelScene::OnCreate() { StaticInstance<LevelScene>::Set(this); }

void LevelScene::OnStart() {
  Timer::DelayCallBack(kFirstBeatDelay,
                       TimerCallBack(*this, [] { GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale, {1}); }));
  // Bound to this component: the callbacks stop with the scene.
  Timer::CallBackOfIntervalTimer(ButtonAnimation::scaleTime1 + ButtonAnimation::scaleTime2,
                                 TimerCallBack(*this, [this] {
                                   const int button = buttonScaleCount % 3 + 1;
                                   ++buttonScaleCount;
                                   GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale, {button});
                                 }));
}

void BuildLevelScene(engine::Engine& eng) {
  eng.CreateObject("LevelScene").AddComponent<LevelScene>();
  engine::GameObject& canvas = templates::SceneCanvas(eng, "Canvas");
  templates::Button(
      eng, canvas.transform(), "Btn_Play", "Play", {0, -400}, {320, 120},
      [] { GameEntry::ChangeScene(ApplicationManager::GameScene); }, true);
}
