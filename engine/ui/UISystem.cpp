/*
 * Drives the UI's two steps of a frame from OnPhase and holds canvases, event systems and changed
 * graphics as handles, so destroyed ones read as null and are skipped or dropped. Canvases are
 * refreshed before input is routed and again before meshes are rebuilt, so both steps work on
 * current placement. MarkDirty only queues a graphic; RebuildDirtyMeshes does the work for the
 * whole queue at once.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

UISystem::UISystem(Engine& engine) : engine_(engine) {
  // Created now so that it reads this frame's input before the event system routes it.
  engine_.System<Input>();
}

void UISystem::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Input) {
    RefreshCanvases();
    engine_.System<Input>().UpdateFrame();
    if (EventSystem* es = currentEventSystem()) es->Process();
  } else if (phase == FramePhase::LateSystems) {
    RefreshCanvases();
    RebuildDirtyMeshes();
  }
}

void UISystem::AddCanvas(Canvas& c) {
  Handle<Canvas> h(c);
  // A canvas added twice keeps its first place in the order.
  if (std::find(canvases_.begin(), canvases_.end(), h) == canvases_.end()) canvases_.push_back(h);
}

void UISystem::RemoveCanvas(Canvas& c) {
  Handle<Canvas> h(c);
  std::erase_if(canvases_, [&](const Handle<Canvas>& x) { return !x || x == h; });
}

std::vector<Canvas*> UISystem::Canvases() const {
  std::vector<Canvas*> out;
  Canvases(out);
  return out;
}

void UISystem::Canvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (auto& h : canvases_)
    if (Canvas* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
}

void UISystem::RefreshCanvases() {
  std::erase_if(canvases_, [](const Handle<Canvas>& x) { return !x; });
  // The vector is moved out so that a nested refresh would fill a list of its own instead of
  // clearing the one being walked.
  std::vector<Canvas*> list = std::move(refreshList_);
  Canvases(list);
  for (Canvas* c : list) engine_.Guard(c, "Canvas refresh", [&] { c->Refresh(); });
  refreshList_ = std::move(list);
}

void UISystem::AddEventSystem(EventSystem& es) {
  // Removing first moves an event system that is added again to the end, where
  // currentEventSystem() starts looking.
  RemoveEventSystem(es);
  eventSystems_.emplace_back(es);
}

void UISystem::RemoveEventSystem(EventSystem& es) {
  Handle<EventSystem> h(es);
  std::erase_if(eventSystems_, [&](const Handle<EventSystem>& x) { return !x || x == h; });
}

EventSystem* UISystem::currentEventSystem() const {
  for (auto it = eventSystems_.rbegin(); it != eventSystems_.rend(); ++it)
    if (EventSystem* es = it->get(); es && es->isActiveAndEnabled()) return es;
  return nullptr;
}

void UISystem::MarkDirty(Graphic& g) { dirty_.emplace_back(g); }

void UISystem::RebuildDirtyMeshes() {
  if (dirty_.empty()) return;
  // Graphics marked while this list is rebuilt land in the emptied queue and wait for the next
  // pass.
  auto list = std::move(dirty_);
  dirty_.clear();
  for (auto& h : list) {
    Graphic* g = h.get();
    if (!g) continue;
    g->queued_ = false;
    if (g->dirty_ && g->isActiveAndEnabled()) engine_.Guard(g, "mesh rebuild", [&] { g->RebuildMesh(); });
  }
}

}  // namespace engine
