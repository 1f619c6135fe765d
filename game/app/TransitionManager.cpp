/*
 * Runs the cover that hides a scene change. FadeIn raises it, empties the board and asks for the
 * loading scene; LoadAndFadeOut then loads the target and lowers the cover through FadeOutSteps,
 * while Reveal does the lowering alone. The sequences share the two images and a few flags:
 * m_isTransition is true while one of them is at work, and fadingIn_ and awaitingOut_ together
 * bridge the time until the loading scene takes over. Each of the three tests these flags first
 * and ends at once when another change has the cover.
 */
#include "game/app/TransitionManager.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/UIRect.h"
#include "game/board/GameManage.h"

namespace {

constexpr float kRevealDuration = 0.03f;

}  // namespace

engine::AnimationCurve TransitionManager::FlipCurve(const engine::AnimationCurve& curve) {
  std::vector<engine::Keyframe> keys = curve.keys();
  for (engine::Keyframe& k : keys) {
    // Mirrored in time, the slope arriving at a key is the negated slope that left it, and the other way
    // round: only so does a key with different in and out slopes keep its shape.
    k.time = 1 - k.time;
    // The old in tangent is put aside because the next line overwrites it. A key at time 0.25 with
    // slopes 2 in and 0.5 out becomes one at 0.75 with -0.5 in and -2 out.
    const float in = k.inTangent;
    k.inTangent = -k.outTangent;
    k.outTangent = -in;
  }
  return engine::AnimationCurve(std::move(keys));
}

void TransitionManager::OnCreate() {
  isDontDestroy = true;
  SingletonMonoBehaviour<TransitionManager>::OnCreate();
  if (!IsAlive()) return;  // a second cover removed itself

  engine::GameObject& go = gameObject();
  engine::RectOf(go);
  // A canvas or scaler already on the object is reused and set up again; only a missing one is
  // added.
  engine::Canvas* canvas = go.GetComponent<engine::Canvas>();
  if (!canvas) canvas = &go.AddComponent<engine::Canvas>();
  // No pointer hit tester on this canvas: the cover never swallows a tap, even while it is shown.
  canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = 999;
  canvas->pixelPerfect = false;
  m_baseCanvas = canvas;
  engine::CanvasScaler* scaler = go.GetComponent<engine::CanvasScaler>();
  if (!scaler) scaler = &go.AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {720, 1280};
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Shrink;
  scaler->referencePixelsPerUnit = 100;
  m_baseCanvasScaler = scaler;

  // Another load that replaced the awaited loading scene must not leave every later change refused.
  engine::Handle<TransitionManager> self(this);
  // The handle makes the callback harmless once the component is gone. If FadeIn asked for scene A
  // and B loads instead, awaitingOut_ drops and changes are accepted again; when A itself loads,
  // the flag stays up until LoadAndFadeOut clears it.
  engine().AddSceneLoadedListener([self](const std::string& scene) {
    TransitionManager* t = self.get();
    if (t && t->awaitingOut_ && scene != t->awaitedScene_) t->awaitingOut_ = false;
  });

  engine::GameObject& cover = engine().CreateObject("Transition Image", &go.transform());
  cover.transform().SetLocalPosition({0, 0, 0});
  cover.transform().SetLocalRotationZ(0);
  cover.transform().SetLocalScale({1, 1, 1});
  engine::UIRect& coverRect = engine::RectOf(cover);
  coverRect.SetAnchors({0, 0}, {1, 1});
  coverRect.SetPivot({0.5f, 0.5f});
  coverRect.SetSizeDelta({0, 0});
  coverRect.SetAnchoredPosition({0, 0});
  engine::Image& coverImage = cover.AddComponent<engine::Image>();
  coverImage.SetColor(m_defaultEffectColor);
  // The logo created below is a child of this object, so it stays hidden with it until a fade
  // activates the cover.
  cover.SetActive(false);
  m_transImage = &coverImage;

  engine::GameObject& logo = engine().CreateObject("Transition Image Logo", &cover.transform());
  engine::UIRect& logoRect = engine::RectOf(logo);
  logoRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  logoRect.SetPivot({0.5f, 0.5f});
  logoRect.SetSizeDelta({720, 850});
  logo.transform().SetLocalPosition({0, 0, 0});
  logo.transform().SetLocalScale({1, 1, 1});
  engine::Image& logoImage = logo.AddComponent<engine::Image>();
  logoImage.SetColor(m_defaultEffectColor);
  m_transLogoImage = &logoImage;

  auto texture = std::make_shared<engine::Texture>();
  texture->Resize(32, 32);  // filled with white
  texture->Apply();
  texture->name = "TransitionSpeite";
  m_transitionSprite = engine::Sprite::Create(texture, engine::Rect{0, 0, 32, 32}, engine::Vec2{0, 0});
  m_transitionSprite->name = "TransitionSpeite";
  for (engine::Image* image : {&coverImage, &logoImage}) {
    image->SetSprite(m_transitionSprite);
    image->SetType(engine::Image::Type::Filled);
    image->SetFillAmount(1);
  }
}

