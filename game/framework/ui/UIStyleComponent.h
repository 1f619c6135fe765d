#pragma once
// A marker that templates put on styled UI elements; nothing reads its strings.

#include <string>

#include "engine/Object.h"

class UIStyleComponent : public engine::Component {
 public:
  std::string m_styleID;
  std::string m_languageID;

  bool WantsUpdate() const override { return false; }
};
