#pragma once
// The bridge to the app's iOS layer.

#include "engine/Object.h"

class IOSManager : public engine::Component {
 public:
  static IOSManager* Instance();

  // Sends the player to the store's review page; the iOS layer has no such call yet.
  void GoToCommnet() {}

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
