/*
 * Plays the win celebration and then hands control back to the level scene. OnOpen starts the
 * cheer, the mask and the fireworks at once and leaves the mascot to PlayRole, which waits first.
 * The end of the mascot's clip, or the lack of a mascot, leads to CloseOnce, and the exit
 * animation destroys both effects before it calls TipWinEnd on the scene.
 */
#include "game/level/TipWinWindow.h"

#include <string>
#include <utility>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/level/GameScene.h"
#include "game/meta/WindowAnimForms.h"

namespace {

// Turns a failed creation into a logged null, so that a missing effect costs only its picture and
// the window still runs to its end.
engine::GameObject* CreateAtZero(const char* path, engine::GameObject& parent) {
  try {
    engine::GameObject& obj = GameObjectManager::CreateGameObject(path, &parent);
    obj.transform().SetLocalPosition({});
    obj.transform().SetLocalScale(engine::Vec3::One());
    return &obj;
  } catch (const std::exception& e) {
    engine::LogError(std::string("TipWinWindow: ") + e.what());
    return nullptr;
  }
}

}  // namespace

void TipWinWindow::OnOpen() {
  // Cleared at each opening, because a flag left true would make CloseOnce return at once.
  closing_ = false;
  AudioPlayManager::PlaySFX2D("cheer", true, 1);
  if (engine::Image* mask = maskImage.get()) {
    // The alpha is brought to 0 first and the rise to 0.8 is delayed by the same millisecond, so
    // the fade starts from a clear mask whatever the alpha was before.
    engine::TweenAlpha(*mask, 0.f, 0.001);
    engine::TweenAlpha(*mask, 0.8f, 0.3).SetDelay(0.001);
  }
  yanhuaObj = CreateAtZero(kFireworks, gameObject());
  // Started as a sequence of its own, so OnOpen returns without waiting out kRoleDelay.
  engine::StartSequence(*this, PlayRole());
}

engine::Sequence TipWinWindow::PlayRole() {
  co_await engine::WaitForSeconds(kRoleDelay);
  engine::GameObject* role = CreateAtZero(kRole, gameObject());
  roleObj = role;
  auto* skeleton = role ? role->GetComponent<engine::SkeletonAnimator>() : nullptr;
  if (!skeleton) {
    // Without the mascot's clip nothing would close the window.
    CloseOnce();
    co_return;
  }
  engine::Handle<TipWinWindow> self(this);
  // The skeleton may outlive the window, so its listener holds a handle and checks it.
  skeleton->AddCompleteListener([self](engine::SkeletonPlay&) {
    if (TipWinWindow* w = self.get()) w->CloseOnce();
  });
}

void TipWinWindow::CloseOnce() {
  // Lets one close through per opening, however often the clip reports its end. When the manager
  // does not report the window, closing_ stays false and a later call can still close it.
  if (closing_ || !UIManager::GetIsExits(*this)) return;
  closing_ = true;
  UIManager::CloseUIWindow(*this, true);
}

void TipWinWindow::DestroyEffects() {
  // The loop runs over pointers to the members so that clearing the handle clears the member
  // itself. Either may be empty: a creation can fail, and a close during the delay comes before
  // the mascot exists.
  for (engine::Handle<engine::GameObject>* fx : {&roleObj, &yanhuaObj}) {
    if (engine::GameObject* obj = fx->get()) obj->engine().Destroy(*obj);
    *fx = nullptr;
  }
}

engine::Sequence TipWinWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

engine::Sequence TipWinWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

engine::Sequence TipWinWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  DestroyEffects();
  // The window's own completion is reported before the scene is told, so TipWinEnd runs after
  // whatever animComplete does.
  if (animComplete) animComplete(*this, callBack, objs);
  if (GameScene* scene = GameScene::Instance()) scene->TipWinEnd();
  // This await is what makes the method a coroutine; without it the body would need to return a
  // Sequence.
  co_await engine::EndOfFrame();
}

void RegisterTipWinTemplates(engine::Assets& assets) {
  templates::RegisterPlainWindow(assets, "TipWinWindow", UIType::Normal, [](engine::GameObject& obj) -> UIWindowBase& {
    return obj.AddComponent<TipWinWindow>();
  });
  // The plain builder is copied before its path is registered again, as the new builder calls it.
  const engine::TemplateBuilder plain = *assets.FindTemplate("UI/TipWinWindow/TipWinWindow");
  assets.RegisterTemplate("UI/TipWinWindow/TipWinWindow",
                          [plain](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& obj = plain(eng, parent);
                            auto* window = obj.GetComponent<TipWinWindow>();
                            engine::GameObject& mask = eng.CreateObject("Mask", &obj.transform());
                            mask.transform().SetSiblingIndex(0);
                            engine::UIRect& maskRect = engine::RectOf(mask);
                            maskRect.SetAnchors({0, 0}, {1, 1});
                            maskRect.SetSizeDelta({0, 0});
                            engine::Image& dark = mask.AddComponent<engine::Image>();
                            // Starts fully transparent, so nothing dark shows before OnOpen's
                            // tweens take over.
                            dark.SetColor({0, 0, 0, 0});
                            window->maskImage = &dark;
                            // The celebration is its effects alone: no title.
                            if (engine::Transform* title = obj.transform().Find("Content/Text_Title"))
                              title->gameObject().SetActive(false);
                            return obj;
                          });
  assets.RegisterTemplate(TipWinWindow::kFireworks,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            return eng.CreateObject("fx_ui_shengli_yanhua", parent);
                          });
  // PlayRole looks for a skeleton on this object and lets the end of its clip close the window;
  // without one the window closes as soon as the delay is over.
  assets.RegisterTemplate(TipWinWindow::kRole,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& obj = eng.CreateObject("fx_role_win", parent);
                            obj.AddComponent<engine::UISkeleton>(std::string{}, "win", false);
                            return obj;
                          });
}
