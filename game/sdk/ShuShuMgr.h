/*
 * Declares a component that offers a static instance and asks for no updates.
 */
#pragma once
// The product-analytics manager.

#include "engine/Object.h"

class ShuShuMgr : public engine::Component {
 public:
  static ShuShuMgr* Instance();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
