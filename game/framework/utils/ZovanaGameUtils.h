#pragma once
// The maker's shared utility class: time texts, Unix time, number parsing with defaults, MD5 text, file
// helpers confined to the app's folders, a texture loader for local files, animation helpers, the installed
// packages on Android, a debug log line and generic list helpers.

#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"

namespace engine {
class Animator;
class ClipPlayer;
class RawImage;
}  // namespace engine

// The kinds of the maker's debug lines.
struct EventDefine {
  enum class DebugType { DATA_ACCESS = 0, DATA_INFO = 1, DATA_ERROR = 2, GAMEPLAY_INFO = 3, STAT_INFO = 4 };
};

namespace ZovanaGame {

// The members of an enumeration, for Utils::ToEnum and the debug line: specialise with
//   static constexpr std::array<std::pair<T, std::string_view>, N> members{...};
template <class T>
struct EnumMembers;

template <>
struct EnumMembers<EventDefine::DebugType> {
  using D = EventDefine::DebugType;
  static constexpr std::array<std::pair<D, std::string_view>, 5> members{{{D::DATA_ACCESS, "DATA_ACCESS"},
                                                                          {D::DATA_INFO, "DATA_INFO"},
                                                                          {D::DATA_ERROR, "DATA_ERROR"},
                                                                          {D::GAMEPLAY_INFO, "GAMEPLAY_INFO"},
                                                                          {D::STAT_INFO, "STAT_INFO"}}};
};

class Utils {
 public:
  // Writes "[ZovanaGame] [debug:<type name>] <text>".
  static void DebugLog(EventDefine::DebugType type, std::string_view text);

  // Uniform in 0 .. max - 1 (0 when max is 0 or less).
  static int GetRandomInt(int max);

  // "mm:ss" from seconds; minutes are not capped (6000 s gives "100:00"). Negative input gives negative parts.
  static std::string FormatTime(int seconds);
  // Below 3600 s "mm:ss", from 3600 s on "hh:mm:ss" (hours not capped).
  static std::string GetTimeText(int seconds);
  // Whole hours + "h" when above 0, then the minutes + "m" when above 0: 1.5 gives "1h30m", 0 gives "".
  static std::string GetHourText(float hours);

  // UTC now (or local now) in Unix seconds, truncated toward zero.
  static int64_t GetTimeStamp(bool utc);
  static int64_t GetUnixTime() { return GetTimeStamp(true); }
  // UTC now in Unix milliseconds, with fractions.
  static double GetMilliseconds();
  // The larger, and the smaller, of the screen's width and height in pixels.
  static float GetScreenHeightSide();
  static float GetScreenWidthSide();

  // "k=v;k2=v2": the pieces between ";" with exactly one "=" give (key, value); the others are skipped.
  static std::vector<std::pair<std::string, std::string>> ParseUmengParam(std::string_view text);
  // The number the text holds (spaces around it and a leading sign allowed), else the default.
  static int ParserInt(std::string_view text, int defaultValue);
  static float ParserFloat(std::string_view text, float defaultValue);
  // factor times (number / factor rounded up): CeilNumber(101, 50) is 150. A factor of 0 gives the number.
  static int CeilNumber(int number, int factor);
  // The text cut at every ","; empty for an empty text.
  static std::vector<std::string> SplitStr(std::string_view text);
  // MD5 of the text's bytes (UTF-8) as 32 lower-case hexadecimal digits.
  static std::string Md5Sum(std::string_view text);

  // --- files: paths are absolute or relative to the private folder, and must lie inside the private or the
  // cache folder; any other path is refused with a log line (false / nothing done) ---
  static std::string GetDataPath();
  static bool CreateFolder(std::string_view path);
  // Logs the path and its folder (up to the last "/"), makes the folder when missing, writes the bytes as
  // the whole file (atomically).
  static bool CreateFile(std::string_view path, std::string_view bytes);
  static bool isFileExists(std::string_view path);
  static bool DeleteFile(std::string_view path);
  // Fails (false, logged) when the target exists.
  static bool CopyFile(std::string_view from, std::string_view to);

