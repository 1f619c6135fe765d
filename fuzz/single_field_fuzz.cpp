// Typed values: a value's JSON text, and its content read as every kind. A value reads back from the text it
// writes; a number reads back from the text it is written as.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "fuzz/FuzzSupport.h"
#include "game/framework/records/ParseTool.h"
#include "game/framework/records/SingleField.h"

namespace {

// Swallows the two exception types that count as an orderly refusal of bad text. Any other
// exception leaves the fuzz target and is reported as a crash, and Fail aborts instead of
// throwing, so a failed check inside the callable is not swallowed.
template <class F>
void Tolerated(F&& f) {
  try {
    f();
  } catch (const ParseError&) {
  } catch (const std::invalid_argument&) {
  }
}

void Contents(std::string_view text) {
  // The raw bytes become the content directly, without passing through JSON, so the getters also
  // see text that no JSON value would give.
  const SingleField field{FieldType::String, std::string(text)};
  Tolerated([&] {
    const int v = field.GetInt();
    if (ParseTool::ParseInt(ParseTool::IntToString(v)) != v) fuzzsupport::Fail("an integer does not read back");
  });
  Tolerated([&] {
    const float v = field.GetFloat();
    const std::string written = ParseTool::FloatToString(v);
    float back = 0;
    // Needs its own catch: the enclosing Tolerated would take a ParseError from the written text
    // for a refusal of the input and hide it.
    try {
      back = ParseTool::ParseFloat(written);
    } catch (const ParseError& e) {
      fuzzsupport::Fail("the written float " + written + " does not read: " + e.what());
    }
    // NaN is compared by kind because it never equals itself. Otherwise the tolerance is relative:
    // 1000 may come back about 0.001 off, while 0 must come back as zero.
    if (std::isnan(v) != std::isnan(back) || (!std::isnan(v) && std::fabs(back - v) > std::fabs(v) * 1e-6f))
      fuzzsupport::Fail("the float " + written + " reads back as another value");
  });
  Tolerated([&] {
    const bool v = field.GetBool();
    if (ParseTool::ParseBool(ParseTool::BoolToString(v)) != v) fuzzsupport::Fail("a flag does not read back");
  });
  Tolerated([&] { field.GetStringArray(); });
  Tolerated([&] { field.GetEnum<FieldType>(); });
  Tolerated([&] { field.GetEnum<engine::SystemLanguage>(); });
  Tolerated([&] { ParseTool::String2IntArray(text); });
  Tolerated([&] { ParseTool::String2FloatArray(text); });
  Tolerated([&] { ParseTool::String2BoolArray(text); });
  Tolerated([&] { ParseTool::String2Vector2Array(text); });
  Tolerated([&] { ParseTool::String2Vector3Array(text); });
  Tolerated([&] { ParseTool::String2Vector2(text); });
  Tolerated([&] { ParseTool::String2Vector3(text); });
  Tolerated([&] { ParseTool::String2Color(text); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Contents(text);
  if (auto field = SingleField::FromJsonText(text)) {
    const std::string written = field->ToJson();
    const auto back = SingleField::FromJsonText(written);
    if (!back || !(*back == *field)) fuzzsupport::Fail("a typed value does not read back from " + written);
    // Runs the checks again on the decoded content, which can differ from the raw input.
    Contents(field->m_content);
  }
  return 0;
}
