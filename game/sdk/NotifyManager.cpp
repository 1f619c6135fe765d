/*
 * Turns the end of a visit into a batch of delayed reminders and withdraws them on return. Pause
 * and disable both reach AddMessage through GetMessageTime, and IsExit lets the first of them
 * schedule while a following one adds nothing. inTime is the reference for the delays, so it is
 * reset on creation and on each return. Calls to the notification service go through Service(),
 * which makes them do nothing off Android.
 */
#include "game/sdk/NotifyManager.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/utils/Common.h"
#include "platform/LocalNotifications.h"

// The emoji are single code points, without variation selectors.
const std::array<std::string_view, 4> NotifyManager::kMessages1{
    "\u2764Relax in game! Challenge tons of levels!",
    "\U0001F48EGet chest rewards! start new episode!!",
    "\U0001F31FVersion updated!! Time for new levels\U0001F451",
    "\U0001F46BCome! Your friends are waiting in game!",
};

const std::array<std::string_view, 4> NotifyManager::kMessages2{
    "\u2764Lives are full, come back to challenge!",
    "\U0001F36DCharacters are exploring new episode!",
    "\U0001F31FVersion updated!Time for new contents!",
    "\U0001F381Lots of free props waiting for you!\U0001F38A",
};

NotifyManager::NotifyManager() : inTime(engine::Current().clock().UtcTicks()) {}

NotifyManager* NotifyManager::Instance() { return StaticInstance<NotifyManager>::Get(); }

// The platform is tested before the service is looked up, so off Android the lookup is skipped and
// callers must accept null.
platform::LocalNotifications* NotifyManager::Service() const {
  if (engine().app().platform != engine::PlatformKind::Android) return nullptr;
  return &engine().System<platform::LocalNotifications>();
}

void NotifyManager::CancelAll() {
  if (platform::LocalNotifications* service = Service()) service->CancelAll();
}

void NotifyManager::OnCreate() {
  StaticInstance<NotifyManager>::Set(this);
  // The service keeps its list across restarts of the app, so reminders left by the last run are
  // withdrawn here.
  CancelAll();
  inTime = engine().clock().UtcTicks();
  messageList1.assign(kMessages1.begin(), kMessages1.end());
  messageList2.assign(kMessages2.begin(), kMessages2.end());
}

void NotifyManager::OnEnable() {
  IsExit = false;
  engine::LogMessage("NotifyManager OnEnable");
}

void NotifyManager::OnDisable() {
  engine::LogMessage("NotifyManager OnDisable: scheduling the reminders");
  // If a pause came first, IsExit is already set and this adds nothing; leaving without a pause
  // still gets its reminders.
  AddMessage(GetMessageTime());
}

void NotifyManager::OnAppPause(bool paused) {
  // Must run before AddMessage: cancelling afterwards would wipe the reminders just scheduled.
  CancelAll();
  if (paused) {
    engine::LogMessage("NotifyManager OnApplicationPause: scheduling the reminders");
    AddMessage(GetMessageTime());
  } else {
    engine::LogMessage("NotifyManager OnApplicationPause: back in the app, reminders cancelled");
    IsExit = false;
    inTime = engine().clock().UtcTicks();
  }
  ReportOpenedByNotification();
}

void NotifyManager::ReportOpenedByNotification() const {
  platform::LocalNotifications* service = Service();
  if (!service) return;
  // Taken, not peeked: only the visit the tap opened reports it.
  if (const std::optional<std::string> data = service->TakeOpenedNotificationData())
    engine::LogMessage("The app was resumed by clicking a notification, callback.Data = " + *data);
}

std::vector<double> NotifyManager::GetMessageTime() const {
  const int64_t now = Common::RoundedSeconds(engine().clock().UtcTicks());
  const int64_t start = Common::RoundedSeconds(inTime);
  std::vector<double> delays;
  delays.reserve(kReminderDelays.size());
  // After a visit of 3600 seconds the first delay is 172800 - 3600 = 169200, which keeps the
  // reminder due two days after the visit began, not after it ended.
  for (const int64_t delay : kReminderDelays) delays.push_back(static_cast<double>(delay - (now - start)));
  return delays;
}

void NotifyManager::AddMessage(const std::vector<double>& delays) {
  if (IsExit) return;
  IsExit = true;
  // The shortest list sets the count, so k stays inside both text lists; before OnCreate fills
  // them the count is 0.
  const size_t count = std::min({delays.size(), messageList1.size(), messageList2.size()});
  for (size_t k = 0; k < count; ++k) {
    const int r = engine().random().Range(0, 1000);
    NotificationMessage(r < 500 ? messageList1[k] : messageList2[k], delays[k], false);
  }
}

void NotifyManager::NotificationMessage(std::string_view message, double delaySeconds, bool /*repeat*/) {
  platform::LocalNotifications* service = Service();
  if (!service) return;
  platform::LocalNotification n;
  n.title = engine().app().productName;
  n.text = std::string(message);
  n.delaySeconds = delaySeconds;
  n.smallIcon = std::string(kSmallIcon);
  n.largeIcon = std::string(kLargeIcon);
  n.color = kSmallIconColor;
  n.silent = false;
  n.repeats = false;
  service->Schedule(std::move(n));
}
