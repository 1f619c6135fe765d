#include "game/meta/TreasureChestWindow.h"

void TreasureChestWindow::InitTreasureChest(int type, bool isADEndValue) {
  chestType = type;
  isADEnd = isADEndValue;
}
