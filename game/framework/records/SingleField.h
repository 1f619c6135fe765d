#pragma once
// One stored value with its declared kind. The getters parse the content whatever m_type says: the getter the
// caller picks decides the interpretation. Its JSON form is {"m_type":<number>,"m_content":"..","m_enumType":".."}
// with the members in that order.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/JsonFwd.h"
#include "game/framework/records/FieldType.h"
#include "game/framework/records/ParseTool.h"

// Declared with the table enums (game/gamedata/TableEnum.h); GetEnum uses its member names when there is one.
template <class E>
struct TableEnumInfo;

namespace engine {
enum class SystemLanguage;
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);
}  // namespace engine

// The member names of the other enums that stored values name; GetEnum uses them too. A specialisation has
// `static std::optional<E> FromName(std::string_view)` (exact letter case).
template <class E>
struct EnumNameReader;

template <>
struct EnumNameReader<engine::SystemLanguage> {
  static std::optional<engine::SystemLanguage> FromName(std::string_view name) {
    return engine::SystemLanguageFromName(name);
  }
};

template <>
struct EnumNameReader<FieldType> {
  static std::optional<FieldType> FromName(std::string_view name) { return FieldTypeFromName(name); }
};

class SingleField {
 public:
  FieldType m_type = FieldType::String;
  std::string m_content;
  std::string m_enumType;

  // Empty: String with empty content.
  SingleField() = default;
  explicit SingleField(std::string_view text) : m_content(text) {}
  explicit SingleField(const char* text) : m_content(text ? text : "") {}
  explicit SingleField(int value) : m_type(FieldType::Int), m_content(ParseTool::IntToString(value)) {}
  explicit SingleField(float value) : m_type(FieldType::Float), m_content(ParseTool::FloatToString(value)) {}
  explicit SingleField(bool value) : m_type(FieldType::Bool), m_content(ParseTool::BoolToString(value)) {}
  SingleField(FieldType type, std::string content, std::string enumType = {})
      : m_type(type), m_content(std::move(content)), m_enumType(std::move(enumType)) {}

  const std::string& GetString() const { return m_content; }
  int GetInt() const { return ParseTool::ParseInt(m_content); }
  float GetFloat() const { return ParseTool::ParseFloat(m_content); }
  bool GetBool() const { return ParseTool::ParseBool(m_content); }
  std::vector<std::string> GetStringArray() const { return ParseTool::String2StringArray(m_content); }

  // The content as a value of E: a member name (exact letter case) or a decimal number. m_enumType is not
  // consulted. A content that names no member is an std::invalid_argument.
  template <class E>
  requires std::is_enum_v<E> E GetEnum()
  const;

  // The compact JSON text of the value: its texts with the standard JSON escapes, other bytes as they are.
  std::string ToJson() const;
  // The value a JSON text describes, or nullopt when it is not a typed value: an object whose m_type is a kind
  // number and whose m_content and m_enumType are texts. Missing members keep their empty values; other
  // members are ignored.
  static std::optional<SingleField> FromJson(const engine::Json& json);
  static std::optional<SingleField> FromJsonText(std::string_view text);

  bool operator==(const SingleField&) const = default;
};

void to_json(engine::Json& j, const SingleField& f);
// Throws std::invalid_argument when the JSON is not a typed value.
void from_json(const engine::Json& j, SingleField& f);

template <class E>
requires std::is_enum_v<E> E SingleField::GetEnum()
const {
  if constexpr (requires { TableEnumInfo<E>::names; }) {
    const auto& names = TableEnumInfo<E>::names;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == m_content) return static_cast<E>(i);
  } else if constexpr (requires { EnumNameReader<E>::FromName(std::string_view()); }) {
    if (const std::optional<E> byName = EnumNameReader<E>::FromName(m_content)) return *byName;
  }
  try {
    return static_cast<E>(ParseTool::ParseInt(m_content));
  } catch (const ParseError&) {
    throw std::invalid_argument("Requested value '" + m_content + "' was not found.");
  }
}
