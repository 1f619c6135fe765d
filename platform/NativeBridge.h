#pragma once
// Stand-in for the app's native layer on the phone (the Android activity and its package manager). The game
// runs as an Android device (see ARCHITECTURE.md), so the bridge exists while the app's platform is Android
// and is absent on every other platform. What it answers is simulated: the list of installed applications
// is whatever the device was given (SetInstalledPackages), empty by default, and a toast shows nothing but is
// recorded. One per engine.

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace platform {

// One entry of the package manager's list of installed applications.
struct ApplicationInfo {
  std::string packageName;
};

// The engine's Android player's current activity.
class Activity {
 public:
  // The Java method "showToast".
  void showToast(const std::string& text) { toasts_.push_back(text); }
  // Every toast asked for, in order.
  const std::vector<std::string>& toasts() const { return toasts_; }

 private:
  std::vector<std::string> toasts_;
};

class NativeBridge : public engine::EngineSystem {
 public:
  // The package manager's flag asking for each application's meta-data.
  static constexpr int GET_META_DATA = 0x80;

  explicit NativeBridge(engine::Engine& /*eng*/) {}
  // The current engine's bridge, or null when the app does not run on Android.
  static NativeBridge* Get();

  // The installed applications, in the package manager's order.
  std::vector<ApplicationInfo> GetInstalledApplications(int flags) const;
  // The player class's static current activity.
  Activity& currentActivity() { return activity_; }

  // --- simulation ---
  void SetInstalledPackages(std::vector<std::string> packageNames) { packages_ = std::move(packageNames); }

 private:
  std::vector<std::string> packages_;
  Activity activity_;
};

}  // namespace platform
