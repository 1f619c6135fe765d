/*
 * Shows the win streak as a three-step bar, either at rest or animating the step just reached.
 * OnOpen puts the window into its empty state, and InitWinning must come after it, since OnOpen
 * would wipe what InitWinning shows. For a new win the path runs from InitWinning through PlayStep
 * to CrownBurst and MakeLoop; for a plain look it goes straight to MakeLoop. The figures for both
 * come from kSteps, where step N is entry N - 1. OnClose stops the tweens and removes the glow.
 */
#include "game/meta/LianshengWindow.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataAudio.h"

namespace {

void PlaySound(AudioKey key) {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(key, AudioType::name));
}

}  // namespace

// Steps count from 1, and any value other than 1 or 2 gives the third crown. The result is null
// when the handle is empty, which callers check.
engine::Image* LianshengWindow::Crown(int step) {
  switch (step) {
    case 1:
      return winning1_crown.get();
    case 2:
      return winning2_crown.get();
    default:
      return winning3_crown.get();
  }
}

// The position is local to the bar, the marker's parent, so y uses the same scale as the Y values
// in kSteps. It also shows the marker that OnOpen hid.
void LianshengWindow::SetArrow(float y) {
  if (!winningArrow) return;
  winningArrow->SetActive(true);
  winningArrow->transform().SetLocalPosition({kArrowX, y, 0});
}

void LianshengWindow::OnOpen() {
  if (Liansheng_title) Liansheng_title->SetText(LanguageManager::GetTextByKey(LanguageENKey::Liansheng_title));
  if (Liansheng_info) Liansheng_info->SetText(LanguageManager::GetTextByKey(LanguageENKey::Liansheng_info));
  if (Liansheng_btn) Liansheng_btn->SetText(LanguageManager::GetTextByKey(LanguageENKey::Liansheng_btn));
  for (const auto* down : {&winning1_down, &winning2_down, &winning3_down})
    if (*down) (*down)->gameObject().SetActive(false);
  if (winningProgress) winningProgress->SetFillAmount(0);
  if (winningArrow) winningArrow->SetActive(false);
}

// The two modes treat long streaks differently: at rest a streak of 5 is shown as step 3, while
// the animated mode accepts only 1 to 3.
void LianshengWindow::InitWinning(bool isAdd) {
  ++initWinningCalls;
  this->isAdd = isAdd;
  const int streak = UserData::Instance().GetNowWinningStreak();
  if (!isAdd) {
    // Without a streak the window keeps the empty state from OnOpen.
    if (streak <= 0) return;
    const int step = std::min(streak, 3);
    const Step& s = kSteps[static_cast<size_t>(step - 1)];
    if (winningProgress) winningProgress->SetFillAmount(s.restFill);
    SetArrow(s.restY);
    MakeLoop(step);
    return;
  }
  PlaySound(AudioKey::ui_slider);
  // Outside 1 to 3 there is no entry in kSteps to animate, so only the sound plays.
  if (streak < 1 || streak > 3) return;
  const Step& s = kSteps[static_cast<size_t>(streak - 1)];
  // The animation starts where the previous step rests: step 2 starts with the bar at 0.15 and the
  // marker at -140, the rest values of step 1.
  if (winningProgress) winningProgress->SetFillAmount(s.startFill);
  SetArrow(s.startY);
  engine::StartSequence(*this, PlayStep(streak));
}

