#pragma once
// The realtime-database client.

#include "engine/Object.h"

class DBManager : public engine::Component {
 public:
  static DBManager* Instance();

  // Load-time hook: the kept object "[DBManager]" with the component.
  static void Init();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
