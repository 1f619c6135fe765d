/*
 * Pins down the text form of record values: how numbers, flags, lists, vectors, colours and enums
 * are written and read, and what is refused. ParseTool converts between text and values,
 * SingleField keeps a text together with its kind and parses it when a getter is called, and
 * FieldType gives the kinds the numbers used in the JSON form. Bad text makes the readers throw
 * ParseError, a bad enum name throws std::invalid_argument, and unknown kinds or unusable JSON
 * give an empty optional. The last test repeats key conversions under a locale with a decimal
 * comma.
 */
#include "game/framework/records/ParseTool.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "game/framework/records/FieldType.h"
#include "game/framework/records/SingleField.h"
#include "tests/game/framework/CommaLocale.h"

namespace {

enum class Fruit { Apple, Pear, Plum };

}  // namespace

// A specialisation has to stand in a namespace that encloses the primary template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct TableEnumInfo<Fruit> {
  // The position in the array is the enumerator's value, so "Pear" at index 1 stands for
  // Fruit::Pear. The order has to follow the enum.
  static constexpr std::array<std::string_view, 3> names{"Apple", "Pear", "Plum"};
};

namespace {

// Returns the message of a std::exception thrown by f. If nothing is thrown, the fixed text makes
// the comparison fail with a readable value.
std::string ErrorOf(auto&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(FieldTypeTest, NumbersAndNamesAreTheFileFormat) {
  // The index is the number of the kind, from String at 0 to Vector3Array at 13. Inserting or
  // moving a kind would change the meaning of numbers already stored.
  const std::array<std::string_view, 14> names{"String",     "Bool",      "Int",          "Float",       "Vector2",
                                               "Vector3",    "Color",     "Enum",         "StringArray", "IntArray",
                                               "FloatArray", "BoolArray", "Vector2Array", "Vector3Array"};
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(names[static_cast<size_t>(i)]);
    ASSERT_EQ(FieldTypeFromName(names[static_cast<size_t>(i)]), static_cast<FieldType>(i));
    EXPECT_EQ(FieldTypeName(static_cast<FieldType>(i)), names[static_cast<size_t>(i)]);
    EXPECT_EQ(FieldTypeFromNumber(i), static_cast<FieldType>(i));
  }
  // Names are matched with their exact letter case.
  EXPECT_EQ(FieldTypeFromName("intarray"), std::nullopt);
  EXPECT_EQ(FieldTypeFromName("Number"), std::nullopt);
  // One past the last kind and one before the first, the two edges of the valid range.
  EXPECT_EQ(FieldTypeFromNumber(14), std::nullopt);
  EXPECT_EQ(FieldTypeFromNumber(-1), std::nullopt);
}

TEST(ParseToolTest, FloatTextUsesSevenDigitsAndENotation) {
  // At most seven significant digits are kept: 1234567 is written in full, while 12345678 is
  // rounded to 1.234568E+07. Small values switch to an exponent between 0.0001 and 0.00001,
  // exponents have at least two digits, and negative zero loses its sign.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {1.0f, "1"},
      {0.5f, "0.5"},
      {-7.25f, "-7.25"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {1.5e-7f, "1.5E-07"},
      {3e38f, "3E+38"},
      {-0.0f, "0"},
      {100.0f, "100"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseTool::FloatToString(c.value), c.text);
    // What is written reads back (to the 7 digits written).
    const float back = ParseTool::ParseFloat(c.text);
    // Infinity minus infinity is NaN, so a tolerance cannot be used there. For the others it is
    // relative: 12345678 reads back as 12345680, off by 2 where about 12 is allowed.
    if (std::isinf(c.value))
      EXPECT_EQ(back, c.value);
    else
      EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-6f);
  }
  // NaN does not equal itself, hence isnan. The text written for it must read back even though
  // lowercase "nan" is refused by the reader.
  EXPECT_TRUE(std::isnan(ParseTool::ParseFloat(ParseTool::FloatToString(std::nanf("")))));
}

