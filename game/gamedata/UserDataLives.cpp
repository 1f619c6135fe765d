// UserData: lives, their regeneration and the lives inbox.

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/UserData.h"

namespace {

constexpr std::string_view kTable = UserData::kUserDataTable;
// The inbox is one string of "index#label" pieces, each closed by "|", such as "0#gift|1#team|".
constexpr std::string_view kBoxLifeKey = "UserBoxLifeStr";

CountDownTimerManager& CountDowns() {
  CountDownTimerManager* manager = CountDownTimerManager::Instance();
  if (!manager) throw std::logic_error("UserData: no CountDownTimerManager (it lives on \"[GameEntry]\")");
  return *manager;
}

// One piece of the inbox text, between two "|".
struct InboxPiece {
  std::string text;              // as stored, without the "|"
  std::optional<BoxLife> entry;  // none for a piece that is not an entry
};

// The whole text must be a number of 0 or more that fits an int: "12" gives 12, while "", "12a",
// "+1" and "-1" give none.
std::optional<int> ParseIndex(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) return std::nullopt;
  return value;
}

// The inbox split at "|". A piece with fewer than two "#" parts (the empty piece after the last "|") is not an
// entry; neither is one whose index is not a number, which is kept in the text but not handed out.
std::vector<InboxPiece> ReadInbox() {
  const std::string text = RecordManager::GetStringRecord(kTable, kBoxLifeKey, "");
  std::vector<InboxPiece> pieces;
  size_t start = 0;
  // The last piece sets start to one past the size, which ends the loop. An empty inbox makes one
  // pass with an empty piece, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    InboxPiece p{piece, std::nullopt};
    const size_t hash = piece.find('#');
    if (hash != std::string::npos) {
      const size_t nameEnd = piece.find('#', hash + 1);
      // The label ends at a second "#" or at the end of the piece: "3#a#b" gives "a", while the
      // stored text keeps all of it.
      const std::string name = piece.substr(hash + 1, nameEnd == std::string::npos ? nameEnd : nameEnd - hash - 1);
      if (const std::optional<int> index = ParseIndex(std::string_view(piece).substr(0, hash)))
        p.entry.emplace(*index, name);
      else
        engine::LogWarning("UserData: lives inbox entry \"" + piece + "\" has no valid index; it is skipped");
    }
    pieces.push_back(std::move(p));
  }
  return pieces;
}

// "#" and "|" are the inbox's separators; a label holding them (a teammate's name) must not make entries.
std::string InboxLabel(std::string_view name) {
  std::string label(name);
  std::replace(label.begin(), label.end(), '#', '_');
  std::replace(label.begin(), label.end(), '|', '_');
  return label;
}

void WriteInbox(const std::vector<InboxPiece>& pieces) {
  std::string text;
  // Writes the stored text, not the parsed entry, so pieces that could not be read survive a
  // rewrite unchanged.
  for (const InboxPiece& p : pieces) text += p.text + "|";
  RecordManager::SaveRecord(kTable, kBoxLifeKey, std::string_view(text));
}

}  // namespace

// --- lives ---

int UserData::GetUserLife() { return RecordManager::GetIntRecord(kTable, "UserLife", 0); }

// Holds the value at 0 or above but sets no upper limit; keeping to kMaxLife is up to AddUserLife.
void UserData::SetUserLife(int life) {
  if (life < 0) {
    engine::LogError("====== 用户体力出现负数，请检查是否操作有误 ======");
    life = 0;
  }
  RecordManager::SaveRecord(kTable, "UserLife", life);
}

// Fills up to kMaxLife and sends the rest to the inbox, one entry per life. One below the limit
// with 3 added, one life fills the gap and two go to the inbox. AddUserBoxLife may drop them when
// the inbox is full.
void UserData::AddUserLife(int life, std::string_view name) {
  const int lives = GetUserLife();
  if (lives >= kMaxLife) {
    for (int i = 0; i < life; ++i) AddUserBoxLife(name);
  } else if (SaturatingAdd(lives, life) > kMaxLife) {
    SetUserLife(kMaxLife);
    const int leftOver = SaturatingAdd(lives, life) - kMaxLife;
    for (int i = 0; i < leftOver; ++i) AddUserBoxLife(name);
  } else {
    SetUserLife(lives + life);
  }
  GlobalEvent::DispatchEvent(GameEventEnum::LifeChange);
}

