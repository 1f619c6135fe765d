/*
 * Escapes text into JSON strings, reads such strings back, and splits one JSON object into keys
 * and value texts. Writing decodes the UTF-8 input one code point at a time and emits pure ASCII.
 * Reading is done by small scanners that pass a position along the text: ReadMembers walks the
 * object, hands keys and string values to ReadString, and steps over other values with SkipValue
 * before the JSON parser checks them. Nothing is kept between calls, and malformed input is
 * reported through the return value.
 */
#include "game/framework/records/JsonTool.h"

#include <cstdint>

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnit(std::string& out, uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// The code point starting at s[i] and its length in bytes; U+FFFD with length 1 for a byte that does not start a
// well-formed sequence.
std::pair<uint32_t, size_t> DecodeUtf8(std::string_view s, size_t i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and pass
  // the ASCII test.
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {c, 1};
  size_t len;
  // min is the smallest code point that needs the chosen length; the last check uses it to refuse
  // overlong forms.
  uint32_t cp, min;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return {0xFFFD, 1};
  }
  // A cut-off sequence consumes one byte only, so the bytes after it are tried on their own: E2 82
  // at the end of the text gives two U+FFFD.
  if (i + len > s.size()) return {0xFFFD, 1};
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  // The bytes C0 AF decode to 0x2F, which is below 0x80 and therefore refused. Surrogates and
  // values past U+10FFFF are no characters in UTF-8 either.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, 1};
  return {cp, len};
}

}  // namespace

void JsonTool::AppendQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  for (size_t i = 0; i < utf8.size();) {
    const auto [cp, len] = DecodeUtf8(utf8, i);
    i += len;
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case 0x08:
        out += "\\b";
        break;
      case 0x0C:
        out += "\\f";
        break;
      case 0x0A:
        out += "\\n";
        break;
      case 0x0D:
        out += "\\r";
        break;
      case 0x09:
        out += "\\t";
        break;
      default:
        if (cp >= 0x20 && cp <= 0x7E) {
          out += static_cast<char>(cp);
        } else if (cp > 0xFFFF) {
          // For U+1F600 the offset is 0xF600: its upper bits 0x3D give D83D and its low ten bits
          // 0x200 give DE00.
          AppendUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
          AppendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
          AppendUnit(out, cp);
        }
    }
  }
  out += '"';
}

std::string JsonTool::Quote(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  AppendQuoted(out, utf8);
  return out;
}

namespace {

bool IsJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void SkipBlanks(std::string_view s, size_t& pos) {
  while (pos < s.size() && IsJsonBlank(s[pos])) ++pos;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The caller moves its own position afterwards. On failure unit may hold a partial value and must
// not be used.
bool ReadHex4(std::string_view s, size_t pos, uint32_t& unit) {
  if (pos + 4 > s.size()) return false;
  unit = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int d = HexDigit(s[pos + i]);
    if (d < 0) return false;
    unit = unit << 4 | static_cast<uint32_t>(d);
  }
  return true;
}

// Expects a code point that is no surrogate; ReadString sees to that. U+00E9 takes the second
// branch and becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Moves `pos` past one JSON value without reading it (the JSON parser checks it afterwards); false when the
// value is cut off or nests deeper than `limit`.
bool SkipValue(std::string_view s, size_t& pos, int limit) {
  // Depth is counted in a loop instead of by recursion, so nesting costs no stack. The kinds of
  // brackets are not matched: "[}" passes here and is refused by the parser.
  int depth = 0;
  std::string scratch;
  do {
    SkipBlanks(s, pos);
    if (pos >= s.size()) return false;
    const char c = s[pos];
    // Strings are read whole so that brackets and commas inside them are not counted.
    if (c == '"') {
      if (!JsonTool::ReadString(s, pos, scratch)) return false;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
      ++pos;
    } else if (c == ']' || c == '}') {
      if (--depth < 0) return false;
      ++pos;
    } else if (c == ',' || c == ':') {
      // Outside any bracket a separator cannot start a value, as in {"a":,}.
      if (depth == 0) return false;
      ++pos;
    } else {
      // A number, true, false or null runs up to the next blank or structural character; at depth
      // 0 that ends the loop.
      const size_t start = pos;
      while (pos < s.size() && !IsJsonBlank(s[pos]) && s[pos] != ',' && s[pos] != ']' && s[pos] != '}' &&
             s[pos] != ':' && s[pos] != '"' && s[pos] != '[' && s[pos] != '{')
        ++pos;
      if (pos == start) return false;
    }
  } while (depth > 0);
  return true;
}

}  // namespace

