// A platform with no store: a developer build simulates the payment, a release build refuses it. Compiled in
// both variants.

#include <gtest/gtest.h>

#include "game/meta/ShopLoadingWindow.h"
#include "tests/game/sdk/PurchaseFixture.h"

namespace {

class NoStorePurchaseTest : public PurchaseFixture {};

TEST_F(NoStorePurchaseTest, APaymentWithNoStore) {
  BootOn(engine::PlatformKind::LinuxPlayer);
  android().Pay("match3.coins.2", ShopType::WindowShop);
  Frames(1);
#if MATCH3_DEV_TOOLS
  // The overlay for 2 s of game time, then a success signed by the store stand-in; no start line.
  EXPECT_TRUE(ShopLoadingWindow::IsOnTop());
  Seconds(1.9);
  EXPECT_EQ(Gold(), 0);
  Seconds(0.2);
  Frames(30);
  EXPECT_FALSE(IsOpen("ShopLoadingWindow"));
  EXPECT_EQ(Gold(), 5500);
  EXPECT_TRUE(IsOpen("PurchaseWindow"));
  EXPECT_EQ(Lines(),
            (std::vector<AliyunLog::PurchaseLine>{{"match3.coins.2", EMPurchaseState::paymentsuccessful, "4.99"}}));
#else
  EXPECT_TRUE(Logged("no store on this platform; the payment of match3.coins.2 is refused"));
  EXPECT_FALSE(IsOpen("ShopLoadingWindow"));
  Seconds(3);
  EXPECT_EQ(Gold(), 0);
  EXPECT_TRUE(Lines().empty());
#endif
  EXPECT_EQ(Count(core().Events(), "IAP_User_Potential"), 1);
}

}  // namespace
