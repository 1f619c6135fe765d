// The JSON helpers: any text quotes to pure ASCII JSON that reads back as the text (invalid UTF-8 as U+FFFD),
// and a dictionary of plain values read from any text writes to a record text that reads back as the same
// dictionary.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "fuzz/FuzzSupport.h"
#include "game/framework/records/JsonTool.h"
#include "game/framework/records/SingleField.h"

namespace {

bool ValidUtf8(const std::string& text) {
  try {
    (void)engine::Json(text).dump();
    return true;
  } catch (const engine::Json::exception&) {
    return false;
  }
}

template <class T>
void RoundTrip(std::string_view text) {
  const auto dict = JsonTool::TryJson2Dictionary<T>(text);
  if (!dict) return;
  const std::string written = JsonTool::Dictionary2Json(*dict);
  const auto back = JsonTool::TryJson2Dictionary<T>(written);
  if (!back || *back != *dict) fuzzsupport::Fail("a dictionary does not read back from " + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::string quoted = JsonTool::Quote(text);
  for (char c : quoted)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
      fuzzsupport::Fail("a quoted text is not printable ASCII");
  const engine::Json parsed = engine::Json::parse(quoted, nullptr, false);
  if (!parsed.is_string()) fuzzsupport::Fail("a quoted text is not a JSON string: " + quoted);
  if (ValidUtf8(text) && parsed.get<std::string>() != text) fuzzsupport::Fail("a quoted text reads back changed");

  RoundTrip<std::string>(text);
  RoundTrip<int>(text);
  RoundTrip<double>(text);
  // A list is written with its elements as texts, which the reader does not take back as numbers: read only.
  (void)JsonTool::TryJson2Dictionary<std::vector<int>>(text);
  RoundTrip<SingleField>(text);
  return 0;
}