void TransitionManager::SetFadeColor(float v) {
  engine::Image* cover = m_transImage.get();
  engine::Image* logo = m_transLogoImage.get();
  // With either image gone neither is recoloured, unlike SetFills, which treats each image on its
  // own.
  if (!cover || !logo) return;
  engine::Color c = cover->color();
  c.a = v;
  cover->SetColor(c);
  // The clamp keeps the alpha from going negative early in the fade: v = 0.1 gives 0, v = 0.5
  // gives 0.35.
  c.a = std::max(v - kLogoAlphaLag, 0.0f);
  logo->SetColor(c);
}

void TransitionManager::SetFills(float fill) {
  if (engine::Image* cover = m_transImage.get()) cover->SetFillAmount(fill);
  if (engine::Image* logo = m_transLogoImage.get()) logo->SetFillAmount(fill);
}

void TransitionManager::LoadSceneIn(const std::string& sceneName, std::shared_ptr<engine::Sprite> sprite) {
  if (engine::Image* cover = m_transImage.get()) cover->SetSprite(std::move(sprite));
  engine::StartSequence(*this, FadeIn(sceneName, m_defaultTransDuration, m_defaultEffectColor));
}

void TransitionManager::LoadSceneOut(const std::string& sceneName) {
  engine::StartSequence(*this, LoadAndFadeOut(sceneName, m_defaultTransDuration));
}

void TransitionManager::InScene(std::shared_ptr<engine::Sprite> sprite) {
  if (engine::Image* cover = m_transImage.get()) cover->SetSprite(std::move(sprite));
  engine::StartSequence(*this, Reveal(kRevealDuration));
}

