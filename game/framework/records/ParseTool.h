#pragma once
// Number, flag, list, vector and colour texts of stored values.
//
// Numbers are written and read in one fixed format whatever the process locale: a "." decimal point, "-" for
// negatives, no group separators. A stored text therefore reads back on any device, and vectors (whose
// components are split at ",") always read back. The reader does not accept group separators: a "," inside a
// number is an error, so "1,5" is never taken for 15 or 1.5.
//
//   integer: blanks (space, tab, line breaks) around and one leading "+" or "-" are accepted; anything else, or
//            a value outside the 32-bit range, is an error.
//   float:   written with at most 7 significant digits, fixed notation for decimal exponents -4 to 6 (0.0001,
//            0.3333333, 1234567), scientific otherwise with a capital E, a sign and at least two exponent
//            digits (1E-05, 1.234568E+07); "NaN", "Infinity", "-Infinity" for the special values. Read: blanks
//            around, a leading sign, digits with one "." and an optional exponent; a value beyond the float
//            range is an error.
//   flag:    written "True" or "False"; read: true or false in any letter case, blanks around ignored.
//
// Every failure is thrown as ParseError (the Vector2/Vector3/Color readers wrap it in their own message).

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ParseTool {
 public:
  // The empty text list that every empty String2StringArray answer is a copy of.
  static const std::vector<std::string> c_NullStringArray;

  static int ParseInt(std::string_view text);
  static float ParseFloat(std::string_view text);
  static bool ParseBool(std::string_view text);

  static std::string IntToString(int value);
  static std::string FloatToString(float value);
  static std::string BoolToString(bool value);

  // "", "null", "Null", "NULL" and "None" give an empty list; otherwise the text split at every "|", empty
  // items kept.
  static std::vector<std::string> String2StringArray(std::string_view text);
  // "" gives an empty list; otherwise every "|"-separated item parsed as an integer ("None" is an error).
  static std::vector<int> String2IntArray(std::string_view text);
  static std::vector<float> String2FloatArray(std::string_view text);
  static std::vector<bool> String2BoolArray(std::string_view text);
  // Items split at "|", components at ","; components past the needed ones are ignored.
  static std::vector<engine::Vec2> String2Vector2Array(std::string_view text);
  static std::vector<engine::Vec3> String2Vector3Array(std::string_view text);

  // Components split at ","; further components ignored. Failures name the input.
  static engine::Vec2 String2Vector2(std::string_view text);
  static engine::Vec3 String2Vector3(std::string_view text);
  // r, g, b, a: all four are required.
  static engine::Color String2Color(std::string_view text);
};