void UserData::DelUserLife(int life) {
  const int lives = GetUserLife();
  // Regeneration begins when the player falls from full. Below that the countdown is left alone,
  // so spending another life does not cost the wait already served.
  if (lives == kMaxLife) {
    CountDownTimerManager& countDowns = CountDowns();
    if (!countDowns.GetCountDownTimer(kLifeCountDown))
      countDowns.AddCountDownTimer(kLifeCountDown, kLifeCoolDownSeconds);
    // A countdown kept from earlier may already have finished periods, which UpdataUserLife would
    // otherwise pay out at once.
    countDowns.ResetCountDownTimer(kLifeCountDown, 0);
  }
  SetUserLife(SaturatingSub(lives, life));
  GlobalEvent::DispatchEvent(GameEventEnum::LifeChange);
}

void UserData::UpdataUserLife() {
  const int lives = GetUserLife();
  if (lives >= kMaxLife) return;
  std::shared_ptr<CountDown> countDown = CountDowns().GetCountDownTimer(kLifeCountDown);
  if (!countDown) return;
  const int periods = countDown->GetCoolDownCount();
  if (periods <= 0) return;
  // Held to the lives that are missing, so regeneration never spills into the inbox: 3 finished
  // periods with one life missing give one. The restart below must follow, or the same periods
  // would be paid again on the next call.
  AddUserLife(std::min(periods, kMaxLife - lives), "CountDownTimer");
  // The part of the running period that had passed is not carried over.
  countDown->RestarCurrentTime();
}

// Starts the countdown when there is none, whereas UpdataUserLife only looks it up.
std::shared_ptr<CountDown> UserData::GetLifeCountDown() {
  CountDownTimerManager& countDowns = CountDowns();
  std::shared_ptr<CountDown> countDown = countDowns.GetCountDownTimer(kLifeCountDown);
  if (countDown) return countDown;
  countDowns.AddCountDownTimer(kLifeCountDown, kLifeCoolDownSeconds);
  return countDowns.GetCountDownTimer(kLifeCountDown);
}

// --- lives inbox ---

std::vector<BoxLife> UserData::GetUserBoxLife() {
  std::vector<BoxLife> entries;
  for (const InboxPiece& p : ReadInbox())
    if (p.entry) entries.push_back(*p.entry);
  return entries;
}

void UserData::AddUserBoxLife(std::string_view name) {
  std::vector<InboxPiece> pieces = ReadInbox();
  // Only readable entries count towards the limit. A paid life is stored even in a full inbox, and
  // the test uses the name as passed in, before InboxLabel changes it.
  const auto count = std::count_if(pieces.begin(), pieces.end(), [](const InboxPiece& p) { return p.entry; });
  if (count >= kMaxBoxLife && name != kPaidLifeLabel) {
    engine::LogWarning("UserData: the lives inbox is full (" + std::to_string(kMaxBoxLife) + "); a life from \"" +
                       std::string(name) + "\" is dropped");
    return;
  }
  // One above the highest index in use, not the number of entries: with 0 deleted from 0, 1 and 2,
  // the count would give 2 a second time, while this gives 3.
  int next = 0;
  for (const InboxPiece& p : pieces)
    if (p.entry && p.entry->index >= next) next = SaturatingAdd(p.entry->index, 1);
  const std::string label = InboxLabel(name);
  pieces.push_back({std::to_string(next) + "#" + label, BoxLife(next, label)});
  WriteInbox(pieces);
  GlobalEvent::DispatchEvent(GameEventEnum::LifeChange);
}

// Only removes the entry; adding the life is left to the caller. An unknown index removes nothing,
// yet the inbox is still written and the event sent.
void UserData::DelUserBoxLife(int index) {
  std::vector<InboxPiece> pieces = ReadInbox();
  std::erase_if(pieces, [index](const InboxPiece& p) { return p.entry && p.entry->index == index; });
  WriteInbox(pieces);
  GlobalEvent::DispatchEvent(GameEventEnum::LifeChange);
}
