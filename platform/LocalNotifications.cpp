/*
 * Keeps a list of scheduled notifications in memory and mirrors it to a JSON file. The constructor
 * loads the file; Schedule, Cancel, CancelAll and a tap change the list and set dirty_, and Flush
 * writes it at the Draw phase or on destruction. Loading is tolerant: a bad entry is dropped
 * alone, and a file that cannot be parsed gives an empty list. Ids count upwards across restarts
 * because nextId_ is saved with the list.
 */
#include "platform/LocalNotifications.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/Json.h"
#include "engine/Log.h"

namespace platform {

namespace {

// The keys must match those FromJson reads, or saved entries are dropped or lose fields on the
// next load.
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

// An integer member within [lo, hi]; anything else (a fraction, 1e10, a text, out of range) throws.
int64_t IntegerIn(const engine::Json& j, const char* key, int64_t lo, int64_t hi) {
  const engine::Json& v = j.at(key);
  bool ok = false;
  int64_t x = 0;
  // Tested first because an unsigned number also counts as an integer in the JSON library. It is
  // compared with hi while still unsigned: 9223372036854775808 would not fit int64_t, so it is
  // refused before the cast.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    ok = u <= static_cast<uint64_t>(hi);
    x = ok ? static_cast<int64_t>(u) : 0;
  } else if (v.is_number_integer()) {
    x = v.get<int64_t>();
    ok = true;
  }
  if (!ok || x < lo || x > hi) throw std::runtime_error(std::string("\"") + key + "\" is not an integer in range");
  return x;
}

// A number that fits a float (read as double first: converting an out-of-range double is undefined).
float FloatIn(const engine::Json& v) {
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    throw std::runtime_error("a colour component is out of range");
  return static_cast<float>(d);
}

// The id, title, text, delay and schedule time are required, and a missing one throws, which makes
// Load drop the entry. The other members fall back to defaults when absent, but a value of the
// wrong type still throws.
LocalNotification FromJson(const engine::Json& j) {
  LocalNotification n;
  n.id = static_cast<int>(IntegerIn(j, "id", 1, std::numeric_limits<int>::max()));
  n.title = j.at("title").get<std::string>();
  n.text = j.at("text").get<std::string>();
  n.delaySeconds = j.at("delaySeconds").get<double>();
  if (!std::isfinite(n.delaySeconds)) throw std::runtime_error("\"delaySeconds\" is not finite");
  n.scheduledAtUtc =
      IntegerIn(j, "scheduledAtUtc", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  n.smallIcon = j.value("smallIcon", "");
  n.largeIcon = j.value("largeIcon", "");
  // A colour that is absent or not a list of four keeps the default white; four components with a
  // bad one among them throw.
  if (const auto c = j.find("color"); c != j.end() && c->is_array() && c->size() == 4)
    n.color = {FloatIn((*c)[0]), FloatIn((*c)[1]), FloatIn((*c)[2]), FloatIn((*c)[3])};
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

LocalNotifications::~LocalNotifications() {
  try {
    // Saves changes made since the last Draw phase; an exception must not leave a destructor.
    Flush();
  } catch (...) {
    // Going away with the engine: nothing left to tell.
  }
}

void LocalNotifications::Load() {
  const std::optional<std::string> text = engine_.storage().ReadText(file_);
  // No file to read leaves the empty list and nextId_ at 1.
  if (!text) return;
  // The outer try covers the file as a whole, the inner one a single entry, so one bad entry does
  // not cost the others.
  try {
    const engine::Json j = engine::Json::parse(*text);
    const engine::Json& items = j.at("notifications");
    if (!items.is_array()) throw std::runtime_error("\"notifications\" is not a list");
    std::vector<LocalNotification> list;
    size_t index = 0;
    for (const engine::Json& item : items) {
      try {
        LocalNotification n = FromJson(item);
        // The first holder of an id wins; a duplicate would make Cancel and OpenByNotification
        // ambiguous.
        if (std::any_of(list.begin(), list.end(), [&](const LocalNotification& o) { return o.id == n.id; }))
          throw std::runtime_error("the id " + std::to_string(n.id) + " is taken by an earlier entry");
        list.push_back(std::move(n));
      } catch (const std::exception& e) {
        engine::LogWarning("LocalNotifications: entry " + std::to_string(index) + " of " + file_.string() +
                           " is dropped: " + e.what());
        dirty_ = true;  // the file is rewritten without it
      }
      ++index;
    }
    scheduled_ = std::move(list);
    nextId_ = 1;
    if (j.contains("nextId")) {
      try {
        // The upper bound is one past the largest int, because nextId_ rests at 2147483648 once id
        // 2147483647 has been given out.
        nextId_ = IntegerIn(j, "nextId", 1, int64_t{std::numeric_limits<int>::max()} + 1);
      } catch (const std::exception& e) {
        engine::LogWarning("LocalNotifications: " + file_.string() + ": " + e.what() + "; ids go on after the last");
      }
    }
    // Lifts the counter above the loaded ids: with a saved nextId of 3 and an entry with id 7 it
    // becomes 8, so no id in use is given again.
    for (const LocalNotification& n : scheduled_) nextId_ = std::max<int64_t>(nextId_, int64_t{n.id} + 1);
  } catch (const std::exception& e) {
    // Reminders are scheduled again on every visit: a broken file only loses what it held.
    scheduled_.clear();
    nextId_ = 1;
    // Clears a mark set by a dropped entry, so the unreadable file stays as it is until the list
    // next changes.
    dirty_ = false;
    engine::LogWarning("LocalNotifications: " + file_.string() + " is not readable (" + e.what() +
                       "); starting with no scheduled notifications");
  }
}

void LocalNotifications::Flush() {
  if (!dirty_) return;
  engine::Json list = engine::Json::array();
  for (const LocalNotification& n : scheduled_) list.push_back(ToJson(n));
  const engine::Json j{{"nextId", nextId_}, {"notifications", std::move(list)}};
  // The replace handler puts a substitution character for invalid UTF-8 in a text, where the
  // default handler would throw.
  const engine::WriteResult r =
      engine_.storage().WriteText(file_, j.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
  if (r) {
    dirty_ = false;
    lastWriteFailed_ = false;
    return;
  }
  // Kept dirty and tried again next frame; said once per failing spell.
  if (!lastWriteFailed_)
    engine::LogWarning("LocalNotifications: could not save the scheduled notifications: " + r.error);
  lastWriteFailed_ = true;
}

void LocalNotifications::OnPhase(engine::FramePhase phase) {
  if (phase == engine::FramePhase::Draw) Flush();
}

int LocalNotifications::NextFreeId() {
  // nextId_ is 64 bits wide, so the increment after the last int does not overflow.
  if (nextId_ <= std::numeric_limits<int>::max()) return static_cast<int>(nextId_++);
  // Past the last int: the lowest id not in use.
  std::vector<int> used;
  used.reserve(scheduled_.size());
  for (const LocalNotification& n : scheduled_) used.push_back(n.id);
  std::sort(used.begin(), used.end());
  int id = 1;
  for (const int u : used) {
    // The ids are sorted, so the first one above the candidate reveals a gap: with 1, 2 and 4 in
    // use the candidate moves to 2, then 3, and stops at 4, giving 3.
    if (u > id) break;
    if (u == id) ++id;
  }
  return id;
}

int LocalNotifications::Schedule(LocalNotification notification) {
  // Whatever id and schedule time the caller filled in are overwritten.
  notification.id = NextFreeId();
  notification.scheduledAtUtc = engine_.clock().UtcSeconds();
  scheduled_.push_back(std::move(notification));
  dirty_ = true;
  return scheduled_.back().id;
}

void LocalNotifications::CancelAll() {
  // An empty list is left unmarked, so repeated cancelling causes no file write.
  if (scheduled_.empty()) return;
  scheduled_.clear();
  dirty_ = true;
}

void LocalNotifications::Cancel(int id) {
  const auto removed = std::erase_if(scheduled_, [id](const LocalNotification& n) { return n.id == id; });
  if (removed) dirty_ = true;
}

// Answers copies and removes nothing, so a due notification is listed until it is cancelled or
// tapped. One scheduled at 1000 with a delay of -5 is due at 995, hence at once.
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
  // Copied before the erase, which invalidates the iterator. A second tap before the data is taken
  // replaces the first one's.
  openedData_ = it->data;
  // A repeating notification stays in the list with its due time unchanged.
  if (!it->repeats) {
    scheduled_.erase(it);
    dirty_ = true;
  }
  return true;
}

}  // namespace platform
