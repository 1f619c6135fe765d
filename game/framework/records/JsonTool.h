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
// as a JSON text into the value type.

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Json.h"
#include "engine/Log.h"

template <class T>
using JsonDictionary = std::vector<std::pair<std::string, T>>;

class JsonTool {
 public:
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

 private:
  static std::string MemberText(const engine::Json& value);
};

template <class T>
std::optional<JsonDictionary<T>> JsonTool::TryJson2Dictionary(std::string_view text,
                                                              std::vector<SkippedMember>* skipped) {
  if (text.empty()) return std::nullopt;
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  JsonDictionary<T> out;
  out.reserve(root.size());
  for (const auto& [key, value] : root.items()) {
    std::string memberText = MemberText(value);
    bool ok = false;
    if (const engine::Json inner = engine::Json::parse(memberText, nullptr, false); !inner.is_discarded()) {
      try {
        out.emplace_back(key, inner.template get<T>());
        ok = true;
      } catch (const std::exception&) {
      }
    }
    if (!ok && skipped) skipped->push_back({key, std::move(memberText)});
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
