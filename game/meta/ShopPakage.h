#pragma once
// A bundle row of the shop. Until the shop is built the row keeps what it was filled with.

#include <string>

#include "engine/Object.h"

class ShopPakage : public engine::Component {
 public:
  std::string rowName;  // the row of ConfigGameShop
  int shopType = 0;     // 1: the map's shop page
  bool isGameShopWindow = false;
  int initCalls = 0;
  bool adsTipHidden = false;

  // Fills the row from its ConfigGameShop row.
  void InitPakege(const std::string& name, int type, bool gameShopWindow) {
    rowName = name;
    shopType = type;
    isGameShopWindow = gameShopWindow;
    ++initCalls;
  }

  // Hides the row's no-adverts badge (adverts are removed).
  void HideAdsTip() { adsTipHidden = true; }

  bool WantsUpdate() const override { return false; }
};