TEST(ParseToolTest, FloatReader) {
  EXPECT_EQ(ParseTool::ParseFloat("5"), 5.0f);
  EXPECT_EQ(ParseTool::ParseFloat(" -1.5e3\t"), -1500.0f);
  EXPECT_EQ(ParseTool::ParseFloat("+.5"), 0.5f);
  EXPECT_EQ(ParseTool::ParseFloat("2."), 2.0f);
  EXPECT_EQ(ParseTool::ParseFloat("1E-05"), 1e-5f);
  EXPECT_EQ(ParseTool::ParseFloat("1e-60"), 0.0f);  // underflow reads as zero
  // A comma is neither a decimal mark nor a group separator: never silently 15 or 1.5.
  for (const char* bad : {"", " ", "1,5", "1,000", "1.2.3", "abc", "1e", "e5", ".", "-", "0x10", "inf", "nan", "5f",
                          "--1", "1 2", "1e39", "-1e39"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseTool::ParseFloat(bad), ParseError);
  }
}

TEST(ParseToolTest, IntReader) {
  EXPECT_EQ(ParseTool::ParseInt(" 12 "), 12);
  EXPECT_EQ(ParseTool::ParseInt("+7"), 7);
  EXPECT_EQ(ParseTool::ParseInt("-0"), 0);
  EXPECT_EQ(ParseTool::ParseInt("007"), 7);
  EXPECT_EQ(ParseTool::ParseInt("2147483647"), 2147483647);
  // Both limits of a 32-bit int are accepted; the list below holds the values one step beyond
  // them, so the range check has to be exact.
  EXPECT_EQ(ParseTool::ParseInt("-2147483648"), std::numeric_limits<int>::min());
  // A whole number written as "5.0" or "1e3" is refused too: the reader takes digits with an
  // optional sign and does not round.
  for (const char* bad : {"5.0", "", "-", "+", "1e3", "12a", "None", "1 2", "2147483648", "-2147483649",
                          "99999999999999999999", "1,000", "\xef\xbc\x91"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseTool::ParseInt(bad), ParseError);
  }
  EXPECT_EQ(ParseTool::IntToString(-7), "-7");
}

TEST(ParseToolTest, FlagReader) {
  // Letter case and surrounding white space do not matter, but the word must be complete; digits
  // and short forms are refused below.
  EXPECT_TRUE(ParseTool::ParseBool(" TRUE "));
  EXPECT_TRUE(ParseTool::ParseBool("true"));
  EXPECT_FALSE(ParseTool::ParseBool("False"));
  EXPECT_FALSE(ParseTool::ParseBool("fALSE\n"));
  for (const char* bad : {"1", "0", "yes", "no", "", "T", "truee"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseTool::ParseBool(bad), ParseError);
  }
}

TEST(ParseToolTest, TextLists) {
  using V = std::vector<std::string>;
  // The empty text and these four spellings mean an empty list. "NONE" is not among them and comes
  // back as a list with one element.
  for (const char* empty : {"", "None", "null", "Null", "NULL"}) EXPECT_EQ(ParseTool::String2StringArray(empty), V{});
  // A separator divides even when nothing stands beside it, so one bar gives two empty strings.
  EXPECT_EQ(ParseTool::String2StringArray("|"), (V{"", ""}));
  EXPECT_EQ(ParseTool::String2StringArray("abc"), V{"abc"});
  EXPECT_EQ(ParseTool::String2StringArray("a||b"), (V{"a", "", "b"}));
  EXPECT_EQ(ParseTool::String2StringArray("NONE"), V{"NONE"});
}

