#pragma once
// JSON conversions of the record store. A record text is one JSON object whose member values are the JSON
// texts of the stored values, each written as a JSON string. The writer emits no blanks and keeps the text
// pure ASCII: a quotation mark and a backslash are escaped with a backslash, U+0008, U+000C, U+000A, U+000D and
// U+0009 as \b \f \n \r \t, every other UTF-16 unit below U+0020 or above U+007E as \u with four lower-case hex
// digits (a character outside the basic plane as its two surrogates); the rest, "/" included, is unchanged.
// Bytes that are not UTF-8 are written as U+FFFD.
//
// The reader accepts any JSON object: blanks between tokens, and a key given twice takes its last value in
// the place of its first. Each member's value is taken as text (a string member gives its content) and read
// as a JSON text into the value type. A text nested deeper than kMaxDepth is not read at all (it is not a
// record text), and a member text nested deeper is not a value: deep nesting cannot exhaust the stack.

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Json.h"
#include "engine/Log.h"

template <class T>
using JsonDictionary = std::vector<std::pair<std::string, T>>;

class JsonTool {
 public:
  // The deepest nesting of arrays and objects the reader accepts.
  static constexpr int kMaxDepth = 64;

  // A member whose value could not be read as the value type.
  struct SkippedMember {
    std::string key;
    std::string text;  // the member's value as text
  };

  // nullopt when the text is not a JSON object (empty, unreadable, an array, a bare value). Members that do not
  // read as T are left out and, when `skipped` is given, listed there.
  template <class T>
  static std::optional<JsonDictionary<T>> TryJson2Dictionary(std::string_view text,
                                                             std::vector<SkippedMember>* skipped = nullptr);

  // As TryJson2Dictionary, but an empty map for a text that is not a JSON object; a left-out member is logged.
  template <class T>
  static JsonDictionary<T> Json2Dictionary(std::string_view text);

  // The record text of a sequence of (key, value) pairs, each value turned into text by Object2Json.
  template <class Pairs>
  static std::string Dictionary2Json(const Pairs& map);

  // A value's JSON text (compact); a list or a text map is written as the record writer writes it, each
  // element converted first.
  template <class T>
  static std::string Object2Json(const T& value);
  template <class T>
  static std::string Object2Json(const std::vector<T>& list);
  template <class T, class C>
  static std::string Object2Json(const std::map<std::string, T, C>& map);

  // A text as a JSON string in the record writer's escaping, quotation marks included.
  static std::string Quote(std::string_view utf8);
  static void AppendQuoted(std::string& out, std::string_view utf8);

  // The members of a JSON object in their order, each value as text (a string's content, else the value's
  // compact JSON); nullopt when the text is not one JSON object or nests deeper than kMaxDepth. Keys given
  // twice are all listed.
  static std::optional<std::vector<std::pair<std::string, std::string>>> ReadMembers(std::string_view text);
  // Reads the JSON string starting at text[pos] (its opening quotation mark) into `out` as UTF-8 and moves
  // `pos` past it; false for a malformed string.
  static bool ReadString(std::string_view text, size_t& pos, std::string& out);
  // Whether the arrays and objects of a JSON text nest at most `limit` deep (strings are skipped).
  static bool NestingWithin(std::string_view text, int limit);
  // A bad value for an error text: at most a short prefix of it, quoted, with its length when cut.
  static std::string Excerpt(std::string_view text);

 private:
  template <class T>
  static std::optional<T> ReadValue(const std::string& memberText);
  // A JSON value as T; a number T (or an element type of T) cannot hold is no value of it: converting it
  // would be undefined.
  template <class T>
  static std::optional<T> Checked(const engine::Json& value);
};

template <class T>
inline constexpr bool kIsVector = false;
template <class U, class A>
inline constexpr bool kIsVector<std::vector<U, A>> = true;

template <class T>
std::optional<T> JsonTool::Checked(const engine::Json& value) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (value.is_number_float()) {
      const double d = value.template get<double>();
      if (!(d == std::trunc(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
            d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
        return std::nullopt;
      return static_cast<T>(d);
    }
    if (value.is_number_unsigned()) {
      const auto u = value.template get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
      return static_cast<T>(u);
    }
    if (value.is_number_integer()) {
      const auto v = value.template get<int64_t>();
      if (!std::in_range<T>(v)) return std::nullopt;
      return static_cast<T>(v);
    }
  } else if constexpr (std::is_floating_point_v<T> && !std::is_same_v<T, double> && !std::is_same_v<T, long double>) {
    if (value.is_number()) {
      const double d = value.template get<double>();
      if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
    }
  } else if constexpr (kIsVector<T>) {
    if (!value.is_array()) return std::nullopt;
    T out;
    out.reserve(value.size());
    for (const auto& element : value) {
      auto e = Checked<typename T::value_type>(element);
      if (!e) return std::nullopt;
      out.push_back(std::move(*e));
    }
    return out;
  }
  return value.template get<T>();
}

template <class T>
std::optional<T> JsonTool::ReadValue(const std::string& memberText) {
  if constexpr (requires {
                  { T::FromJsonText(std::string_view()) } -> std::same_as<std::optional<T>>;
                }) {
    return T::FromJsonText(memberText);
  } else {
    if (!NestingWithin(memberText, kMaxDepth)) return std::nullopt;
    const engine::Json inner = engine::Json::parse(memberText, nullptr, false);
    if (inner.is_discarded()) return std::nullopt;
    try {
      return Checked<T>(inner);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
}

template <class T>
std::optional<JsonDictionary<T>> JsonTool::TryJson2Dictionary(std::string_view text,
                                                              std::vector<SkippedMember>* skipped) {
  auto members = ReadMembers(text);
  if (!members) return std::nullopt;
  JsonDictionary<T> out;
  out.reserve(members->size());
  // A key given twice takes its last value in the place of its first.
  std::unordered_map<std::string_view, size_t> placeOf;
  placeOf.reserve(members->size());
  for (auto& [key, memberText] : *members) {
    std::optional<T> value = ReadValue<T>(memberText);
    if (!value) {
      if (skipped) skipped->push_back({key, std::move(memberText)});
      continue;
    }
    if (auto it = placeOf.find(key); it != placeOf.end()) {
      out[it->second].second = std::move(*value);
      continue;
    }
    placeOf.emplace(key, out.size());
    out.emplace_back(key, std::move(*value));
  }
  return out;
}

template <class T>
JsonDictionary<T> JsonTool::Json2Dictionary(std::string_view text) {
  std::vector<SkippedMember> skipped;
  auto map = TryJson2Dictionary<T>(text, &skipped);
  for (const auto& s : skipped) engine::LogWarning("JsonTool: member \"" + s.key + "\" is not a typed value; skipped");
  return map ? std::move(*map) : JsonDictionary<T>{};
}

template <class Pairs>
std::string JsonTool::Dictionary2Json(const Pairs& map) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ',';
    first = false;
    AppendQuoted(out, key);
    out += ':';
    AppendQuoted(out, Object2Json(value));
  }
  out += '}';
  return out;
}

template <class T>
std::string JsonTool::Object2Json(const T& value) {
  if constexpr (requires {
                  { value.ToJson() } -> std::convertible_to<std::string>;
                })
    return value.ToJson();
  else
    return engine::Json(value).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

template <class T>
std::string JsonTool::Object2Json(const std::vector<T>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    AppendQuoted(out, Object2Json(list[i]));
  }
  out += ']';
  return out;
}

template <class T, class C>
std::string JsonTool::Object2Json(const std::map<std::string, T, C>& map) {
  return Dictionary2Json(map);
}
