#include "platform/LocalNotifications.h"

#include <algorithm>
#include <exception>

#include "engine/Json.h"
#include "engine/Log.h"

namespace platform {

namespace {

engine::Json ToJson(const LocalNotification& n) {
  return engine::Json{{"id", n.id},
                      {"title", n.title},
                      {"text", n.text},
                      {"delaySeconds", n.delaySeconds},
                      {"scheduledAtUtc", n.scheduledAtUtc},
                      {"smallIcon", n.smallIcon},
                      {"largeIcon", n.largeIcon},
                      {"color", {n.color.r, n.color.g, n.color.b, n.color.a}},
                      {"silent", n.silent},
                      {"repeats", n.repeats},
                      {"data", n.data}};
}

LocalNotification FromJson(const engine::Json& j) {
  LocalNotification n;
  n.id = j.at("id").get<int>();
  n.title = j.at("title").get<std::string>();
  n.text = j.at("text").get<std::string>();
  n.delaySeconds = j.at("delaySeconds").get<double>();
  n.scheduledAtUtc = j.at("scheduledAtUtc").get<int64_t>();
  n.smallIcon = j.value("smallIcon", "");
  n.largeIcon = j.value("largeIcon", "");
  if (const auto c = j.find("color"); c != j.end() && c->is_array() && c->size() == 4)
    n.color = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(), (*c)[3].get<float>()};
  n.silent = j.value("silent", false);
  n.repeats = j.value("repeats", false);
  n.data = j.value("data", "");
  return n;
}

}  // namespace

LocalNotifications::LocalNotifications(engine::Engine& eng)
    : engine_(eng), file_(std::filesystem::path(eng.storage().persistentDataPath()) / kFileName) {
  Load();
}

void LocalNotifications::Load() {
  const std::optional<std::string> text = engine_.storage().ReadText(file_);
  if (!text) return;
  try {
    const engine::Json j = engine::Json::parse(*text);
    std::vector<LocalNotification> list;
    for (const engine::Json& item : j.at("notifications")) list.push_back(FromJson(item));
    scheduled_ = std::move(list);
    nextId_ = std::max(j.value("nextId", 1), 1);
    for (const LocalNotification& n : scheduled_) nextId_ = std::max(nextId_, n.id + 1);
  } catch (const std::exception& e) {
    // Reminders are scheduled again on every visit: a broken file only loses what it held.
    engine::LogWarning("LocalNotifications: " + file_.string() + " is not readable (" + e.what() +
                       "); starting with no scheduled notifications");
  }
}

void LocalNotifications::Persist() {
  engine::Json list = engine::Json::array();
  for (const LocalNotification& n : scheduled_) list.push_back(ToJson(n));
  const engine::Json j{{"nextId", nextId_}, {"notifications", std::move(list)}};
  const engine::WriteResult r =
      engine_.storage().WriteText(file_, j.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
  if (!r) engine::LogWarning("LocalNotifications: could not save the scheduled notifications: " + r.error);
}

int LocalNotifications::Schedule(LocalNotification notification) {
  notification.id = nextId_++;
  notification.scheduledAtUtc = engine_.clock().UtcSeconds();
  scheduled_.push_back(std::move(notification));
  Persist();
  return scheduled_.back().id;
}

void LocalNotifications::CancelAll() {
  if (scheduled_.empty()) return;
  scheduled_.clear();
  Persist();
}

void LocalNotifications::Cancel(int id) {
  const auto removed = std::erase_if(scheduled_, [id](const LocalNotification& n) { return n.id == id; });
  if (removed) Persist();
}

std::vector<LocalNotification> LocalNotifications::Due() const {
  const double now = static_cast<double>(engine_.clock().UtcSeconds());
  std::vector<LocalNotification> due;
  for (const LocalNotification& n : scheduled_)
    if (n.DueAtUtc() <= now) due.push_back(n);
  return due;
}

bool LocalNotifications::OpenByNotification(int id) {
  const auto it = std::find_if(scheduled_.begin(), scheduled_.end(), [id](const auto& n) { return n.id == id; });
  if (it == scheduled_.end()) return false;
  openedData_ = it->data;
  if (!it->repeats) {
    scheduled_.erase(it);
    Persist();
  }
  return true;
}

}  // namespace platform
