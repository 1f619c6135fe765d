#pragma once
// The kinds of a stored value. The numbers are written into record files, so they are part of the file format;
// the names are the words of a tab table's type row.

#include <optional>
#include <string_view>

enum class FieldType {
  String = 0,
  Bool = 1,
  Int = 2,
  Float = 3,
  Vector2 = 4,
  Vector3 = 5,
  Color = 6,
  Enum = 7,
  StringArray = 8,
  IntArray = 9,
  FloatArray = 10,
  BoolArray = 11,
  Vector2Array = 12,
  Vector3Array = 13,
};

inline constexpr int kFieldTypeCount = 14;

// The member name ("IntArray"); "" for a number outside the list.
std::string_view FieldTypeName(FieldType type);
// The member with exactly this name (letter case counts), if any.
std::optional<FieldType> FieldTypeFromName(std::string_view name);
// The member with this number, if any.
std::optional<FieldType> FieldTypeFromNumber(long long number);
