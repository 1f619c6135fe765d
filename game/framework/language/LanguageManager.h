#pragma once
// User-visible texts. Two independent paths:
//   - English interface texts by key, from the configuration table DataLanguageEN (GetTextByKey);
//   - the table-driven multi-language path: "LanguageConfig" names the languages, the default language and
//     the text modules; each (language, module) is the tab table "LangData_<language>_<module>" with the
//     text in the field "value"; texts are looked up by "module/id" and may hold placeholders {0}, {1}, ...
// The multi-language state belongs to the current engine and is set up once, at its first use.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "game/framework/core/ObjectArray.h"
#include "game/framework/tables/DataTable.h"
#include "game/gamedata/tables/DataLanguageEN.h"

class LanguageManager {
 public:
  static constexpr std::string_view c_configFileName = "LanguageConfig";
  static constexpr std::string_view c_defaultModuleKey = "default";

  // The English text of a key; no placeholders, no set-up of the multi-language path.
  static std::string GetTextByKey(LanguageENKey key);

  static bool IsInit();
  static void SetIsInit(bool on);

  // Once per run: reads the configuration and chooses the device's language.
  static void Init();
  static void LoadConfig();
  // Loads the tables of `language`, or of the default language when it is not a configured one, then sends
  // LanguageEventEnum::LanguageChange with the language asked for.
  static void SetLanguage(engine::SystemLanguage language);
  static void Loadlanguage(engine::SystemLanguage language);

  static std::string GetLanguageDataName(std::string_view languageName, std::string_view module);
  static std::string GetLanguageDataSaveName(std::string_view languageName, std::string_view module);

  // {module, id} of a "module/id" key ("a/b/c" gives the module "a_b"); none (and a logged error) for a key
  // without "/".
  static std::optional<std::array<std::string, 2>> ChangeKey2ModuleID(std::string_view key);

  static std::string GetContentByKey(std::string_view key, const ObjectArray& objs = {});
  static std::string GetContent(std::string_view moduleName, std::string_view contentID, const ObjectArray& objs);
  // The module "default".
  static std::string GetContent(std::string_view contentID, const ObjectArray& objs = {});
  static bool HaveKey(std::string_view key);

  static engine::SystemLanguage CurrentLanguage();
  static engine::SystemLanguage DefaultLanguage();
  static const std::vector<std::string>& LanguageList();
  static const std::vector<std::string>& ModuleList();

 private:
  struct State {
    std::vector<std::string> s_LanguageList;
    std::vector<std::string> s_modelList;
    engine::SystemLanguage s_defaultlanguage = engine::SystemLanguage::ChineseSimplified;
    engine::SystemLanguage s_currentLanguage = engine::SystemLanguage::ChineseSimplified;
    std::map<std::string, std::shared_ptr<DataTable>, std::less<>> s_languageDataDict;
    bool isInit = false;
  };
  static State& Get();
};

// Text form of an argument for a placeholder (numbers in the invariant format).
std::string LanguageArgumentText(const std::any& value);