// Needs a step from 1 to 3, as the index into kSteps is not checked. After the 0.2 s delay the
// marker runs for 0.5 s; for step 3 it goes from 0 up to 180, back to 125 and settles at 130.
engine::Sequence LianshengWindow::PlayStep(int step) {
  co_await engine::WaitForSeconds(kStartDelay);
  const Step& s = kSteps[static_cast<size_t>(step - 1)];
  // The lambdas hold the raw image pointer, with the image as the tween's target; OnClose uses
  // that target to stop the tween.
  if (engine::Image* bar = winningProgress.get())
    engine::TweenFloat(
        engine::TweenTarget(*bar), [bar] { return bar->fillAmount(); }, [bar](float f) { bar->SetFillAmount(f); },
        s.restFill, 0.3);
  if (!winningArrow) co_return;
  engine::Transform& arrow = winningArrow->transform();
  engine::Handle<LianshengWindow> self(this);
  // The crown bursts when the marker reaches its highest point, together with the end of the bar's
  // fill, and not when the marker settles.
  engine::TweenLocalPositionY(arrow, s.overY, 0.3).OnComplete([self, step] {
    if (LianshengWindow* w = self.get()) w->CrownBurst(step);
  });
  // The delays chain the moves: 0.3 s is the length of the first one, and 0.4 s the end of this
  // one. A changed duration needs the later delays changed too.
  engine::TweenLocalPositionY(arrow, s.underY, 0.1).SetDelay(0.3);
  engine::TweenLocalPositionY(arrow, s.restY, 0.1).SetDelay(0.4);
}

void LianshengWindow::CrownBurst(int step) {
  engine::Image* crown = Crown(step);
  if (!crown) return;
  engine::Transform& t = crown->transform();
  // Five scalings back to back, each delay being the sum of the durations before it; they end at
  // 0.55 s with scale 1. The swings shrink from 1.3 and 0.8 to 1.1 and 0.92, so the bounce dies
  // down.
  engine::TweenScale(t, 1.3f, 0.2);
  engine::TweenScale(t, 0.8f, 0.1).SetDelay(0.2);
  engine::TweenScale(t, 1.1f, 0.1).SetDelay(0.3);
  engine::TweenScale(t, 0.92f, 0.1).SetDelay(0.4);
  engine::TweenScale(t, 1.0f, 0.05).SetDelay(0.5);
  MakeLoop(step);
  engine::GameObject& burst = GameObjectManager::CreateGameObject(kBurstTemplate, &crown->gameObject());
  burst.transform().SetLocalPosition({0, 0, 0});
  // The burst removes itself after kBurstSeconds, unlike the glow, which stays until OnClose.
  engine().Destroy(burst, kBurstSeconds);
  PlaySound(AudioKey::ui_taira);
}

// The handle keeps one glow, and OnClose destroys just that one, so an opening should make only
// one.
void LianshengWindow::MakeLoop(int step) {
  engine::Image* crown = Crown(step);
  if (!crown) return;
  engine::GameObject& loop = GameObjectManager::CreateGameObject(kLoopTemplate, &crown->gameObject());
  loop.transform().SetLocalPosition({0, 0, 0});
  fx_ui_liansheng_boomlizi_loop = &loop;
}

void LianshengWindow::OnClose() {
  // A step still animating would make its glow after the close.
  if (winningArrow) engine::KillTweens(engine::TweenTarget(winningArrow->transform()));
  if (winningProgress) engine::KillTweens(engine::TweenTarget(*winningProgress));
  for (int step = 1; step <= 3; ++step)
    if (engine::Image* crown = Crown(step)) {
      engine::KillTweens(engine::TweenTarget(crown->transform()));
      // A bounce cut short would leave the crown at an odd size for the next opening.
      crown->transform().SetLocalScale({1, 1, 1});
    }
  if (fx_ui_liansheng_boomlizi_loop) engine().Destroy(*fx_ui_liansheng_boomlizi_loop);
  fx_ui_liansheng_boomlizi_loop = {};
}

