#pragma once
// A list of handlers that a widget calls: a button's click handlers, a toggle's or a slider's value change.
// Handlers run in the order they were added. AddListener answers an id that removes exactly that handler;
// a handler removed while the list runs is not called afterwards, one added while it runs waits for the
// next call. An exception in a handler leaves the call and reaches the caller (the event system catches and
// logs it at its own boundary).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class WidgetEvent {
 public:
  using Handler = std::function<void(Args...)>;

  int AddListener(Handler h) {
    entries_.push_back(std::make_shared<Entry>(Entry{nextId_, std::move(h), true}));
    return nextId_++;
  }
  // False when no handler has that id.
  bool RemoveListener(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->live = false;
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e->live = false;
    entries_.clear();
  }
  size_t ListenerCount() const { return entries_.size(); }

  void Invoke(Args... args) const {
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (e->live) e->handler(args...);
  }

 private:
  struct Entry {
    int id;
    Handler handler;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  int nextId_ = 1;
};

}  // namespace engine
