/*
 * Plays the level intro and opens the board when it is over. OnOpen resets the state, hides the
 * target icon and count, darkens the mask and starts the mascot, whose clip then drives the rest:
 * its events show the target and slide it away, and its completion fades the mask and closes the
 * window. The ways of closing meet in EndIntro, where ended_ lets InitEnd be called once per
 * opening.
 */
#include "game/level/ReadyGoWindow.h"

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
#include "game/board/CandyGameManage.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/meta/WindowAnimForms.h"

void ReadyGoWindow::OnOpen() {
  // Both must be reset at each opening: iCount decides what the clip's event does, and an ended_
  // left true would make EndIntro return before InitEnd.
  iCount = 0;
  ended_ = false;
  engine::Image* icon = imgTarget.get();
  engine::Text* count = txtTarget.get();
  if (icon) icon->gameObject().SetActive(false);
  if (count) count->gameObject().SetActive(false);
  if (icon) {
    icon->transform().SetLocalPosition({88, -18, 0});
    if (count) {
      // The count is set half the icon's width to the right of the icon's position. With the
      // template's 120 wide icon that is x 88 + 60 = 148 at y -18; without a rect the two share
      // one position.
      const auto* rect = icon->GetComponent<engine::UIRect>();
      const float half = rect ? rect->rect().width / 2 : 0;
      count->transform().SetLocalPosition(icon->transform().localPosition() + engine::Vec3{half, 0, 0});
    }
  }
  AudioPlayManager::PlaySFX2D("target_in", true);
  if (engine::Image* mask = maskImage.get()) {
    // The first tween clears the mask within a millisecond and the second waits that long before
    // raising it to 0.5, so the two do not drive the alpha at the same time.
    engine::TweenAlpha(*mask, 0.f, 0.001);
    engine::TweenAlpha(*mask, 0.5f, 0.3).SetDelay(0.001);
  }
  // Only a mascot with a skeleton reaches the return below. A creation that throws, or an object
  // without a skeleton, falls through to AnimationComplete.
  try {
    engine::GameObject& role = GameObjectManager::CreateGameObject(kRole, &gameObject());
    role.transform().SetLocalPosition({});
    role.transform().SetLocalScale(engine::Vec3::One());
    roleObj = &role;
    if (auto* skeleton = role.GetComponent<engine::SkeletonAnimator>()) {
      // The listeners belong to the mascot's skeleton, so they hold a handle and do nothing once
      // the window is gone.
      engine::Handle<ReadyGoWindow> self(this);
      skeleton->AddEventListener([self](engine::SkeletonPlay& entry, const engine::SkeletonEvent& e) {
        if (ReadyGoWindow* w = self.get()) w->AnimationState_Event(entry, e);
      });
      skeleton->AddCompleteListener([self](engine::SkeletonPlay&) {
        if (ReadyGoWindow* w = self.get()) w->AnimationComplete();
      });
      return;
    }
  } catch (const std::exception& e) {
    engine::LogError(std::string("ReadyGoWindow::OnOpen(): ") + e.what());
  }
  // Without the mascot's clip nothing would ever close the intro: it ends as if the clip had.
  AnimationComplete();
}

void ReadyGoWindow::AnimationState_Event(engine::SkeletonPlay& trackEntry, const engine::SkeletonEvent& e) {
  engine::LogMessage("ReadyGoWindow::AnimationState_Event(): " + trackEntry.clipName());
  if (e.name != "kaichang") return;
  engine::Image* icon = imgTarget.get();
  engine::Text* count = txtTarget.get();
  // The first "kaichang" event shows the icon and the count; each later one moves them 800 to the
  // right of where they are, so from x 88 the icon goes to 888.
  if (iCount == 0) {
    if (icon) icon->gameObject().SetActive(true);
    if (count) count->gameObject().SetActive(true);
  } else {
    for (engine::Transform* t : {icon ? &icon->transform() : nullptr, count ? &count->transform() : nullptr})
      if (t) engine::TweenLocalPositionX(*t, t->localPosition().x + 800, 0.3);
  }
  ++iCount;
}

void ReadyGoWindow::AnimationComplete() {
  engine::Handle<ReadyGoWindow> self(this);
  // Runs after the 0.2 second fade, during which the back key may have closed the window, hence
  // the checks for a lost window and for ended_. If the manager does not report the window there
  // is nothing to close, and EndIntro is called directly so that the board still opens.
  auto close = [self] {
    ReadyGoWindow* w = self.get();
    if (!w || w->ended_) return;
    if (UIManager::GetIsExits(*w))
      UIManager::CloseUIWindow(*w, true);
    else
      w->EndIntro();
  };
  if (engine::Image* mask = maskImage.get())
    engine::TweenAlpha(*mask, 0.f, 0.2).OnComplete(close);
  else
    close();
}

void ReadyGoWindow::EndIntro() {
  // The mascot goes before the ended_ check, so even a repeated call clears one that is left.
  if (engine::GameObject* role = roleObj.get()) role->engine().Destroy(*role);
  roleObj = nullptr;
  if (ended_) return;
  // Set before InitEnd, so that a call coming back here from within it stops at the check above.
  ended_ = true;
  if (CandyGameManage* loop = CandyGameManage::InstanceManage()) loop->InitEnd();
}

engine::Sequence ReadyGoWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

engine::Sequence ReadyGoWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

engine::Sequence ReadyGoWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // Closed by its clip's end or by the back key: either way the board opens now, once.
  EndIntro();
  if (animComplete) animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

// Covers a close that does not pass through ExitAnim; after ExitAnim it finds ended_ set and does
// not start the level twice.
void ReadyGoWindow::OnClose() { EndIntro(); }

void RegisterReadyGoTemplates(engine::Assets& assets) {
  templates::RegisterPlainWindow(assets, "ReadyGoWindow", UIType::Normal, [](engine::GameObject& obj) -> UIWindowBase& {
    return obj.AddComponent<ReadyGoWindow>();
  });
  // Copied out before the path is registered again, since the new builder starts from the plain
  // window.
  const engine::TemplateBuilder plain = *assets.FindTemplate("UI/ReadyGoWindow/ReadyGoWindow");
  assets.RegisterTemplate(
      "UI/ReadyGoWindow/ReadyGoWindow", [plain](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = plain(eng, parent);
        auto* window = obj.GetComponent<ReadyGoWindow>();
        engine::GameObject& mask = eng.CreateObject("Mask", &obj.transform());
        // First among the siblings, so the dark layer lies behind Content with its icon and count.
        mask.transform().SetSiblingIndex(0);
        engine::UIRect& maskRect = engine::RectOf(mask);
        maskRect.SetAnchors({0, 0}, {1, 1});
        maskRect.SetSizeDelta({0, 0});
        window->maskImage = &mask.AddComponent<engine::Image>();
        engine::Transform& content = *obj.transform().Find("Content");
        window->imgTarget =
            &templates::Panel(eng, content, "Img_Target", {0, 0}, {120, 120}).AddComponent<engine::Image>();
        window->txtTarget =
            templates::Label(eng, content, "Txt_Target", "", {0, 0}, {200, 60}).GetComponent<engine::Text>();
        return obj;
      });
  assets.RegisterTemplate(ReadyGoWindow::kRole,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& obj = eng.CreateObject("fx_role_kaichang", parent);
                            obj.AddComponent<engine::UISkeleton>(std::string{}, "kaichang", false);
                            return obj;
                          });
}