bool JsonTool::ReadString(std::string_view s, size_t& pos, std::string& out) {
  // The position moves only on success, while out is cleared at once and may hold a partial text
  // after a failure.
  out.clear();
  if (pos >= s.size() || s[pos] != '"') return false;
  size_t i = pos + 1;
  for (;;) {
    // The run up to the next quotation mark, escape or control character is copied as it is.
    size_t run = i;
    while (run < s.size()) {
      const auto c = static_cast<unsigned char>(s[run]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++run;
    }
    out.append(s.data() + i, run - i);
    i = run;
    if (i >= s.size()) return false;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"') {
      pos = i + 1;
      return true;
    }
    if (c < 0x20) return false;
    if (c >= 0x80) {
      const auto [cp, len] = DecodeUtf8(s, i);
      // The length tells an error from a real U+FFFD in the text, which is three bytes long and is
      // accepted.
      if (cp == 0xFFFD && len == 1) return false;  // not UTF-8
      out.append(s.data() + i, len);
      i += len;
      continue;
    }
    // An escape.
    if (i + 1 >= s.size()) return false;
    const char e = s[i + 1];
    i += 2;
    switch (e) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        uint32_t unit = 0;
        if (!ReadHex4(s, i, unit)) return false;
        i += 4;
        // A high surrogate must be followed directly by an escaped low one. The bounds are tested
        // before s[i] is read, and ReadHex4 tests its own.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          uint32_t low = 0;
          if (i + 1 >= s.size() || s[i] != '\\' || s[i + 1] != 'u' || !ReadHex4(s, i + 2, low) || low < 0xDC00 ||
              low > 0xDFFF)
            return false;
          i += 6;
          // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, the reverse of the split in
          // AppendQuoted.
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
          return false;
        }
        AppendUtf8(out, unit);
        break;
      }
      default:
        return false;
    }
  }
}

// Only counts brackets and does not check that they match, so ReadValue can run it before parsing
// and leave the syntax to the parser.
bool JsonTool::NestingWithin(std::string_view s, int limit) {
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      for (++i; i < s.size() && s[i] != '"'; ++i)
        if (s[i] == '\\') ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::optional<std::vector<std::pair<std::string, std::string>>> JsonTool::ReadMembers(std::string_view s) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t pos = 0;
  SkipBlanks(s, pos);
  if (pos >= s.size() || s[pos] != '{') return std::nullopt;
  ++pos;
  SkipBlanks(s, pos);
  // The empty object is settled before the loop. Inside it a key must follow each comma, so
  // {"a":1,} fails in ReadString.
  if (pos < s.size() && s[pos] == '}') {
    ++pos;
  } else {
    for (;;) {
      SkipBlanks(s, pos);
      std::string key;
      if (!ReadString(s, pos, key)) return std::nullopt;
      SkipBlanks(s, pos);
      if (pos >= s.size() || s[pos] != ':') return std::nullopt;
      ++pos;
      SkipBlanks(s, pos);
      if (pos >= s.size()) return std::nullopt;
      std::string value;
      // String content and other values end up alike: both "5" and 5 give the text 5.
      if (s[pos] == '"') {
        if (!ReadString(s, pos, value)) return std::nullopt;
      } else {
        // Not a string: its compact JSON text, checked by the JSON parser (the record writer never writes one).
        const size_t start = pos;
        // The enclosing object already uses one level, so 63 remain for the value.
        if (!SkipValue(s, pos, kMaxDepth - 1)) return std::nullopt;
        // With exceptions turned off a syntax error comes back as a discarded value, tested next.
        const engine::Json json = engine::Json::parse(s.substr(start, pos - start), nullptr, false);
        if (json.is_discarded()) return std::nullopt;
        // An indent of -1 writes no blanks, so [1, 2] is returned as [1,2].
        value = json.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
      }
      out.emplace_back(std::move(key), std::move(value));
      SkipBlanks(s, pos);
      if (pos >= s.size()) return std::nullopt;
      if (s[pos] == ',') {
        ++pos;
        continue;
      }
      if (s[pos] != '}') return std::nullopt;
      ++pos;
      break;
    }
  }
  SkipBlanks(s, pos);
  // Anything but blanks after the closing brace makes the whole text unreadable, even though its
  // members were read.
  if (pos != s.size()) return std::nullopt;
  return out;
}

std::string JsonTool::Excerpt(std::string_view text) {
  constexpr size_t kMax = 48;
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string at -O3.
  std::string out = "\"";
  if (text.size() <= kMax) {
    out += text;
    out += '"';
    return out;
  }
  // text[cut] is the first byte left out. With a three-byte character at bytes 46 to 48, cut goes
  // back to 46 and the character is dropped whole.
  size_t cut = kMax;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  out += text.substr(0, cut);
  out += "...\" (";
  out += std::to_string(text.size());
  out += " bytes)";
  return out;
}
