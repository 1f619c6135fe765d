#pragma once
// The bridge to the app's Android layer.

#include <string>
#include <vector>

#include "engine/Object.h"

class AndroidManager : public engine::Component {
 public:
  static AndroidManager* Instance();

  // A store-analytics event. Until the store bridge sends them, the names are kept in order.
  static void SendFirebaseEventNormal(const std::string& eventName);
  static const std::vector<std::string>& SentFirebaseEvents();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
