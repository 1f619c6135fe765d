#pragma once
// Stand-in for the phone's local-notification service. It keeps the scheduled notifications in the file
// "LocalNotifications.json" of the app's private folder, so they survive a restart of the app and can be read
// by tests and the desktop build. The file is written atomically at the end of a frame that changed the list
// (a burst of calls costs one write) and when the engine goes away; a failed write is retried the next frame.
// Nothing is shown: a notification is "delivered" once its due time has passed (Due). A delay is taken as
// given, a negative one included (the notification is due at once). A tap on a notification is simulated by
// OpenByNotification; the data it carried is reported once, by the next TakeOpenedNotificationData.
// One per engine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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
  ~LocalNotifications() override;
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;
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
  // The data of the notification tapped since the last call, if any; the tap counts as reported.
  std::optional<std::string> TakeOpenedNotificationData() { return std::exchange(openedData_, std::nullopt); }

  const std::filesystem::path& file() const { return file_; }
  // Writes the list now when it changed since the last write.
  void Flush();

  void OnPhase(engine::FramePhase phase) override;

 private:
  void Load();
  int NextFreeId();

  engine::Engine& engine_;
  std::filesystem::path file_;
  std::vector<LocalNotification> scheduled_;
  int64_t nextId_ = 1;  // past the int range after id 2147483647: then the lowest free id is taken
  bool dirty_ = false;
  bool lastWriteFailed_ = false;
  std::optional<std::string> openedData_;
};

}  // namespace platform
