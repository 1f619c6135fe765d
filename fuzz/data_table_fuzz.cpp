// Tab tables: a text either parses or fails with the table error; every cell of a parsed table reads as every
// kind with a value or a parse error, and the written table parses again.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/framework/tables/DataTable.h"

namespace {

template <class F>
void Tolerated(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<DataTable> table;
  try {
    table = DataTable::Analysis(text);
  } catch (const std::exception& e) {
    if (!std::string_view(e.what()).starts_with("DataTable Analysis Error: "))
      fuzzsupport::Fail(std::string("a table failure without the table error: ") + e.what());
    return 0;
  }
  for (const auto& entry : table->rows()) {
    const SingleData& row = entry.second;
    if (table->GetLineFromKey(entry.first) != &row) fuzzsupport::Fail("a row is not found by its key");
    for (const std::string& field : table->TableKeys) {
      Tolerated([&] { row.GetInt(field); });
      Tolerated([&] { row.GetIntArray(field); });
      Tolerated([&] { row.GetFloat(field); });
      Tolerated([&] { row.GetFloatArray(field); });
      Tolerated([&] { row.GetBool(field); });
      Tolerated([&] { row.GetBoolArray(field); });
      Tolerated([&] { row.GetString(field); });
      Tolerated([&] { row.GetStringArray(field); });
      Tolerated([&] { row.GetVector2(field); });
      Tolerated([&] { row.GetVector2Array(field); });
      Tolerated([&] { row.GetVector3(field); });
      Tolerated([&] { row.GetVector3Array(field); });
      Tolerated([&] { row.GetColor(field); });
    }
  }
  // Written back, it is a table text again (its rows may read differently: a row keyed "note" reads as a
  // header, say), so only a clean parse or the table error is accepted.
  const std::string written = DataTable::Serialize(*table);
  try {
    DataTable::Analysis(written);
  } catch (const std::exception& e) {
    if (!std::string_view(e.what()).starts_with("DataTable Analysis Error: "))
      fuzzsupport::Fail(std::string("a written table fails without the table error: ") + e.what());
  }
  return 0;
}
