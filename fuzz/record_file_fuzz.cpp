// A record file as the store reads it at start-up: parsed into a table, or moved aside without losing a byte.
// What is read writes back to a text that reads as the same table.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/records/RecordTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzsupport::FuzzEngine fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const RecordTable parsed = RecordTable::Analysis(text);
  const std::string written = RecordTable::Serialize(parsed);
  if (!(RecordTable::Analysis(written) == parsed)) fuzzsupport::Fail("a written table reads back differently");
  if (RecordTable::Serialize(RecordTable::Analysis(written)) != written)
    fuzzsupport::Fail("writing a table twice gives two texts");

  // The same text as the file of a table.
  engine::Storage& storage = fuzz.eng().storage();
  const std::string folder = storage.persistentDataPath() + "/Record";
  if (!storage.CreateDirectory(folder)) fuzzsupport::Fail("no record folder");
  if (!storage.WriteText(folder + "/Fuzz.json", text)) fuzzsupport::Fail("cannot write the record file");
  RecordManager::CleanCache();
  const RecordTable& loaded = RecordManager::GetData("Fuzz");
  if (!(loaded == parsed)) fuzzsupport::Fail("the store reads another table than the parser");
  // Whatever the store made of it, the file's bytes are still there, under its own name or beside it.
  bool kept = false;
  for (const std::string& name : storage.List(folder)) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    kept = kept || bytes.str() == text;
  }
  if (!kept) fuzzsupport::Fail("the record file was lost");
  RecordManager::CleanAllRecord();
  return 0;
}
