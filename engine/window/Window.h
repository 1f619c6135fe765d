#pragma once
// The window front end: an SDL2 window over one engine. It draws the engine's objects in the frame's Draw phase
// (engine/window/SceneDraw.h), turns SDL's events into the engine's input queue (engine/Input.h), plays what
// the audio sources play (engine/window/SoundOut.h) and steps the engine at the target rate.
//
// Input: the left mouse button and touches become the engine's mouse and fingers in drawable pixels with the
// origin at the bottom-left (SDL's y runs down; touch positions come normalised); the mouse events SDL makes
// from touches are dropped, so a touch is not read twice. A frame's motion is sent as one move. Escape is the
// back key; typed text and Backspace go to the focused input field. Focus and minimise reach the game as
// SendAppFocus and SendAppPause; closing the window asks the engine to quit.
//
// Application::screenWidth and screenHeight follow the drawable size in pixels.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Types.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class Engine;
class SceneDraw;
class SoundOut;

struct WindowOptions {
  std::string title = "match3";
  int width = 432, height = 768;  // window size in screen coordinates
  // Advance 1/60 s a frame instead of the real time since the last frame (tests, replays).
  bool fixedStep = false;
  // SDL's software renderer instead of the default one (tests read the picture back from it).
  bool softwareRenderer = false;
  bool hidden = false;
  std::string fontPath;  // empty: the build's font (DejaVu Sans)
  bool sound = true;
};

class Window {
 public:
  // The window over `engine`, or nothing (with the reason in `why`) when there is no display or SDL's video
  // cannot start.
  static std::unique_ptr<Window> Open(Engine& engine, WindowOptions options, std::string* why = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads the window's events into the engine; false once the window was closed.
  bool PumpEvents();
  // One frame: events, Engine::Step (real delta capped at 0.1 s, or 1/60 s with fixedStep), drawing and
  // presenting in the Draw phase, then a wait for the target frame rate.
  bool Frame();

  SceneDraw& draw() { return *draw_; }
  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool soundOn() const;
  int framesDrawn() const { return framesDrawn_; }

  // Called by the draw phase.
  void DrawNow();

 private:
  Window(Engine& engine, WindowOptions options);
  void Handle(const SDL_Event& e);
  void FlushMotion();
  void UpdateScreenSize();
  Vec2 MousePoint(int x, int y) const;
  int FingerIndex(long long fingerId, bool allocate);

  Engine& engine_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneDraw> draw_;
  std::unique_ptr<SoundOut> sound_;
  bool closed_ = false;
  bool mouseDown_ = false;
  std::optional<Vec2> pendingMouseMove_;
  std::map<int, Vec2> pendingFingerMoves_;
  std::map<long long, int> fingers_;
  std::chrono::steady_clock::time_point last_;
  bool haveLast_ = false;
  int framesDrawn_ = 0;
};

}  // namespace engine
