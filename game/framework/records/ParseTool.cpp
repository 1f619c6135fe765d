/*
 * Converts between texts and numbers, flags, lists, vectors and colours without consulting the
 * locale. Lists are split at "|" and vectors at ",", and each piece ends in ParseInt, ParseFloat
 * or ParseBool, which trim blanks themselves. The split pieces are views into the caller's text,
 * so that text must outlive the call. Bad input throws ParseError from the innermost reader; the
 * single vector and colour readers catch it and add the whole input.
 */
#include "game/framework/records/ParseTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

const std::vector<std::string> ParseTool::c_NullStringArray;

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A bad value in an error text: as it is when short, else a short prefix and its length (a value can be a
// whole hostile file).
std::string Shown(std::string_view text) {
  constexpr size_t kMax = 48;
  if (text.size() <= kMax) return std::string(text);
  // The text is longer than kMax here, so text[cut] exists. It is the first byte left out, and cut
  // moves back until that byte starts a character.
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";  // appended: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string
  out += Shown(text);
  out += '"';
  return out;
}

// There is one item more than there are separators: "a||b" gives "a", "" and "b", and an empty
// text gives one empty item. Callers that want an empty list must test for that first.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Digits with at most one ".", at least one digit, then an optional exponent: the only forms accepted.
bool IsPlainDecimal(std::string_view s) {
  // The sign has already been removed by ParseFloat. "5." and ".5" pass, while "." and "1e" do
  // not.
  size_t i = 0, digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t expStart = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == expStart) return false;
  }
  return i == s.size();
}

// Whether a plain decimal that is out of range is tiny (its first significant digit stands below the units):
// it then reads as zero, however it is written ("1e-400" or "0." followed by 400 zeros and "1").
bool IsTiny(std::string_view s) {
  // exp10 becomes the decimal exponent of the first significant digit: 2 for "123", -3 for
  // "0.001".
  size_t i = 0;
  long long exp10 = 0;
  bool significant = false;
  while (i < s.size() && IsDigit(s[i])) {
    if (s[i] != '0' || significant) {
      if (significant) ++exp10;
      significant = true;
    }
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      if (!significant) {
        --exp10;
        significant = s[i] != '0';
      }
      ++i;
    }
  }
  if (!significant) return true;  // zero
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    long long e = 0;
    // The cap keeps a very long exponent from overflowing while leaving it far beyond the float
    // range.
    for (; i < s.size(); ++i) e = std::min<long long>(e * 10 + (s[i] - '0'), 1'000'000'000);
    exp10 += negative ? -e : e;
  }
  // "0.1e400" gives -1 + 400 = 399 and is not tiny; "1e-400" gives -400 and is.
  return exp10 < 0;
}

// The first bad item throws out of the loop, so a caller gets the full list or none.
template <class T, class F>
std::vector<T> ParseItems(const std::vector<std::string>& items, F&& parse) {
  std::vector<T> out;
  out.reserve(items.size());
  for (const auto& item : items) out.push_back(parse(item));
  return out;
}

// Only the needed parts are parsed, so text in a surplus component goes unnoticed: "1,2,x" is a
// valid Vector2.
std::vector<float> Components(std::string_view text, size_t needed, const char* kind) {
  const auto parts = Split(text, ',');
  if (parts.size() < needed) throw ParseError(std::string("too few components for a ") + kind + ": " + Quoted(text));
  std::vector<float> out;
  for (size_t i = 0; i < needed; ++i) out.push_back(ParseTool::ParseFloat(parts[i]));
  return out;
}

// Puts the prefix and the shortened input before the inner message, on a line of their own, and
// throws the result as ParseError again.
template <class F>
auto Wrapped(std::string_view text, const char* prefix, F&& parse) {
  try {
    return parse();
  } catch (const std::exception& e) {
    throw ParseError(std::string(prefix) + Shown(text) + "\n" + e.what());
  }
}

}  // namespace

int ParseTool::ParseInt(std::string_view text) {
  const std::string_view s = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    i = 1;
  }
  // Reached for an empty or blank text and for a sign alone.
  if (i == s.size()) throw ParseError("not an integer: " + Quoted(text));
  int64_t value = 0;
  bool tooBig = false;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) throw ParseError("not an integer: " + Quoted(text));
    if (!tooBig) {
      value = value * 10 + (s[i] - '0');
      // Adding stops once the magnitude passes 2^31, which keeps value far from overflow. The loop
      // still checks the remaining characters, so "99999999999x" is reported as not an integer
      // instead of out of range. Exactly 2^31 is let through because -2147483648 is valid; the
      // positive case fails the range test below.
      tooBig = value > int64_t{1} << 31;
    }
  }
  if (negative) value = -value;
  if (tooBig || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw ParseError("integer out of range: " + Quoted(text));
  return static_cast<int>(value);
}

