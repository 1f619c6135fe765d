#pragma once
// The level's quit window. Until its quit path comes it only opens (and reports that it did).

#include "game/framework/ui/UIWindowBase.h"

class ExitGameWindow : public UIWindowBase {
 public:
  void OnOpen() override;
};
