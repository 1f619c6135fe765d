#pragma once
// The window buttons a headless run can tap by name ("SigninWindow.OnClickSignin"): each entry names a
// window, the handler its button runs and where the button is. A window adds its buttons with one line each
// in WindowPresses.cpp.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

class UIWindowBase;

struct WindowPress {
  std::string_view window;
  std::string_view handler;
  // The button of the open window, or null when that window shows none now.
  engine::GameObject* (*button)(UIWindowBase& window);
  // Optional: the window is busy and its button will show (cards still flying); the press waits meanwhile.
  bool (*busy)(UIWindowBase& window) = nullptr;

  std::string Name() const { return std::string(window) + "." + std::string(handler); }
};

const std::vector<WindowPress>& WindowPresses();
// The entry of "Window.Handler", or null.
const WindowPress* FindWindowPress(std::string_view name);

enum class PressResult { Waiting, Tapped, NoButton };
// Taps the entry's button once its window is open, on top of its layer and not busy; Waiting until then.
PressResult TapWindowPress(const WindowPress& press);
