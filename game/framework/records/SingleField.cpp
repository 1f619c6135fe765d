/*
 * Turns a typed value into its compact JSON text and back. Reading from text first tries ReadFlat,
 * a scanner for the plain form, and falls back to the JSON library when the scanner cannot decide;
 * FromJson then checks the parsed tree. The to_json and from_json hooks let the library convert
 * values inside larger documents, and from_json turns FromJson's nullopt into an exception.
 */
#include "game/framework/records/SingleField.h"

#include "engine/Json.h"
#include "game/framework/records/JsonTool.h"

namespace {

// A JSON string with the standard escapes; other bytes are copied (the record writer escapes them again).
void AppendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the c < 0x20 test
    // below, so UTF-8 text would be escaped as control characters.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string SingleField::ToJson() const {
  // Written by hand: it runs for every value of a table on every save.
  std::string out;
  // The fixed text, quotes included, takes 42 characters, which leaves six for the type number.
  // Escapes can make the result longer; the string then grows by itself.
  out.reserve(48 + m_content.size() + m_enumType.size());
  out += "{\"m_type\":";
  out += std::to_string(static_cast<int>(m_type));
  out += ",\"m_content\":";
  AppendJsonString(out, m_content);
  out += ",\"m_enumType\":";
  AppendJsonString(out, m_enumType);
  out += '}';
  return out;
}

std::optional<SingleField> SingleField::FromJson(const engine::Json& json) {
  if (!json.is_object()) return std::nullopt;
  SingleField f;
  if (auto it = json.find("m_type"); it != json.end()) {
    // A number with a fraction, such as 1.0, is refused here, as is a number in quotes.
    if (!it->is_number_integer()) return std::nullopt;
    const auto type = FieldTypeFromNumber(it->get<long long>());
    if (!type) return std::nullopt;
    f.m_type = *type;
  }
  if (auto it = json.find("m_content"); it != json.end()) {
    if (!it->is_string()) return std::nullopt;
    f.m_content = it->get<std::string>();
  }
  if (auto it = json.find("m_enumType"); it != json.end()) {
    if (!it->is_string()) return std::nullopt;
    f.m_enumType = it->get<std::string>();
  }
  return f;
}

namespace {

// The common form, read without building a JSON tree: one object whose members are texts and integers. nullopt
// when the text has anything else (the general reader decides then).
std::optional<std::optional<SingleField>> ReadFlat(std::string_view s) {
  auto blanks = [&](size_t& p) {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r')) ++p;
  };
  size_t pos = 0;
  blanks(pos);
  if (pos >= s.size() || s[pos] != '{') return std::nullopt;
  ++pos;
  SingleField f;
  std::string key, text;
  blanks(pos);
  if (pos < s.size() && s[pos] == '}') {
    ++pos;
  } else {
    for (;;) {
      blanks(pos);
      if (!JsonTool::ReadString(s, pos, key)) return std::nullopt;
      blanks(pos);
      if (pos >= s.size() || s[pos] != ':') return std::nullopt;
      ++pos;
      blanks(pos);
      if (pos >= s.size()) return std::nullopt;
      if (s[pos] == '"') {
        if (!JsonTool::ReadString(s, pos, text)) return std::nullopt;
        // A text as the kind settles the matter, so the rest is not scanned.
        if (key == "m_type") return std::optional<SingleField>{};
        if (key == "m_content") f.m_content = std::move(text);
        if (key == "m_enumType") f.m_enumType = std::move(text);
      } else {
        const size_t start = pos;
        if (s[pos] == '-') ++pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        // The sign is not counted: "-12" spans 3 characters and has 2 digits. A value such as
        // true, null or a nested object has 0 digits and goes to the general reader.
        const size_t digits = pos - start - (s[start] == '-');
        // Nine digits at most keep the stoll below within range; longer numbers, fractions and
        // exponents are left to the general reader.
        if (digits == 0 || digits > 9 || (pos < s.size() && (s[pos] == '.' || s[pos] == 'e' || s[pos] == 'E')))
          return std::nullopt;
        if (key == "m_content" || key == "m_enumType") return std::optional<SingleField>{};
        if (key == "m_type") {
          const auto type = FieldTypeFromNumber(std::stoll(std::string(s.substr(start, pos - start))));
          if (!type) return std::optional<SingleField>{};
          f.m_type = *type;
        }
      }
      blanks(pos);
      if (pos >= s.size()) return std::nullopt;
      if (s[pos] == ',') {
        // A key must follow the comma, so an object that ends in ",}" fails at ReadString and is
        // left undecided.
        ++pos;
        continue;
      }
      if (s[pos] != '}') return std::nullopt;
      ++pos;
      break;
    }
  }
  blanks(pos);
  if (pos != s.size()) return std::nullopt;
  return std::optional<SingleField>(std::move(f));
}

}  // namespace

std::optional<SingleField> SingleField::FromJsonText(std::string_view text) {
  // An empty inner optional is returned as it is, so a text already refused is not parsed a second
  // time.
  if (auto flat = ReadFlat(text)) return std::move(*flat);
  // The depth is checked before the library builds a tree from the text.
  if (!JsonTool::NestingWithin(text, JsonTool::kMaxDepth)) return std::nullopt;
  // The last argument turns exceptions off; malformed text then gives a discarded value, tested on
  // the next line.
  engine::Json json = engine::Json::parse(text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return FromJson(json);
}

void to_json(engine::Json& j, const SingleField& f) {
  j = engine::Json::object();
  j["m_type"] = static_cast<int>(f.m_type);
  j["m_content"] = f.m_content;
  j["m_enumType"] = f.m_enumType;
}

void from_json(const engine::Json& j, SingleField& f) {
  auto parsed = SingleField::FromJson(j);
  // The value itself is not quoted: it may be as large or as deep as a hostile file makes it.
  if (!parsed) throw std::invalid_argument(std::string("not a typed value: a JSON ") + j.type_name());
  // Assigned after the check, so f keeps its old value when the JSON is refused.
  f = std::move(*parsed);
}