TEST(ParseToolTest, NumberAndFlagLists) {
  EXPECT_EQ(ParseTool::String2IntArray(""), std::vector<int>{});
  EXPECT_EQ(ParseTool::String2IntArray("1|2|-3"), (std::vector<int>{1, 2, -3}));
  // Integer lists take the empty text as an empty list but refuse the words for it, unlike the
  // text and float lists.
  EXPECT_THROW(ParseTool::String2IntArray("None"), ParseError);
  EXPECT_THROW(ParseTool::String2IntArray("null"), ParseError);
  // The empty middle part is parsed like any other element and fails; it is not skipped.
  EXPECT_THROW(ParseTool::String2IntArray("1||2"), ParseError);

  EXPECT_EQ(ParseTool::String2FloatArray("None"), std::vector<float>{});
  EXPECT_EQ(ParseTool::String2FloatArray("0.5|2"), (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(ParseTool::String2BoolArray("True|false"), (std::vector<bool>{true, false}));
  EXPECT_THROW(ParseTool::String2BoolArray("True|1"), ParseError);
}

TEST(ParseToolTest, VectorsAndColours) {
  // Surplus components are ignored, so the 3 is dropped. Missing ones are an error, as the next
  // checks show.
  EXPECT_EQ(ParseTool::String2Vector2("1,2,3"), (engine::Vec2{1, 2}));
  EXPECT_EQ(ParseTool::String2Vector3(" 1, -2.5,3"), (engine::Vec3{1, -2.5f, 3}));
  EXPECT_EQ(ParseTool::String2Color("1,0.5,0,1"), (engine::Color{1, 0.5f, 0, 1}));

  // rfind with start position 0 can match at the beginning alone, so this is a prefix test. What
  // follows the newline is left unchecked.
  EXPECT_EQ(ErrorOf([] {
              ParseTool::String2Vector2("1");
            }).rfind("ParseVector2: Don't convert value to Vector2 value:1\n", 0),
            0u);
  EXPECT_EQ(ErrorOf([] {
              ParseTool::String2Vector3("1,x,3");
            }).rfind("ParseVector3: Don't convert value to Vector3 value:1,x,3\n", 0),
            0u);
  EXPECT_EQ(ErrorOf([] {
              ParseTool::String2Color("1,0.5,0");
            }).rfind("ParseColor: Don't convert value to Color value:1,0.5,0\n", 0),
            0u);

  using V2 = std::vector<engine::Vec2>;
  // The text is split at bars first and at commas second, and the rule for surplus components
  // holds for each element: "3,4,9" becomes {3, 4}.
  EXPECT_EQ(ParseTool::String2Vector2Array("1,2|3,4,9"), (V2{{1, 2}, {3, 4}}));
  EXPECT_EQ(ParseTool::String2Vector2Array("None"), V2{});
  // One bad element fails the whole list; no partial result is returned.
  EXPECT_THROW(ParseTool::String2Vector2Array("1,2|3"), ParseError);
  EXPECT_EQ(ParseTool::String2Vector3Array("1,2,3|4,5,6"), (std::vector<engine::Vec3>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_THROW(ParseTool::String2Vector3Array("1,2"), ParseError);
}

TEST(SingleFieldTest, ConstructorsAndGetters) {
  // The constructor argument picks the kind. A literal such as "12" needs a constructor of its own
  // kind, because a char pointer would otherwise convert to bool in preference to std::string.
  const struct {
    SingleField field;
    FieldType type;
    const char* content;
  } cases[] = {
      {SingleField(0.1f), FieldType::Float, "0.1"},
      {SingleField(1.0f / 3.0f), FieldType::Float, "0.3333333"},
      {SingleField(true), FieldType::Bool, "True"},
      {SingleField(false), FieldType::Bool, "False"},
      {SingleField(-7), FieldType::Int, "-7"},
      {SingleField("12"), FieldType::String, "12"},
      {SingleField(std::string("a|b")), FieldType::String, "a|b"},
      {SingleField(), FieldType::String, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(c.field.m_type, c.type);
    EXPECT_EQ(c.field.m_content, c.content);
    EXPECT_EQ(c.field.m_enumType, "");
  }
  // Getters parse the content whatever the kind says.
  EXPECT_EQ(SingleField("12").GetInt(), 12);
  EXPECT_EQ(SingleField(12).GetString(), "12");
  EXPECT_EQ(SingleField("5").GetFloat(), 5.0f);
  // The kind does not help here: the integer getter applies the strict integer reader to the
  // stored text.
  EXPECT_THROW(SingleField("5.0").GetInt(), ParseError);
  EXPECT_TRUE(SingleField(" TRUE ").GetBool());
  EXPECT_EQ(SingleField("a|b").GetStringArray(), (std::vector<std::string>{"a", "b"}));
}

TEST(SingleFieldTest, EnumByNameOrNumber) {
  EXPECT_EQ(SingleField("Pear").GetEnum<Fruit>(), Fruit::Pear);
  // Text that is a number is taken as the enumerator's value, so 2 gives the third name.
  EXPECT_EQ(SingleField("2").GetEnum<Fruit>(), Fruit::Plum);
  EXPECT_THROW(SingleField("pear").GetEnum<Fruit>(), std::invalid_argument);
  EXPECT_THROW(SingleField("Banana").GetEnum<Fruit>(), std::invalid_argument);
  // The engine's and the record store's own enums read by name too.
  EXPECT_EQ(SingleField("English").GetEnum<engine::SystemLanguage>(), engine::SystemLanguage::English);
  EXPECT_EQ(SingleField("ChineseSimplified").GetEnum<engine::SystemLanguage>(),
            engine::SystemLanguage::ChineseSimplified);
  // The number is the enum's own value, so the stored form depends on the engine's numbering.
  EXPECT_EQ(SingleField("14").GetEnum<engine::SystemLanguage>(), engine::SystemLanguage::French);
  EXPECT_THROW(SingleField("english").GetEnum<engine::SystemLanguage>(), std::invalid_argument);
  EXPECT_EQ(SingleField("IntArray").GetEnum<FieldType>(), FieldType::IntArray);
  EXPECT_EQ(SingleField("7").GetEnum<FieldType>(), FieldType::Enum);
}

TEST(SingleFieldTest, JsonForm) {
  // The kind is stored as its number, 2 for Int, while the content stays a string even for numeric
  // kinds.
  EXPECT_EQ(SingleField(5).ToJson(), R"({"m_type":2,"m_content":"5","m_enumType":""})");
  EXPECT_EQ(SingleField(FieldType::Enum, "Pear", "Fruit").ToJson(),
            R"({"m_type":7,"m_content":"Pear","m_enumType":"Fruit"})");
  // Quotes and backslashes are escaped, so content of this sort survives a round trip through
  // JSON.
  EXPECT_EQ(SingleField("say \"hi\"\\").ToJson(), R"({"m_type":0,"m_content":"say \"hi\"\\","m_enumType":""})");

  EXPECT_EQ(SingleField::FromJsonText(R"({ "m_type" : 1 , "m_content":"True","m_enumType":"" })"), SingleField(true));
  // Missing members keep their empty values; unknown members are ignored.
  EXPECT_EQ(SingleField::FromJsonText(R"({"m_content":"x","extra":[1]})"), SingleField("x"));
  // Covers a kind out of range, members of the wrong JSON type, roots that are not objects, and
  // broken or empty text. None of them throws; each gives an empty optional.
  for (const char* bad : {R"({"m_type":14,"m_content":"x"})", R"({"m_type":"2","m_content":"x"})", R"({"m_type":2.5})",
                          R"({"m_type":2,"m_content":5})", R"({"m_enumType":null})", "[1]", "5", "\"text\"", "{", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(SingleField::FromJsonText(bad), std::nullopt);
  }
}

TEST(ParseToolTest, NumberTextsIgnoreACommaDecimalLocale) {
  // The locale is in force for the scope of this object.
  testsupport::ScopedCommaLocale comma;
  // A stream takes the global locale when it is constructed, so the probe has to be created after
  // the locale is set.
  std::ostringstream probe;
  probe << 1.5;
  ASSERT_EQ(probe.str(), "1,5");  // the locale is really in force for the C++ streams

  EXPECT_EQ(ParseTool::FloatToString(0.5f), "0.5");
  EXPECT_EQ(ParseTool::FloatToString(12345678.0f), "1.234568E+07");
  EXPECT_EQ(ParseTool::ParseFloat("0.5"), 0.5f);
  EXPECT_THROW(ParseTool::ParseFloat("0,5"), ParseError);
  // Digit grouping, which a locale can also bring in, must not appear in the text.
  EXPECT_EQ(ParseTool::IntToString(-1234567), "-1234567");
  // The comma separates components here and cannot be a decimal mark, so a reader that followed
  // the locale would misread this text.
  EXPECT_EQ(ParseTool::String2Vector2("0.5,1.5"), (engine::Vec2{0.5f, 1.5f}));
  EXPECT_EQ(SingleField(2.5f).ToJson(), R"({"m_type":3,"m_content":"2.5","m_enumType":""})");
}

}  // namespace
