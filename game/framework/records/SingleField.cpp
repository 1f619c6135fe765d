#include "game/framework/records/SingleField.h"

#include "engine/Json.h"

namespace {

// A JSON string with the standard escapes; other bytes are copied (the record writer escapes them again).
void AppendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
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

std::optional<SingleField> SingleField::FromJsonText(std::string_view text) {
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
  if (!parsed)
    throw std::invalid_argument("not a typed value: " + j.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
  f = std::move(*parsed);
}
