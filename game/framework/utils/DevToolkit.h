#pragma once
// The developer panel of the advert layer's test switches. It edits three keys of the settings store: "testAd"
// (1 = advert test mode), "testAdmobBidding" (1 = test bidding) and "testDeviceHash" (the test device's id),
// which the advert start-up reads when its component is created; its clear button wipes the whole settings
// store and quits. A debug switch: compiled into developer builds only (-DMATCH3_DEV_TOOLS=ON). Nothing in
// the game opens it; a developer scene places it with BuildPanel.

#if MATCH3_DEV_TOOLS

#include <string_view>
#include <utility>

#include "engine/Object.h"
#include "game/framework/core/Singleton.h"

namespace engine {
class Button;
class InputField;
class Toggle;
}  // namespace engine

class DevToolkit : public ZVSingleton<DevToolkit> {
 public:
  static constexpr std::string_view kTestAdKey = "testAd";
  static constexpr std::string_view kTestAdmobBiddingKey = "testAdmobBidding";
  static constexpr std::string_view kTestDeviceHashKey = "testDeviceHash";

  // The panel's widgets, set with the panel.
  struct Widgets {
    engine::Handle<engine::Button> btnCommit;
    engine::Handle<engine::Button> btnClear;
    engine::Handle<engine::Toggle> tgForTest;
    engine::Handle<engine::Toggle> tgAdmobBidding;
    engine::Handle<engine::InputField> inputHash;
  };

  DevToolkit() = default;
  explicit DevToolkit(Widgets widgets) : widgets_(std::move(widgets)) {}

  // The panel object "DevToolkit" with its buttons, toggles, input field and this component.
  static DevToolkit& BuildPanel(engine::Transform* parent = nullptr);

  // Connects the buttons and shows the stored switches.
  void OnCreate() override;
  // Stores the toggles as 1 or 0 and the device id when one was typed, hides the panel, saves the store.
  void CommitData();
  // Deletes every key of the settings store, then quits the app.
  void ClearCache();

  const Widgets& widgets() const { return widgets_; }
  bool WantsUpdate() const override { return false; }

 private:
  Widgets widgets_;
};

#endif  // MATCH3_DEV_TOOLS
