/*
 * Turns "module/id" keys into text of the current language. The first lookup runs Init, which
 * reads the configuration and loads one table per module, for the device language if it is listed
 * and otherwise for the default. A lookup then splits the key, finds the row in the module's table
 * and fills the placeholders. Missing keys come back as readable error texts, whereas a bad
 * configuration throws. SetLanguage replaces the tables first and announces the change afterwards.
 */
#include "game/framework/language/LanguageManager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <typeinfo>

#include "engine/Application.h"
#include "engine/Current.h"
#include "engine/Log.h"
#include "game/app/ApplicationManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/tables/ConfigManager.h"
#include "game/framework/tables/DataManager.h"

namespace {

template <class T>
std::string FloatText(T v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// Fills every "{i}" (i in decimal, no leading zeros) that has an argument, in one pass over the template:
// argument texts go in as they are, so an argument holding "{1}" is never itself filled.
std::string FillPlaceholders(std::string_view text, const ObjectArray& objs) {
  // Converted once up front, so a placeholder used twice costs one conversion.
  std::vector<std::string> args;
  args.reserve(objs.size());
  for (const std::any& obj : objs) args.push_back(LanguageArgumentText(obj));
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    // With the single argument 5, "Lv {0}/{1}" becomes "Lv 5/{1}": "Lv " is copied, index 0 is
    // filled, "/" is copied, and index 1 is not below the argument count, so its brace is kept and
    // the rest follows as plain text.
    const size_t open = text.find('{', pos);
    if (open == std::string_view::npos) break;
    out.append(text, pos, open - pos);
    size_t end = open + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    const std::string_view digits = text.substr(open + 1, end - open - 1);
    size_t index = 0;
    // Accepts "0" and "10" but not "01" or the empty digits of "{}", which stay in the text as
    // written.
    const bool canonical = !digits.empty() && (digits.size() == 1 || digits[0] != '0');
    // A number too large for size_t makes from_chars report an error, so it too stays as plain
    // text.
    const bool parsed = canonical && end < text.size() && text[end] == '}' &&
                        std::from_chars(digits.data(), digits.data() + digits.size(), index).ec == std::errc();
    if (parsed && index < args.size()) {
      out += args[index];
      pos = end + 1;
    } else {
      // Not a filled placeholder: keep the brace and go on scanning right after it.
      out += '{';
      // Resuming right after the brace lets a placeholder follow a stray one: "{{0}" with argument
      // 7 gives "{7".
      pos = open + 1;
    }
  }
  if (pos < text.size()) out.append(text, pos, std::string_view::npos);
  return out;
}

// The language of a configured enum value: its member name, or its number.
engine::SystemLanguage LanguageFromField(const SingleField& field) {
  // Names are tried before numbers. A number must use up the whole text and lie between 0 and
  // Unknown, so "3x" and "-1" both end in the exception.
  const std::string& text = field.GetString();
  if (auto byName = engine::SystemLanguageFromName(text)) return *byName;
  int number = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), number);
  if (res.ec == std::errc() && res.ptr == text.data() + text.size() && number >= 0 &&
      number <= static_cast<int>(engine::SystemLanguage::Unknown))
    return static_cast<engine::SystemLanguage>(number);
  throw std::invalid_argument("Requested value '" + text + "' was not found in SystemLanguage");
}

// Reports a missing entry by name. The returned reference points into `config` and is valid only
// as long as that entry is.
const SingleField& ConfigEntry(const std::map<std::string, SingleField, std::less<>>& config, std::string_view key) {
  auto it = config.find(key);
  if (it == config.end()) throw std::out_of_range("LanguageConfig has no entry ->" + std::string(key) + "<-");
  return it->second;
}

}  // namespace

