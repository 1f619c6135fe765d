#pragma once
// The settings pop-up of the map: the music and sound switches, the store page, the social-network connect or
// log-out, the support mail and the app's version. The store page's host and the support address are settings
// ("StoreWebURL", "SupportMail"), with defaults.

#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Text;
}  // namespace engine

class SettingWindow : public UIWindowBase {
 public:
  static constexpr std::string_view kStoreUrlSetting = "StoreWebURL";
  static constexpr std::string_view kDefaultStoreUrl = "https://store.zovana.example";
  static constexpr std::string_view kStorePath = "/store/apps/details?id=";
  static constexpr std::string_view kPackageId = "com.zovana.match3.puzzle.app";
  static constexpr std::string_view kSupportMailSetting = "SupportMail";
  static constexpr std::string_view kDefaultSupportMail = "support@zovana.example";

  // The "off" marks over the two switches.
  engine::Handle<engine::GameObject> MusicClose, SFXClose;
  engine::Handle<engine::Text> Setting_title, Setting_sound, Setting_music, Setting_rateus, Setting_Support;
  engine::Handle<engine::Text> Setting_Facebook, version;

  void OnOpen() override;
  void OnRefresh() override {}
  // Each mark shown exactly while its switch is off.
  void Refresh();
  void OnClickMusic();
  void OnClickSFX();
  // Opens the store page; stores nothing.
  void OnClickRateus();
  // Closes the window, then logs in, or logs out when logged in.
  void OnClickFacebook();
  void OnClickSupport();

  // The app's store page, the same on every platform.
  static std::string GetRateUsURL();
  // Form encoding of the UTF-8 text with every space as "%20".
  static std::string MyEscapeURL(std::string_view text);
  // The support mail's address: "mailto:<address>?subject=<subject>&body=<body>".
  static std::string SupportMailURL();
};

// Registers the window's template "UI/SettingWindow/SettingWindow".
void RegisterSettingWindowTemplate(engine::Assets& assets);
