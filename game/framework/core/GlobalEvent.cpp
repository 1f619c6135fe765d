/*
 * Keeps, per engine, a flat list of keys, each with its registrations in the order they were
 * added. Dispatch walks a copy of that list, so handlers may add or remove registrations meanwhile
 * without disturbing the walk; the change shows from the next dispatch on, nested ones included.
 * Serials tell registrations apart where their handles compare equal.
 */
#include "game/framework/core/GlobalEvent.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

#include "engine/Log.h"
#include "engine/TypeName.h"
#include "game/framework/core/EngineLocal.h"

namespace {

struct Registration {
  EventHandle handle;
  uint64_t serial = 0;
  // Set for a one-shot registration; true once it has been called (a nested dispatch may hold it too).
  std::shared_ptr<bool> fired;
};

struct KeyEntry {
  EventKey key;
  std::vector<Registration> list;
};

struct EventState {
  // Few keys are ever used: a flat list beats a map here.
  std::vector<KeyEntry> entries;
  uint64_t serial = 0;
};

EventState& State() { return EngineLocal<EventState>(); }

KeyEntry* Find(EventState& s, const EventKey& key) {
  for (auto& e : s.entries)
    if (e.key == key) return &e;
  return nullptr;
}

}  // namespace

uint64_t EventHandle::NextSerial() {
  // One counter serves the whole process, and engines may run on several threads, so it has to be
  // atomic.
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

void EventHandRegisterInfo::RemoveListener() const { GlobalEvent::RemoveEvent(m_EventKey, m_hande); }

void GlobalEvent::AddEvent(EventKey key, EventHandle handle, bool isUseOnce) {
  EventState& s = State();
  KeyEntry* e = Find(s, key);
  if (!e) {
    s.entries.push_back({key, {}});
    e = &s.entries.back();
  }
  e->list.push_back({std::move(handle), ++s.serial, isUseOnce ? std::make_shared<bool>(false) : nullptr});
}

void GlobalEvent::RemoveEvent(EventKey key, const EventHandle& handle) {
  EventState& s = State();
  KeyEntry* e = Find(s, key);
  if (!e) return;
  // Searches from the back: with A, B, A registered, the second A goes and the first keeps its
  // place.
  auto it = std::find_if(e->list.rbegin(), e->list.rend(), [&](const Registration& r) { return r.handle == handle; });
  // A reverse iterator's base lies one past its element: for index 2, it.base() is index 3, so the
  // iterator is advanced once to erase index 2.
  if (it != e->list.rend()) e->list.erase(std::next(it).base());
}

void GlobalEvent::DispatchEvent(EventKey key, const ObjectArray& args) {
  std::vector<Registration> snapshot;
  {
    EventState& s = State();
    KeyEntry* e = Find(s, key);
    if (!e || e->list.empty()) return;
    snapshot = e->list;
  }
  try {
    for (const Registration& r : snapshot) {
      if (r.fired) {
        // Removed before the call, so that a handler that throws or dispatches again runs only once.
        if (*r.fired) continue;
        *r.fired = true;
        // Looked up afresh, because an earlier handler may have added a key, which can move the
        // entries, or cleared them all.
        EventState& s = State();
        if (KeyEntry* e = Find(s, key))
          std::erase_if(e->list, [&](const Registration& x) { return x.serial == r.serial; });
      }
      r.handle(args);
    }
  } catch (const std::exception& ex) {
    engine::LogError(engine::DemangledName(typeid(ex)) + ": " + ex.what());
  } catch (...) {
    engine::LogError("unknown exception in an event handler");
  }
}

void GlobalEvent::RemoveAllEvent() { State().entries.clear(); }

int GlobalEvent::HandlerCount(EventKey key) {
  KeyEntry* e = Find(State(), key);
  return e ? static_cast<int>(e->list.size()) : 0;
}