// Types are compared exactly, with no conversion between them: a short, for instance, matches no
// branch and yields its type name, not its value. A new kind of argument needs a branch here. An
// empty any gives empty text.
std::string LanguageArgumentText(const std::any& value) {
  if (!value.has_value()) return "";
  const std::type_info& t = value.type();
  if (t == typeid(std::string)) return std::any_cast<const std::string&>(value);
  if (t == typeid(const char*)) return std::any_cast<const char*>(value);
  if (t == typeid(std::string_view)) return std::string(std::any_cast<std::string_view>(value));
  if (t == typeid(int)) return std::to_string(std::any_cast<int>(value));
  if (t == typeid(long)) return std::to_string(std::any_cast<long>(value));
  if (t == typeid(long long)) return std::to_string(std::any_cast<long long>(value));
  if (t == typeid(unsigned)) return std::to_string(std::any_cast<unsigned>(value));
  if (t == typeid(unsigned long)) return std::to_string(std::any_cast<unsigned long>(value));
  if (t == typeid(float)) return FloatText(std::any_cast<float>(value));
  if (t == typeid(double)) return FloatText(std::any_cast<double>(value));
  if (t == typeid(bool)) return std::any_cast<bool>(value) ? "True" : "False";
  if (t == typeid(char)) return std::string(1, std::any_cast<char>(value));
  if (t == typeid(engine::SystemLanguage))
    return engine::SystemLanguageName(std::any_cast<engine::SystemLanguage>(value));
  return engine::DemangledName(t);
}

LanguageManager::State& LanguageManager::Get() { return EngineLocal<State>(); }

// Reads DataLanguageEN directly, so it neither triggers Init nor follows the current language.
std::string LanguageManager::GetTextByKey(LanguageENKey key) {
  return DataLanguageEN::Instance().GetContentByKeyAndType(key, LanguageENType::Text);
}

bool LanguageManager::IsInit() { return Get().isInit; }
// Setting false makes the next lookup run Init again, which rereads the configuration and goes
// back to the device language.
void LanguageManager::SetIsInit(bool on) { Get().isInit = on; }

// The early flag also stops recursion: SetLanguage sends LanguageChange, and listeners that fetch
// text come back here through GetContent. LoadConfig must precede SetLanguage, which needs the
// language list, the default and the modules.
void LanguageManager::Init() {
  State& s = Get();
  if (s.isInit) return;
  // Set first: a failing configuration is not read again in this run.
  s.isInit = true;
  const engine::SystemLanguage device = engine::Current().app().systemLanguage;
  engine::LogMessage("当前语言: " + engine::SystemLanguageName(device));
  LoadConfig();
  SetLanguage(device);
}

void LanguageManager::LoadConfig() {
  State& s = Get();
  // Both lists are appended to below, so a repeated load would double them without this.
  s.s_LanguageList.clear();
  s.s_modelList.clear();
  const auto& config = ConfigManager::GetData(std::string(c_configFileName));
  s.s_defaultlanguage = LanguageFromField(ConfigEntry(config, "DefaultLanguage"));
  for (auto& item : ConfigEntry(config, "languageFields").GetStringArray()) s.s_LanguageList.push_back(item);
  for (auto& item : ConfigEntry(config, "Module").GetStringArray()) s.s_modelList.push_back(item);
}

void LanguageManager::SetLanguage(engine::SystemLanguage language) {
  State& s = Get();
  // Records the requested language even when the default's tables get loaded. With French
  // requested, only English listed and English as default, CurrentLanguage reports French while
  // lookups return English text.
  s.s_currentLanguage = language;
  const std::string name = engine::SystemLanguageName(language);
  if (std::find(s.s_LanguageList.begin(), s.s_LanguageList.end(), name) != s.s_LanguageList.end())
    Loadlanguage(language);
  else
    Loadlanguage(s.s_defaultlanguage);
  // Sent after loading, so listeners that fetch their text again get the new one.
  GlobalEvent::DispatchEvent(LanguageEventEnum::LanguageChange, ObjectArray{language});
}

void LanguageManager::Loadlanguage(engine::SystemLanguage language) {
  State& s = Get();
  // Only one language is held at a time; dropping the old tables keeps modules of the previous
  // language from lingering.
  s.s_languageDataDict.clear();
  const std::string name = engine::SystemLanguageName(language);
  for (const std::string& module : s.s_modelList)
    s.s_languageDataDict.insert_or_assign(module, DataManager::GetData(GetLanguageDataSaveName(name, module)));
}

// For "English" and "Shop" this gives "LangData_English_Shop".
std::string LanguageManager::GetLanguageDataName(std::string_view languageName, std::string_view module) {
  return "LangData_" + std::string(languageName) + "_" + std::string(module);
}

