// Language texts: a table text with placeholders {0}, {1}, ... filled with arguments. The result holds the
// text with each placeholder replaced by its argument as it is (an argument is never read again), so it is
// never longer than the text with every placeholder replaced by the longest argument; a text without a
// placeholder of a given argument comes back unchanged.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <any>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/framework/core/ObjectArray.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/tables/DataManager.h"
#include "game/framework/tables/DataTable.h"

namespace {

void Install(const std::filesystem::path& assets) {
  std::ifstream in(std::filesystem::path(MATCH3_ASSET_DIR) / "LanguageConfig.json", std::ios::binary);
  std::ofstream(assets / "LanguageConfig.json", std::ios::binary) << in.rdbuf();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzsupport::FuzzEngine fuzz;
  static const bool installed = (Install(fuzz.assets()), true);
  (void)installed;

  FuzzedDataProvider in(data, size);
  const bool ownKey = in.ConsumeBool();
  const std::string key = ownKey ? in.ConsumeRandomLengthString(40) : "default/t";
  ObjectArray args;
  size_t longest = 0;
  for (int n = in.ConsumeIntegralInRange(0, 12); n > 0; --n) {
    if (in.ConsumeBool())
      args.emplace_back(in.ConsumeIntegral<int>());
    else
      args.emplace_back(in.ConsumeRandomLengthString(40));
    longest = std::max(longest, LanguageArgumentText(args.back()).size());
  }
  std::string text = in.ConsumeRemainingBytesAsString();
  // One cell of a tab table: no tab and no line end.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  // An empty cell, "null" and the like are no text: the table gives none (and its getter fails for an empty
  // cell without a default).
  if (!StringFilter(text)) return 0;

  std::ofstream(fuzz.assets() / "LangData_English_default.txt", std::ios::binary)
      << "key\tvalue\r\ntype\tString\r\nt\t" << text << "\r\n";
  fuzz.eng().assets().UnloadUnused();
  DataManager::CleanCache();
  LanguageManager::SetIsInit(false);

  const std::string out = LanguageManager::GetContentByKey(key, args);
  if (ownKey) return 0;
  if (out.size() > text.size() + text.size() / 3 * longest)
    fuzzsupport::Fail("a text of " + std::to_string(text.size()) + " bytes with arguments of at most " +
                      std::to_string(longest) + " gave " + std::to_string(out.size()) + " bytes");
  bool placeholder = false;
  for (size_t i = 0; i < args.size(); ++i)
    placeholder = placeholder || text.find("{" + std::to_string(i) + "}") != std::string::npos;
  if (!placeholder && out != text) fuzzsupport::Fail("a text without placeholders came back changed");
  return 0;
}
