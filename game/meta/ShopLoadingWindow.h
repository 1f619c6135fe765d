#pragma once
// The in-progress overlay on the TopBar layer: a spinner that blocks the screen while a purchase (or a
// database request) is under way. Callers close it only when it is the top window of its layer.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

class ShopLoadingWindow : public UIWindowBase {
 public:
  static constexpr float kStepDegrees = -30;
  static constexpr double kStepSeconds = 0.1;

  engine::Handle<engine::GameObject> loading;  // the spinner

  // The spinner starts from rotation 0 and turns clockwise, 30 degrees per 0.1 s, while the overlay is open.
  void OnOpen() override;
  // Opens the overlay; when it is already the top of its layer, its spinner restarts instead, so that one
  // close always takes it away (a second overlay would stay, blocking the screen).
  static void OpenOrRestart();
  // Whether the top window of the TopBar layer is this overlay.
  static bool IsOnTop();
  // Closes it (with its exit animation) when it is the top window of the TopBar layer.
  static void CloseIfOnTop();
};

// Registers the window's template "UI/ShopLoadingWindow/ShopLoadingWindow".
void RegisterShopLoadingWindowTemplate(engine::Assets& assets);
