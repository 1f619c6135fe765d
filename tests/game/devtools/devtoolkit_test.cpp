// The developer panel; built only into the developer-tools library, which this program links.

#include "game/framework/utils/DevToolkit.h"

#include <gtest/gtest.h>

#include "engine/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

class UtilsTest : public testsupport::EngineFixture {};

TEST_F(UtilsTest, DevToolkitEditsTheAdvertTestSwitches) {
  // The settings are filled before the panel is built, because its widgets take their first state
  // from them.
  engine::SettingsStore& settings = eng().settings();
  settings.SetInt("testAd", 1);
  settings.SetInt("testAdmobBidding", 2);  // only 1 turns a switch on
  settings.SetString("testDeviceHash", "device-1");

  DevToolkit& panel = DevToolkit::BuildPanel();
  EXPECT_EQ(DevToolkit::Instance(), &panel);
  EXPECT_TRUE(panel.widgets().tgForTest->isOn());
  // The stored 2 shows as off, while the 1 above shows as on.
  EXPECT_FALSE(panel.widgets().tgAdmobBidding->isOn());
  EXPECT_EQ(panel.widgets().inputHash->text(), "device-1");

  // An empty input keeps the stored device id.
  panel.widgets().tgForTest->SetIsOn(false);
  panel.widgets().tgAdmobBidding->SetIsOn(true);
  panel.widgets().inputHash->SetText("");
  panel.widgets().btnCommit->Press();
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(settings.GetInt("testAd", -1), 0);
  EXPECT_EQ(settings.GetInt("testAdmobBidding", -1), 1);
  EXPECT_EQ(settings.GetString("testDeviceHash", ""), "device-1");
  EXPECT_FALSE(panel.gameObject().activeSelf());

  // Saved: a restart reads the same switches.
  Restart();
  EXPECT_EQ(eng().settings().GetInt("testAdmobBidding", -1), 1);
  // A key without a widget on the panel, there to show that the clear button reaches beyond the
  // panel's own switches.
  eng().settings().SetString("analyticsCache", "x");

  DevToolkit& again = DevToolkit::BuildPanel();
  again.widgets().inputHash->SetText("device-2");
  again.widgets().btnCommit->Press();
  EXPECT_EQ(eng().settings().GetString("testDeviceHash", ""), "device-2");

  // The commit above hid the panel, so it is shown again before the next press.
  again.gameObject().SetActive(true);
  again.widgets().btnClear->Press();
  EXPECT_FALSE(eng().settings().HasKey("testAd"));
  EXPECT_FALSE(eng().settings().HasKey("analyticsCache"));
  EXPECT_TRUE(eng().app().quitRequested);
  // The second restart shows that the clearing was saved and did not just empty the settings in
  // memory.
  Restart();
  EXPECT_FALSE(eng().settings().HasKey("testDeviceHash"));
}

}  // namespace
