/*
 * Hands out the current engine's NativeBridge on Android and null elsewhere, and builds the
 * application list anew from the stored package names on each call, ignoring the flags.
 */
#include "platform/NativeBridge.h"

#include "engine/Application.h"
#include "engine/Current.h"

namespace platform {

NativeBridge* NativeBridge::Get() {
  engine::Engine& eng = engine::Current();
  if (eng.app().platform != engine::PlatformKind::Android) return nullptr;
  return &eng.System<NativeBridge>();
}

std::vector<ApplicationInfo> NativeBridge::GetInstalledApplications(int /*flags*/) const {
  std::vector<ApplicationInfo> apps;
  apps.reserve(packages_.size());
  for (const std::string& name : packages_) apps.push_back({name});
  return apps;
}

}  // namespace platform
