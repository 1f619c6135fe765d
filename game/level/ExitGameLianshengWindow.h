#pragma once
// The quit window that warns of the lost win streak. Until its quit path comes it only opens (and reports
// that it did).

#include "game/framework/ui/UIWindowBase.h"

class ExitGameLianshengWindow : public UIWindowBase {
 public:
  void OnOpen() override;
};