float ParseTool::ParseFloat(std::string_view text) {
  std::string_view s = Trim(text);
  // Tested before the sign is taken off, so "-NaN" is an error.
  if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    // from_chars does not accept a leading "+", so the sign is handled here and applied to the
    // result at the end.
    s.remove_prefix(1);
  }
  if (s == "Infinity")
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  // from_chars alone would also take "inf" and "nan" or stop early at trailing text.
  if (!IsPlainDecimal(s)) throw ParseError("not a number: " + Quoted(text));
  float value = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Tell an underflow (read as zero or a tiny float) from an overflow (an error).
    double wide = 0;
    // The second reading as double separates the cases: "1e-50" fits and narrows to 0, "1e39" fits
    // but exceeds the float maximum and is an error. When double fails too, as with "1e-400",
    // IsTiny decides.
    auto [p2, ec2] = std::from_chars(s.data(), end, wide, std::chars_format::general);
    if (ec2 == std::errc::result_out_of_range) {
      if (!IsTiny(s)) throw ParseError("number out of range: " + Quoted(text));
      wide = 0;
    } else if (ec2 != std::errc() || p2 != end) {
      throw ParseError("not a number: " + Quoted(text));
    }
    if (std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max()))
      throw ParseError("number out of range: " + Quoted(text));
    value = static_cast<float>(wide);
  } else if (ec != std::errc() || ptr != end) {
    throw ParseError("not a number: " + Quoted(text));
  }
  return negative ? -value : value;
}

bool ParseTool::ParseBool(std::string_view text) {
  const std::string_view s = Trim(text);
  // Only ASCII capitals are lowered, so word must be given in lower case.
  auto equalsNoCase = [s](std::string_view word) {
    if (s.size() != word.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (equalsNoCase("true")) return true;
  if (equalsNoCase("false")) return false;
  throw ParseError("not a flag (True or False): " + Quoted(text));
}

std::string ParseTool::IntToString(int value) {
  // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, hence the
  // string is built from the two pointers.
  char buf[16];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ptr);
}

std::string ParseTool::FloatToString(float value) {
  // The special values are handled first because to_chars would spell them "nan" and "inf", which
  // ParseFloat refuses.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // also for -0
  char buf[32];
  // Seven digits can round the value: 16777216 is written 1.677722E+07 and reads back as 16777220.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  std::string out(buf, ptr);
  for (char& c : out)
    if (c == 'e') c = 'E';
  return out;
}

std::string ParseTool::BoolToString(bool value) { return value ? "True" : "False"; }

std::vector<std::string> ParseTool::String2StringArray(std::string_view text) {
  // The match is exact and untrimmed, so " null" is a list of one item.
  if (text.empty() || text == "null" || text == "Null" || text == "NULL" || text == "None") return c_NullStringArray;
  std::vector<std::string> out;
  for (std::string_view item : Split(text, '|')) out.emplace_back(item);
  return out;
}

std::vector<int> ParseTool::String2IntArray(std::string_view text) {
  std::vector<int> out;
  // The null words are not tested here, unlike in the float, flag and vector lists, which go
  // through String2StringArray.
  if (text.empty()) return out;
  for (std::string_view item : Split(text, '|')) out.push_back(ParseInt(item));
  return out;
}

std::vector<float> ParseTool::String2FloatArray(std::string_view text) {
  // Empty items are kept by the split and then fail to parse, so "1||2" throws.
  return ParseItems<float>(String2StringArray(text), [](const std::string& s) { return ParseFloat(s); });
}

std::vector<bool> ParseTool::String2BoolArray(std::string_view text) {
  return ParseItems<bool>(String2StringArray(text), [](const std::string& s) { return ParseBool(s); });
}

// "1,2|3,4" gives (1,2) and (3,4). Errors are not wrapped here, so the message names the failing
// item or component, not the whole list.
std::vector<engine::Vec2> ParseTool::String2Vector2Array(std::string_view text) {
  return ParseItems<engine::Vec2>(String2StringArray(text), [](const std::string& s) {
    const auto c = Components(s, 2, "Vector2");
    return engine::Vec2{c[0], c[1]};
  });
}

std::vector<engine::Vec3> ParseTool::String2Vector3Array(std::string_view text) {
  return ParseItems<engine::Vec3>(String2StringArray(text), [](const std::string& s) {
    const auto c = Components(s, 3, "Vector3");
    return engine::Vec3{c[0], c[1], c[2]};
  });
}

// The lambda runs inside Wrapped's try block, so both a missing component and a bad number get the
// prefix.
engine::Vec2 ParseTool::String2Vector2(std::string_view text) {
  return Wrapped(text, "ParseVector2: Don't convert value to Vector2 value:", [text] {
    const auto c = Components(text, 2, "Vector2");
    return engine::Vec2{c[0], c[1]};
  });
}

engine::Vec3 ParseTool::String2Vector3(std::string_view text) {
  return Wrapped(text, "ParseVector3: Don't convert value to Vector3 value:", [text] {
    const auto c = Components(text, 3, "Vector3");
    return engine::Vec3{c[0], c[1], c[2]};
  });
}

engine::Color ParseTool::String2Color(std::string_view text) {
  return Wrapped(text, "ParseColor: Don't convert value to Color value:", [text] {
    // Components are taken as they are, with no limit to a range such as 0 to 1.
    const auto c = Components(text, 4, "Color");
    return engine::Color{c[0], c[1], c[2], c[3]};
  });
}
