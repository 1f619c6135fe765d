/*
 * Builds the SDK objects through one template, which makes a named object, keeps it across scene
 * changes and attaches one component.
 */
#include "game/sdk/SDKManager.h"

#include <string>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AndroidManager.h"
#include "game/sdk/IOSManager.h"
#include "game/sdk/NotifyManager.h"
#include "game/sdk/ShuShuMgr.h"

namespace {

template <class T>
void Create(const std::string& name) {
  engine::GameObject& obj = engine::Current().CreateObject(name);
  obj.SetKeptAcrossScenes();
  obj.AddComponent<T>();
}

}  // namespace

void SDKManager::Init() {
  Create<AndroidManager>("AndroidManager");
  // The native side addresses its messages to this object by name, so the string must stay exact.
  Create<IOSManager>("IOSManager");
  Create<AdsSdkMgr>("AdsSdkMgr");
  Create<ShuShuMgr>("ShuShuMgr");
  Create<NotifyManager>("NotifyManager");
  Create<SDKManager>("SDKManager");
}