// The name is taken by value, because the sequence goes on over later frames when the caller's
// string may no longer exist.
engine::Sequence TransitionManager::FadeIn(std::string sceneName, float duration, engine::Color color) {
  // A change is running: the newer target is already in ApplicationManager::SceneName.
  if (m_isTransition || isChangeStarted()) co_return;
  engine::Engine& eng = engine();

  // The upper bound is left out of the draw, so the + 1 keeps the last picture in it: Range(1, 7)
  // gives 1 to 6.
  const int n = eng.random().Range(1, kLoadingPictureCount + 1);
  std::shared_ptr<engine::Sprite> picture =
      eng.assets().LoadSprite(std::string(kLoadingPicturePath) + std::to_string(n));
  if (engine::Image* logo = m_transLogoImage.get()) {
    logo->SetSprite(picture);
    // Without a picture there is no native size to take, and the logo keeps the size it has.
    if (picture) logo->SetNativeSize();
  }

  // Raised before the first wait, so from here on a second FadeIn, a Reveal or a LoadAndFadeOut
  // ends at once.
  m_isTransition = true;
  fadingIn_ = true;
  color.a = 0;
  if (engine::Image* cover = m_transImage.get()) {
    cover->gameObject().SetActive(true);
    cover->SetColor(color);
  }
  if (engine::Image* logo = m_transLogoImage.get()) {
    logo->gameObject().SetActive(true);
    logo->SetColor(color);
  }
  // An earlier fade-out leaves the fills at 0, which would keep the cover unseen at any alpha.
  SetFills(1);

  const double t0 = eng.clock().time();
  for (;;) {
    const double elapsed = eng.clock().time() - t0;
    // A duration of 0 leaves the loop here, before the division below. With 0.03, an elapsed time
    // of 0.015 evaluates the curve at 0.5.
    if (!(elapsed < duration)) break;
    SetFadeColor(m_animCurve.Evaluate(static_cast<float>(elapsed / duration)));
    co_await engine::NextFrame();
  }

  // The board is emptied only after the fade loop and before the next scene is asked for. With no
  // board present the change simply goes on.
  if (GameManage* board = GameManage::Instance()) {
    // A failing board must not leave the cover up and every later change refused.
    try {
      board->ExitGame();
    } catch (const std::exception& e) {
      engine::LogError(std::string("TransitionManager: GameManage::ExitGame failed: ") + e.what());
    }
  }
  eng.LoadScene(sceneName);
  // No wait stands between these four lines, so isChangeStarted() stays true as fadingIn_ hands
  // over to awaitingOut_. The load takes effect only later in the frame, so the scene-loaded
  // listener already finds the awaited name.
  m_isTransition = false;
  fadingIn_ = false;
  awaitingOut_ = true;
  awaitedScene_ = sceneName;
}

engine::Sequence TransitionManager::LoadAndFadeOut(std::string sceneName, float duration) {
  // Only a running fade is refused. awaitingOut_ is not tested, since it is normally true here:
  // this call is the second half of the change that FadeIn began.
  if (m_isTransition) co_return;
  awaitingOut_ = false;
  SetFills(1);
  m_isTransition = true;
  fadingOut_ = true;
  engine().LoadScene(sceneName);
  co_await engine::WaitForSeconds(kOutDelay);
  co_await FadeOutSteps(duration);
  // Fill 0 is what hides the cover after the fade; its object stays active.
  SetFills(0);
  m_isTransition = false;
  fadingOut_ = false;
}

engine::Sequence TransitionManager::Reveal(float duration) {
  // Stricter than LoadAndFadeOut: while the loading scene is still awaited the cover belongs to
  // that change, and a reveal would take it away. fadingOut_ stays false throughout, as no target
  // is being loaded.
  if (m_isTransition || isChangeStarted()) co_return;
  m_isTransition = true;
  if (engine::Image* cover = m_transImage.get()) cover->gameObject().SetActive(true);
  SetFills(1);
  co_await FadeOutSteps(duration);
  SetFills(0);
  m_isTransition = false;
}

engine::Sequence TransitionManager::FadeOutSteps(float duration) {
  // The mirrored curve runs from the end value back to the start value; m_animCurve itself is left as
  // authored, so a stopped fade cannot leave it reversed.
  const engine::AnimationCurve mirrored = FlipCurve(m_animCurve);
  engine::Engine& eng = engine();
  const double t0 = eng.clock().time();
  for (;;) {
    const double elapsed = eng.clock().time() - t0;
    if (!(elapsed < duration)) break;
    // With the straight default line, a quarter of the way gives 0.75, so the cover has alpha 0.75
    // and the logo 0.6.
    SetFadeColor(mirrored.Evaluate(static_cast<float>(elapsed / duration)));
    co_await engine::NextFrame();
  }
}

// The template holds just the component; canvas, cover and logo are added by OnCreate, so a change
// to the overlay belongs there.
void RegisterTransitionManagerTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(std::string(TransitionManager::kTemplatePath),
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& obj = eng.CreateObject("TransitionManager", parent);
                            obj.AddComponent<TransitionManager>();
                            return obj;
                          });
}
