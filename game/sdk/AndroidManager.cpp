#include "game/sdk/AndroidManager.h"

#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"

AndroidManager* AndroidManager::Instance() { return StaticInstance<AndroidManager>::Get(); }

void AndroidManager::OnCreate() { StaticInstance<AndroidManager>::Set(this); }

namespace {
struct FirebaseEvents {
  std::vector<std::string> names;
};
}  // namespace

void AndroidManager::SendFirebaseEventNormal(const std::string& eventName) {
  EngineLocal<FirebaseEvents>().names.push_back(eventName);
}

const std::vector<std::string>& AndroidManager::SentFirebaseEvents() { return EngineLocal<FirebaseEvents>().names; }
