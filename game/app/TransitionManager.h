#pragma once
// The scene-change cover: a full-screen overlay kept across scenes, made from the template
// "Manager/TransitionManager" that the manager-creator list instantiates before the first scene loads.
//
// A change (GameEntry::ChangeScene) fades the cover in over the current scene, empties the board and loads the
// loading scene; the loading scene tears down what must not cross scenes and calls LoadSceneOut, which loads
// the target and fades the cover out over it. Fades count game time, so they stand still at time scale 0.
//
// One change at a time. While the cover fades in, and until the loading scene has taken over, a further change
// only replaces the target (ApplicationManager::SceneName). Once the fade-out has begun the target is being
// loaded, so a further change is dropped whole (see GameEntry::ChangeScene).

#include <memory>
#include <string>

#include "engine/AnimationCurve.h"
#include "engine/Assets.h"
#include "engine/Sequence.h"
#include "engine/Types.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/framework/core/Singleton.h"

class TransitionManager : public SingletonMonoBehaviour<TransitionManager> {
 public:
  static constexpr std::string_view kTemplatePath = "Manager/TransitionManager";
  static constexpr std::string_view kLoadingPicturePath = "LoadingScene/loading_img_";
  static constexpr int kLoadingPictureCount = 6;
  // The picture appears a little after the cover and is gone a little before it.
  static constexpr float kLogoAlphaLag = 0.15f;
  // The fade-out waits this long over the freshly loaded target before it starts.
  static constexpr double kOutDelay = 0.1;

  // --- authored settings (template values; these are the defaults) ---
  float m_defaultTransDuration = 0.03f;
  engine::AnimationCurve m_animCurve;  // the straight line from (0, 0) to (1, 1)
  engine::Color m_defaultEffectColor = engine::Color::White();
  // Carried by the component; no fade uses them.
  float m_defaultFlashDuration = 0.02f;
  float m_defaultFlashWhiteDuration = 0.02f;
  engine::Color m_defaultFlashColor = engine::Color::White();

  // --- state ---
  bool m_isTransition = false;  // a fade is running
  engine::Handle<engine::Canvas> m_baseCanvas;
  engine::Handle<engine::CanvasScaler> m_baseCanvasScaler;
  std::shared_ptr<engine::Sprite> m_transitionSprite;  // 32 x 32 white, "TransitionSpeite"
  engine::Handle<engine::Image> m_transImage;          // the cover, "Transition Image"
  engine::Handle<engine::Image> m_transLogoImage;      // the loading picture, "Transition Image Logo"

  // Gives the cover the sprite and fades it in; at the end the scene is loaded (asked for; it takes effect at
  // the frame's scene-load step). Ends at once, loading nothing, while a change runs.
  void LoadSceneIn(const std::string& sceneName, std::shared_ptr<engine::Sprite> sprite);
  // Loads the scene and fades the cover out over it. Ends at once while a fade runs.
  void LoadSceneOut(const std::string& sceneName);
  // The fade-out half over the current scene, lasting 0.03 s. Nothing calls it.
  void InScene(std::shared_ptr<engine::Sprite> sprite);

  // The mirror image, running from the end value back to the start value: every key's time t becomes 1 - t,
  // its in and out tangents are negated (and trade places); values stay.
  static engine::AnimationCurve FlipCurve(const engine::AnimationCurve& curve);

  // Colours the cover and the picture for the fade value v: the cover's alpha is v, the picture takes the
  // cover's colour with alpha max(v - 0.15, 0).
  void SetFadeColor(float v);

  // From the start of the fade-in until the loading scene begins the fade-out.
  bool isChangeStarted() const { return fadingIn_ || awaitingOut_; }
  // From the start of the load-and-fade-out until its end.
  bool isFadingOut() const { return fadingOut_; }

  // Overlay set-up: the canvas, the cover, the picture and the white sprite.
  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Sequence FadeIn(std::string sceneName, float duration, engine::Color color);
  engine::Sequence LoadAndFadeOut(std::string sceneName, float duration);
  engine::Sequence Reveal(float duration);
  // Runs the fade from opaque towards transparent: the mirrored curve over `duration` of game time.
  engine::Sequence FadeOutSteps(float duration);
  void SetFills(float fill);

  bool fadingIn_ = false;
  bool awaitingOut_ = false;  // the fade-in has asked for the loading scene, which has not taken over yet
  std::string awaitedScene_;
  bool fadingOut_ = false;
};

// Registers the template "Manager/TransitionManager": one kept object carrying the component.
void RegisterTransitionManagerTemplate(engine::Assets& assets);
