#pragma once
// The local reminders that invite the player back. Whenever the player leaves the app (pause, or the
// component going away as the app quits) it schedules four reminders, due 2, 4, 7 and 14 days after the
// start of the visit just ended; whenever the player comes back it cancels them all. It lives on the kept
// object "NotifyManager" that SDKManager::Init creates. The reminders go through the phone's local-notification
// service, which exists on Android.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Types.h"

namespace platform {
class LocalNotifications;
}

class NotifyManager : public engine::Component {
 public:
  // Delays of the four reminders from the start of the visit, in seconds.
  static constexpr std::array<int64_t, 4> kReminderDelays{172800, 345600, 604800, 1209600};
  // The two sets of texts; reminder k takes text k of one of them.
  static const std::array<std::string_view, 4> kMessages1;
  static const std::array<std::string_view, 4> kMessages2;
  // The look of every reminder.
  static constexpr std::string_view kSmallIcon = "icon_heart";
  static constexpr std::string_view kLargeIcon = "icon_app";
  static constexpr engine::Color kSmallIconColor{0.0f, 0.5f, 0.0f, 1.0f};

  NotifyManager();

  static NotifyManager* Instance();

  // The delays of the four reminders left at the wall clock's now: each delay minus the seconds since
  // inTime (both rounded to whole seconds); negative once the visit has lasted longer than the delay.
  std::vector<double> GetMessageTime() const;
  // Schedules the reminders with these delays, once per absence (IsExit); each reminder draws its own set.
  void AddMessage(const std::vector<double>& delays);
  // Sends one reminder with the delay, the app's product name as title, the message and the look above.
  // The repeat flag is not used: reminders never repeat.
  void NotificationMessage(std::string_view message, double delaySeconds, bool repeat);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnAppPause(bool paused) override;
  bool WantsUpdate() const override { return false; }

  // Start of the current visit: UTC ticks (100 ns) since 1970-01-01.
  int64_t inTime = 0;
  std::vector<std::string> messageList1;
  std::vector<std::string> messageList2;
  // Reminders for the current absence have been scheduled.
  bool IsExit = false;

 private:
  // The notification service, null where the app has none (anything but Android).
  platform::LocalNotifications* Service() const;
  void CancelAll();
  void ReportOpenedByNotification() const;
};