  // Loads a local picture file ("file:///" put in front unless the path holds it), waiting frame by frame;
  // writes a debug line with the load's error text (empty when none) and, without an error, shows the
  // texture on the raw image if it still exists. Start it on a component (engine::StartSequence).
  static engine::Sequence SetTexture(engine::Handle<engine::RawImage> image, std::string localPath);

  // Fills allInstalledPackages from the Android bridge and returns it; without the bridge it stays empty.
  static const std::vector<std::string>& GetAllPackages();
  // Whether the last GetAllPackages found the package (the list is not refreshed).
  static bool IsPackageInstalled(std::string_view packageName);
  static const std::vector<std::string>& allInstalledPackages();

  // Calls `callback` after `seconds` of game time (a timed sequence on a kept helper object).
  static void WaitFor(double seconds, std::function<void()> callback);

  // Speed 1 and the state named like the clip played on the layer from its start; with a callback, the
  // callback after the length of the animator's current state on layer 0.
  static void PlayAnim(engine::Animator& animator, std::string_view clip, int layer, std::function<void()> callback);
  // The clip rewound to 0 at speed 1 and played; with a callback, the callback after the clip's length.
  static void PlayAnim(engine::ClipPlayer& player, std::string_view clip, std::function<void()> callback);
  // The clip set to the time and speed and played.
  static void PlayAnims(engine::ClipPlayer& player, std::string_view clip, double time, float speed);
  // Rewinds, plays, samples and stops (the default clip, or the named one), so the first frame shows.
  static void ShowFirstFrame(engine::ClipPlayer& player);
  static void ShowFirstFrame(engine::ClipPlayer& player, std::string_view clip);
  // Speed 0 and the clip's state played from its start on layer 0.
  static void ShowFirstFrame(engine::Animator& animator, std::string_view clip);

  // Shuffles in place: every order equally likely.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    size_t n = list.size();
    while (n > 1) {
      const size_t r = static_cast<size_t>(GetRandomInt(static_cast<int>(n)));
      --n;
      std::swap(list[r], list[n]);
    }
  }

  // The items' text forms joined by the separator.
  template <class T>
  static std::string JoinToString(const std::vector<T>& items, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) out += separator;
      out += ToText(items[i]);
    }
    return out;
  }

  // The member with that value, or with that exact name, when the enumeration has one; else the default.
  template <class T>
  static T ToEnum(int value, T defaultValue) {
    for (const auto& [member, name] : EnumMembers<T>::members)
      if (static_cast<int>(member) == value) return member;
    return defaultValue;
  }
  template <class T>
  static T ToEnum(std::string_view text, T defaultValue) {
    for (const auto& [member, name] : EnumMembers<T>::members)
      if (name == text) return member;
    return defaultValue;
  }
  template <class T>
  static std::string_view EnumName(T value) {
    for (const auto& [member, name] : EnumMembers<T>::members)
      if (member == value) return name;
    return {};
  }

  // A copy without the item at the index; std::out_of_range for an index outside the list.
  template <class T>
  static std::vector<T> RemoveAt(const std::vector<T>& items, size_t index) {
    if (index >= items.size())
      throw std::out_of_range("RemoveAt: index " + std::to_string(index) + " outside a list of " +
                              std::to_string(items.size()));
    std::vector<T> out;
    out.reserve(items.size() - 1);
    for (size_t i = 0; i < items.size(); ++i)
      if (i != index) out.push_back(items[i]);
    return out;
  }

 private:
  template <class T>
  static std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
      return value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
      char buffer[64];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
      return std::string(buffer, result.ptr);
    } else {
      std::ostringstream out;
      out.imbue(std::locale::classic());
      out << value;
      return out.str();
    }
  }
};

}  // namespace ZovanaGame
