/*
 * Converts stored value kinds to and from their names and numbers, rejecting values outside the
 * list.
 */
#include "game/framework/records/FieldType.h"

#include <array>

namespace {

// Indexed by the enum's number, so the order must match FieldType: entry 9 is "IntArray".
constexpr std::array<std::string_view, kFieldTypeCount> kNames{
    "String", "Bool",        "Int",      "Float",      "Vector2",   "Vector3",      "Color",
    "Enum",   "StringArray", "IntArray", "FloatArray", "BoolArray", "Vector2Array", "Vector3Array",
};

}  // namespace

std::string_view FieldTypeName(FieldType type) {
  const auto i = static_cast<int>(type);
  return i >= 0 && i < kFieldTypeCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<FieldType> FieldTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<FieldType>(i);
  return std::nullopt;
}

// Checked as long long before the cast, so a huge number cannot wrap into the valid range.
std::optional<FieldType> FieldTypeFromNumber(long long number) {
  if (number < 0 || number >= kFieldTypeCount) return std::nullopt;
  return static_cast<FieldType>(number);
}
