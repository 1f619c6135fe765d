#pragma once
// The UI service: keeps the live canvases and event systems, and runs the UI's part of each frame.
//   Input phase - root canvases are placed for the screen, then the current event system routes this frame's
//                 pointer input (after the Input system has read it), so pointer handlers run before the
//                 first-frame and per-frame calls of components.
//   Late phase  - root canvases are placed again and the meshes of changed graphics are rebuilt.

#include <vector>

#include "engine/Engine.h"

namespace engine {

class Canvas;
class EventSystem;
class Graphic;

class UISystem : public EngineSystem {
 public:
  explicit UISystem(Engine& engine);
  void OnPhase(FramePhase phase) override;

  void AddCanvas(Canvas& c);
  void RemoveCanvas(Canvas& c);
  // Live, enabled canvases in the order they were enabled.
  std::vector<Canvas*> Canvases() const;
  // The same into `out` (cleared first): callers that ask every frame keep their vector.
  void Canvases(std::vector<Canvas*>& out) const;
  void RefreshCanvases();

  void AddEventSystem(EventSystem& es);
  void RemoveEventSystem(EventSystem& es);
  // The event system enabled last and still enabled, or null.
  EventSystem* currentEventSystem() const;

  void MarkDirty(Graphic& g);
  void RebuildDirtyMeshes();

 private:
  Engine& engine_;
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Handle<EventSystem>> eventSystems_;
  std::vector<Handle<Graphic>> dirty_;
  std::vector<Canvas*> refreshList_;  // kept between refreshes; taken out while a refresh walks it
};

}  // namespace engine
