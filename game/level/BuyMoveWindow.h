#pragma once
// The out-of-moves offer. Until its purchase and fail paths come it only opens (and reports that it did).

#include "game/framework/ui/UIWindowBase.h"

class BuyMoveWindow : public UIWindowBase {
 public:
  void OnOpen() override;
};
