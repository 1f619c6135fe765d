#pragma once
// Stand-in for the phone's local-notification service. It keeps the scheduled notifications in the file
// "LocalNotifications.json" of the app's private folder (written atomically on every change), so they
// survive a restart of the app and can be read by tests and the desktop build. Nothing is shown: a
// notification is "delivered" once its due time has passed (Due). A delay is taken as given, a negative one
// included (the notification is due at once). A tap on a notification is simulated by OpenByNotification,
// and the data it carried is then reported by LastOpenedNotificationData until the next one.
// One per engine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Types.h"

namespace platform {

struct LocalNotification {
  int id = 0;  // given by Schedule
  std::string title;
  std::string text;
  double delaySeconds = 0;     // as asked for, negative included
  int64_t scheduledAtUtc = 0;  // Unix seconds (UTC) when it was scheduled
  std::string smallIcon;
  std::string largeIcon;
  engine::Color color = engine::Color::White();  // the small icon's tint
  bool silent = false;
  bool repeats = false;
  std::string data;  // handed back when the app is opened through the notification

  // Unix seconds (UTC) at which it is due.
  double DueAtUtc() const { return static_cast<double>(scheduledAtUtc) + delaySeconds; }
};

class LocalNotifications : public engine::EngineSystem {
 public:
  static constexpr const char* kFileName = "LocalNotifications.json";

  explicit LocalNotifications(engine::Engine& eng);
  // The current engine's service.
  static LocalNotifications& Get() { return engine::Current().System<LocalNotifications>(); }

  // Schedules a notification; answers its id.
  int Schedule(LocalNotification notification);
  void CancelAll();
  void Cancel(int id);

  // Every scheduled notification, in scheduling order.
  const std::vector<LocalNotification>& Scheduled() const { return scheduled_; }
  // Those whose due time has passed at the wall clock's now.
  std::vector<LocalNotification> Due() const;

  // --- simulation: the player taps a notification and the app comes to the front ---
  // False when no notification has that id.
  bool OpenByNotification(int id);
  // The data of the notification that opened the app most recently, if any.
  std::optional<std::string> LastOpenedNotificationData() const { return openedData_; }
  void ClearOpenedNotification() { openedData_.reset(); }

  const std::filesystem::path& file() const { return file_; }

 private:
  void Load();
  void Persist();

  engine::Engine& engine_;
  std::filesystem::path file_;
  std::vector<LocalNotification> scheduled_;
  int nextId_ = 1;
  std::optional<std::string> openedData_;
};

}  // namespace platform