std::string LanguageManager::GetLanguageDataSaveName(std::string_view languageName, std::string_view module) {
  // Without a current engine the same example becomes "Language/English/LangData_English_Shop".
  std::string name = GetLanguageDataName(languageName, module);
  // Tools outside a running app keep the tables in per-language folders.
  if (!engine::HasCurrent()) return "Language/" + std::string(languageName) + "/" + name;
  return name;
}

// The last slash separates the id; earlier pieces are joined with underscores to name the module.
// "shop/item/12" gives module "shop_item" and id "12". A key without a slash is logged and yields
// nullopt.
std::optional<std::array<std::string, 2>> LanguageManager::ChangeKey2ModuleID(std::string_view key) {
  if (key.find('/') == std::string_view::npos) {
    engine::LogError("多语言key格式错误 ：" + std::string(key));
    return std::nullopt;
  }
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t pos = key.find('/'); pos != std::string_view::npos; pos = key.find('/', start)) {
    pieces.push_back(key.substr(start, pos - start));
    start = pos + 1;
  }
  // What follows the last slash, which is empty for a key ending in one.
  pieces.push_back(key.substr(start));
  std::string module;
  // Stops one short of the end, because the last piece is the id.
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (i) module += '_';
    module += pieces[i];
  }
  return std::array<std::string, 2>{module, std::string(pieces.back())};
}

// Both failures return text for display instead of throwing. A malformed key has been logged by
// ChangeKey2ModuleID by then; an empty one is not logged.
std::string LanguageManager::GetContentByKey(std::string_view key, const ObjectArray& objs) {
  if (key.empty()) return "Error : key is null";
  auto parts = ChangeKey2ModuleID(key);
  if (!parts) return "Error : format is error！";
  return GetContent((*parts)[0], (*parts)[1], objs);
}

std::string LanguageManager::GetContent(std::string_view moduleName, std::string_view contentID,
                                        const ObjectArray& objs) {
  Init();
  State& s = Get();
  // The pointer is tested too, so a module whose entry holds no table counts as not found.
  if (auto table = s.s_languageDataDict.find(moduleName); table != s.s_languageDataDict.end() && table->second) {
    if (const SingleData* row = table->second->GetLineFromKey(contentID)) {
      // A row without a "value" field gives empty text, not the not-found message.
      std::string content = FillPlaceholders(row->GetString("value").value_or(""), objs);
      // In Developing mode "Start" comes back as "[Start]", so code must not compare or parse the
      // result. Instance is tested first because lookups can run without an ApplicationManager.
      if (ApplicationManager::Instance() && ApplicationManager::appMode() == AppMode::Developing)
        content = "[" + content + "]";
      return content;
    }
  }
  engine::LogError("Dont find language moduleName:->" + std::string(moduleName) + "<- contentID: ->" +
                   std::string(contentID) + "<-");
  return "Dont find language : ->" + std::string(contentID) + "<-";
}

// The id is used whole in the default module; a slash in it is not split.
std::string LanguageManager::GetContent(std::string_view contentID, const ObjectArray& objs) {
  return GetContent(c_defaultModuleKey, contentID, objs);
}

// Doesn't fall back to the default module: a key without a slash is logged as an error and counts
// as absent.
bool LanguageManager::HaveKey(std::string_view key) {
  Init();
  if (key.empty()) return false;
  auto parts = ChangeKey2ModuleID(key);
  if (!parts) return false;
  State& s = Get();
  auto table = s.s_languageDataDict.find((*parts)[0]);
  return table != s.s_languageDataDict.end() && table->second && table->second->GetLineFromKey((*parts)[1]);
}

// Unlike the lookups, these four accessors don't run Init, so before it they return the initial
// state.
engine::SystemLanguage LanguageManager::CurrentLanguage() { return Get().s_currentLanguage; }
engine::SystemLanguage LanguageManager::DefaultLanguage() { return Get().s_defaultlanguage; }
// Refers to the live list, which LoadConfig clears and refills; copy it to keep it across a
// reload.
const std::vector<std::string>& LanguageManager::LanguageList() { return Get().s_LanguageList; }
const std::vector<std::string>& LanguageManager::ModuleList() { return Get().s_modelList; }
