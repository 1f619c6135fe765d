#pragma once
// The four singleton bases. Each keeps its instance per concrete type T, in the current engine (see
// EngineLocal.h): a new engine starts without instances.
//
//   Singleton<T>              plain object, built on first use of Instance; a second construction throws.
//   SingletonMonoBehaviour<T> scene component found among the live components; a later duplicate removes
//                             itself; kept across scenes when isDontDestroy is set.
//   DDOLSingleton<T>          component added on first use to the kept object "DDOLGameObject".
//   ZVSingleton<T>            component found, or created on "(singleton) <type>"; none after its destruction.

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeName.h"
#include "game/framework/core/EngineLocal.h"

class SingletonException : public std::exception {
 public:
  explicit SingletonException(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// --- Singleton<T> ---

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // Builds T on first use, runs its Init once, then stores it. When Init throws nothing is stored, so the
  // next use tries again. An Init that reaches Instance of its own type gets a SingletonException (the
  // instance is not there yet).
  static T& Instance();

  // Whether the instance exists (without building it).
  static bool HasInstance();

  // The one-time set-up of the subclass.
  virtual void Init() {}

 protected:
  Singleton() {
    if (EngineLocal<State>().instance)
      throw SingletonException("This " + engine::TypeName<T>() + " Singleton Instance is not null !!!");
  }

 private:
  struct State {
    std::unique_ptr<T> instance;
    bool building = false;
  };
};

// Defined out of the class so that a header can declare an instantiation extern (the configuration tables
// compile theirs once, in their own .cpp files).
template <class T>
T& Singleton<T>::Instance() {
  State& s = EngineLocal<State>();
  if (!s.instance) {
    if (s.building)
      throw SingletonException("This " + engine::TypeName<T>() +
                               " Singleton Instance is used by its own Init before it exists !!!");
    s.building = true;
    struct Done {
      State& s;
      ~Done() { s.building = false; }
    } done{s};
    auto made = std::make_unique<T>();
    static_cast<Singleton&>(*made).Init();
    s.instance = std::move(made);
  }
  return *s.instance;
}

template <class T>
bool Singleton<T>::HasInstance() {
  return static_cast<bool>(EngineLocal<State>().instance);
}

// --- SingletonMonoBehaviour<T> ---

template <class T>
class SingletonMonoBehaviour : public engine::Component {
 public:
  // The stored component, or the first live one of type T (logged when there is none).
  static T* Instance() {
    State& s = EngineLocal<State>();
    if (!s.instance) {
      s.instance = engine::Current().FindObjectOfType<T>();
      if (!s.instance) engine::LogError(engine::TypeName<T>() + "is nothing");
    }
    return s.instance.get();
  }

  // Keep the object across scene changes; set it before the base's creation step runs.
  bool isDontDestroy = false;

 protected:
  // The creation step; subclasses that override OnCreate call it.
  void OnCreate() override {
    if (CheckInstance() && isDontDestroy) gameObject().SetKeptAcrossScenes();
  }

  // True when this is the component Instance returns; otherwise this component removes itself.
  bool CheckInstance() {
    if (Instance() == static_cast<T*>(this)) return true;
    gameObject().RemoveComponent(*this);
    return false;
  }

 private:
  struct State {
    engine::Handle<T> instance;
  };
};

// --- DDOLSingleton<T> ---

template <class T>
class DDOLSingleton : public engine::Component {
 public:
  static T& Instance() {
    State& s = EngineLocal<State>();
    if (!s.instance) {
      engine::Engine& eng = engine::Current();
      engine::GameObject* holder = eng.Find("DDOLGameObject");
      if (!holder) {
        holder = &eng.CreateObject("DDOLGameObject");
        holder->SetKeptAcrossScenes();
      }
      s.instance = &holder->AddComponent<T>();
    }
    return *s.instance;
  }

 protected:
  void OnAppQuit() override { EngineLocal<State>().instance.reset(); }

 private:
  struct State {
    engine::Handle<T> instance;
  };
};

// --- ZVSingleton<T> ---

template <class T>
class ZVSingleton : public engine::Component {
 public:
  // The component, found or created; nothing once a component of T was destroyed.
  static T* Instance() {
    State& s = EngineLocal<State>();
    const std::string type = engine::TypeName<T>();
    if (s.applicationIsQuitting) {
      engine::LogWarning("[ZVSingleton] Instance '" + type +
                         "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    // Recursive: creating the component runs its creation step, which may ask for Instance again.
    std::lock_guard lock(s.lock);
    if (!s.instance) {
      engine::Engine& eng = engine::Current();
      s.instance = eng.FindObjectOfType<T>();
      if (eng.CountObjectsOfType<T>() > 1) {
        engine::LogError(
            "[ZVSingleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning "
            "the scene might fix it.");
      } else if (!s.instance) {
        engine::GameObject& obj = eng.CreateObject("(singleton) " + type);
        obj.SetKeptAcrossScenes();
        T& made = obj.AddComponent<T>();
        if (!s.instance) s.instance = &made;
        engine::LogMessage("[ZVSingleton] An instance of " + type + " is needed in the scene, so '" + obj.name() +
                           "' was created and kept across scene changes.");
      } else {
        engine::LogMessage("[ZVSingleton] Using instance already created: " + s.instance->gameObject().name());
      }
    }
    return s.instance.get();
  }

 protected:
  // The destruction step; subclasses that override OnDestroy call it.
  void OnDestroy() override { EngineLocal<State>().applicationIsQuitting = true; }

 private:
  struct State {
    engine::Handle<T> instance;
    std::recursive_mutex lock;
    bool applicationIsQuitting = false;
  };
};
