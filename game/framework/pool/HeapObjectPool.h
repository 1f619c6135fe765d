#pragma once
// Reuse of small heap objects (the UI input registrations): one stack of returned objects per class, kept in
// the current engine. GetObject hands out a returned object before it makes a new one.

#include <memory>
#include <vector>

#include "game/framework/core/EngineLocal.h"

template <class T>
class HeapObjectPool {
 public:
  static std::shared_ptr<T> GetObject() {
    auto& stack = Stack();
    if (stack.empty()) return std::make_shared<T>();
    std::shared_ptr<T> obj = std::move(stack.back());
    stack.pop_back();
    return obj;
  }

  static void PutObject(std::shared_ptr<T> obj) {
    if (obj) Stack().push_back(std::move(obj));
  }

  static size_t FreeCount() { return Stack().size(); }

 private:
  struct State {
    std::vector<std::shared_ptr<T>> stack;
  };
  static std::vector<std::shared_ptr<T>>& Stack() { return EngineLocal<State>().stack; }
};
