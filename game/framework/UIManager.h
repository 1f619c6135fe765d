#pragma once
// The window manager: opens and closes windows by class name on the UI root "UIManager".

#include "engine/Object.h"

class UIManager {
 public:
  // Load-time hook (and first step of every accessor): finds or creates the UI root from "UI/UIManager" and
  // keeps it across scene changes. Runs once.
  static void Init();
  // The UI root object.
  static engine::GameObject* UIManagerGo();
};
