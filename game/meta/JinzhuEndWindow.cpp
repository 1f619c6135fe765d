/*
 * Plays the piggy bank's break on a fresh pig at each opening, then flies the paid coins and
 * closes. OnOpen clones the pig, fires one burst and starts the clip; a clip event named "boom"
 * fires further bursts, and the clip's end leads to BreakEnded. ShowBreak has to set paidGold
 * before that end, or the flight uses the amount held before, which is 0 at first and means no
 * flight.
 */
#include "game/meta/JinzhuEndWindow.h"

#include "engine/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/gamedata/tables/DataAudio.h"
#include "game/map/LevelSceneFX.h"
#include "game/meta/JinzhuWindow.h"

void JinzhuEndWindow::OnOpen() {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(AudioKey::ui_buypig, AudioType::name));
  // A pig left over from an earlier opening goes first, or two would be on screen.
  if (jinzhuAnimation) engine().Destroy(jinzhuAnimation->gameObject());
  jinzhuAnimation = {};
  engine::GameObject* pig = jinzhuObj ? ClonePig(*jinzhuObj, kPigTemplate) : nullptr;
  if (pig) jinzhuAnimation = pig->GetComponent<engine::SkeletonAnimator>();
  // This first burst comes after the pig is stored, because Boom reads the burst's position from
  // jinzhuAnimation.
  Boom();
  engine::SkeletonAnimator* anim = jinzhuAnimation.get();
  // Without a model, a clone or an animator there is no clip whose end could close the window, so
  // the end is run directly.
  if (!anim) {
    BreakEnded();
    return;
  }
  // Both callbacks hold a handle, so an event that arrives after the window is gone finds null and
  // is ignored.
  engine::Handle<JinzhuEndWindow> self(*this);
  anim->Play("jinzhu_goumai", false)
      ->OnEvent([self](engine::SkeletonPlay&, const engine::SkeletonEvent& e) {
        if (JinzhuEndWindow* w = self.get(); w && e.name == "boom") w->Boom();
      })
      .OnComplete([self](engine::SkeletonPlay& play) {
        // The clip name is checked so that the end of another clip on this animator would not
        // close the window.
        if (JinzhuEndWindow* w = self.get(); w && play.clipName() == "jinzhu_goumai") w->BreakEnded();
      });
}

void JinzhuEndWindow::Boom() {
  engine::GameObject* model = jinzhuBoom.get();
  if (!model) return;
  engine::GameObject* boom = engine().Instantiate(kBoomTemplate, model->transform().parent());
  if (!boom) return;
  // With no pig the burst stays where its template put it.
  if (engine::SkeletonAnimator* pig = jinzhuAnimation.get())
    engine::RectOf(*boom).SetAnchoredPosition(engine::RectOf(pig->gameObject()).anchoredPosition());
  boom->SetActive(true);
  // Each burst is an object of its own with a life of 1.2 seconds, so a new one can start while
  // the last is still showing.
  engine().Destroy(*boom, kBoomSeconds);
}

void JinzhuEndWindow::BreakEnded() {
  // The coins are the player's already: the flight only shows them arrive.
  if (LevelSceneFX* fx = LevelSceneFX::Instance(); fx && paidGold > 0) fx->AddGold(paidGold, false, false);
  // Closes whether or not coins were flown: off the map, or with nothing paid, only the flight is
  // left out.
  OnClickClose();
}

// Removes the clone but keeps the hidden models, which the next opening needs.
void JinzhuEndWindow::OnClose() {
  if (jinzhuAnimation) engine().Destroy(jinzhuAnimation->gameObject());
  jinzhuAnimation = {};
}

// Reports completion before waiting, so the break is not held up by an entrance. The co_await has
// to stay: it is what makes the function a coroutine.
engine::Sequence JinzhuEndWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

engine::Sequence JinzhuEndWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

engine::Sequence JinzhuEndWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_await engine::EndOfFrame();
}

// The pig and burst templates have to be registered before a window is built, because its builder
// instantiates both and dereferences the results directly.
void RegisterJinzhuEndWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(JinzhuEndWindow::kPigTemplate,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& pig = eng.CreateObject("jinzhu", parent);
                            engine::RectOf(pig).SetSizeDelta({360, 360});
                            pig.AddComponent<engine::UISkeleton>("jinzhu");
                            return pig;
                          });
  assets.RegisterTemplate(JinzhuEndWindow::kBoomTemplate,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& boom = eng.CreateObject("jinzhuBoom", parent);
                            engine::RectOf(boom).SetSizeDelta({400, 400});
                            return boom;
                          });
  assets.RegisterTemplate(
      "UI/JinzhuEndWindow/JinzhuEndWindow", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("JinzhuEndWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        // Full screen and hit by the pointer: nothing below takes a tap during the break.
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
        JinzhuEndWindow& window = obj.AddComponent<JinzhuEndWindow>();
        window.m_UIType = UIType::Normal;
        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 620});
        // Pig and burst are created once as models and hidden. OnOpen clones from the pig, and
        // Boom places its copies under the burst's parent, so both have to live as long as the
        // window.
        engine::GameObject& pig = *eng.Instantiate(JinzhuEndWindow::kPigTemplate, &content.transform());
        pig.SetActive(false);
        engine::GameObject& boom = *eng.Instantiate(JinzhuEndWindow::kBoomTemplate, &content.transform());
        boom.SetActive(false);
        window.jinzhuObj = &pig;
        window.jinzhuBoom = &boom;
        window.m_uiRoot = &content;
        window.m_objectList = {&content};
        return obj;
      });
}