void RegisterLianshengWindowTemplate(engine::Assets& assets) {
  using engine::GameObject;
  using engine::Transform;
  assets.RegisterTemplate(
      "UI/LianshengWindow/LianshengWindow", [](engine::Engine& eng, Transform* parent) -> GameObject& {
        GameObject& obj = eng.CreateObject("LianshengWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        LianshengWindow& window = obj.AddComponent<LianshengWindow>();
        engine::Handle<LianshengWindow> self(window);
        GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 900});
        content.AddComponent<engine::Image>();
        auto text = [&](const char* name, engine::Vec2 pos, engine::Vec2 size, int font) {
          return templates::Label(eng, content.transform(), name, "", pos, size, font).GetComponent<engine::Text>();
        };
        window.Liansheng_title = text("Liansheng_title", {0, 390}, {560, 80}, 40);
        window.Liansheng_info = text("Liansheng_info", {0, -280}, {560, 120}, 28);
        // The bar runs upwards; the marker beside it moves with the fill.
        GameObject& bar = templates::Panel(eng, content.transform(), "winningProgress", {-60, 0}, {24, 360});
        engine::Image& fill = bar.AddComponent<engine::Image>();
        fill.SetSprite(eng.assets().LoadSprite("UI/LianshengWindow/bar_fill"));
        // The Filled type lets the fill amount decide how much of the bar is drawn.
        fill.SetType(engine::Image::Type::Filled);
        fill.SetFillMethod(engine::Image::FillMethod::Vertical);
        fill.SetFillOrigin(0);
        fill.raycastTarget = false;
        window.winningProgress = &fill;
        GameObject& arrow =
            templates::Panel(eng, bar.transform(), "winningArrow", {LianshengWindow::kArrowX, 0}, {32, 32});
        engine::Image& arrowImage = arrow.AddComponent<engine::Image>();
        arrowImage.SetSprite(eng.assets().LoadSprite("UI/LianshengWindow/arrow"));
        arrowImage.raycastTarget = false;
        window.winningArrow = &arrow;
        // The same heights as restY in kSteps, so the marker comes to rest level with its crown;
        // change both together.
        const std::array<float, 3> crownY = {-140, 0, 130};
        std::array<engine::Image*, 3> crowns{}, downs{};
        for (int step = 1; step <= 3; ++step) {
          const std::string n = std::to_string(step);
          const float y = crownY[static_cast<size_t>(step - 1)];
          GameObject& down = templates::Panel(eng, content.transform(), "winning" + n + "_down", {60, y}, {64, 64});
          downs[static_cast<size_t>(step - 1)] = &down.AddComponent<engine::Image>();
          downs[static_cast<size_t>(step - 1)]->SetSprite(eng.assets().LoadSprite("UI/LianshengWindow/crown_down"));
          GameObject& crown = templates::Panel(eng, content.transform(), "winning" + n + "_crown", {60, y}, {64, 64});
          crowns[static_cast<size_t>(step - 1)] = &crown.AddComponent<engine::Image>();
          crowns[static_cast<size_t>(step - 1)]->SetSprite(eng.assets().LoadSprite("UI/LianshengWindow/crown"));
          for (engine::Image* image : {downs[static_cast<size_t>(step - 1)], crowns[static_cast<size_t>(step - 1)]})
            image->raycastTarget = false;
        }
        window.winning1_crown = crowns[0];
        window.winning2_crown = crowns[1];
        window.winning3_crown = crowns[2];
        window.winning1_down = downs[0];
        window.winning2_down = downs[1];
        window.winning3_down = downs[2];
        GameObject& button =
            templates::Button(eng, content.transform(), "Btn_Close", "", {0, -380}, {300, 100}, [self] {
              if (LianshengWindow* w = self.get()) w->OnClickNull();
            });
        window.Liansheng_btn = button.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &bar, &arrow, &button};
        return obj;
      });
  for (const char* fx : {LianshengWindow::kLoopTemplate, LianshengWindow::kBurstTemplate}) {
    const std::string path(fx);
    // The object is named after the last part of the path, such as "fx_ui_liansheng_boomlizi". The
    // factory captures the name by value because it runs after this loop's locals are gone.
    const std::string name = path.substr(path.rfind('/') + 1);
    assets.RegisterTemplate(path, [name](engine::Engine& eng, Transform* parent) -> GameObject& {
      GameObject& effect = eng.CreateObject(name, parent);
      engine::RectOf(effect).SetSizeDelta({120, 120});
      return effect;
    });
  }
}
