#pragma once
// A small creation helper for UI items.

#include <string>

#include "engine/Object.h"

class UITools : public engine::Component {
 public:
  // An instance of the template `name`, named `name`, under parent (local scale 1) when one is given. Logs
  // an error and answers null when there is no such template.
  static engine::GameObject* CreateUiItem(const std::string& name, engine::GameObject* parent = nullptr);

  bool WantsUpdate() const override { return false; }
};
