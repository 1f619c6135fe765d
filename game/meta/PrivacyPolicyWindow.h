#pragma once
// The privacy notice, shown by the first scene until the player accepts it. Its close button accepts it
// (record "UserData"/"IsShowPrivacyPolic" = false) and lets the first scene go on; its other button opens the
// privacy-policy page, whose address is the setting "PrivacyPolicyURL".

#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class PrivacyPolicyWindow : public UIWindowBase {
 public:
  static constexpr std::string_view kRecordTable = "UserData";
  static constexpr std::string_view kRecordKey = "IsShowPrivacyPolic";
  static constexpr std::string_view kPolicyUrlSetting = "PrivacyPolicyURL";
  static constexpr std::string_view kDefaultPolicyUrl = "https://www.zovana.example/privacy-policy";

  // Whether the notice still waits for the player's acceptance (true when never stored, or unreadable).
  static bool IsShowPrivacyPolic();
  // The page address: the setting, or the default when it is not set.
  static std::string PolicyUrl();

  // Opens the privacy-policy page; the notice stays.
  void OnClickPrivacyPolicy();
  // Accepts: closes the window, stores the acceptance, and lets the first scene go on.
  void OnClickClose() override;
};

// Registers the window's template "UI/PrivacyPolicyWindow/PrivacyPolicyWindow".
void RegisterPrivacyPolicyWindowTemplate(engine::Assets& assets);
