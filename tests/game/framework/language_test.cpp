/*
 * Checks how a text key becomes a displayed text: the split into module and id, the table look-up,
 * the filling of numbered placeholders, and the messages given back for bad or missing keys. The
 * manager is static, sets itself up on first use and announces a language over GlobalEvent, which
 * components use to refill their text. Because of that late start, a device language or a listener
 * has to be in place before the first look-up. The last test walks the shipped configuration and
 * its tables instead of fixed samples.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ui/Graphic.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/language/LanguageComponent.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/tables/ConfigManager.h"
#include "game/framework/tables/DataManager.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace {

class LanguageTest : public testsupport::FrameworkFixture {
 protected:
  // The language each change event carried.
  std::vector<engine::SystemLanguage> changes;
  // Call it before the first look-up if the announcement made during set-up is to be recorded. The
  // handler stores this, and at(0) and any_cast throw if the event comes without a SystemLanguage
  // as its first argument.
  void ListenForChanges() {
    GlobalEvent::AddEvent(LanguageEventEnum::LanguageChange, EventHandle([this](const ObjectArray& args) {
                            changes.push_back(std::any_cast<engine::SystemLanguage>(args.at(0)));
                          }));
  }
};

TEST_F(LanguageTest, KeysSplitIntoModuleAndId) {
  struct Case {
    std::string key, module, id;
  };
  // The last slash separates the id and earlier slashes become underscores: "a/b/c/d" gives module
  // "a_b_c" and id "d". A trailing slash is accepted and gives an empty id.
  for (const Case& c : std::vector<Case>{{"shop/title", "shop", "title"},
                                         {"ui/shop/title", "ui_shop", "title"},
                                         {"a/b/c/d", "a_b_c", "d"},
                                         {"default/", "default", ""}}) {
    auto parts = LanguageManager::ChangeKey2ModuleID(c.key);
    ASSERT_TRUE(parts) << c.key;
    EXPECT_EQ((*parts)[0], c.module) << c.key;
    EXPECT_EQ((*parts)[1], c.id) << c.key;
  }
  // Without a slash there is no module, so the result is an empty optional and the key is logged.
  EXPECT_FALSE(LanguageManager::ChangeKey2ModuleID("title"));
  EXPECT_TRUE(Logged("多语言key格式错误 ：title"));
  // Look-ups answer a bad key with a message in place of the text and do not throw; a malformed
  // key and an empty key get different messages.
  EXPECT_EQ(LanguageManager::GetContentByKey("title"), "Error : format is error！");
  EXPECT_EQ(LanguageManager::GetContentByKey(""), "Error : key is null");
  EXPECT_FALSE(LanguageManager::HaveKey(""));
  EXPECT_FALSE(LanguageManager::HaveKey("title"));
}

TEST_F(LanguageTest, PlaceholdersTakeArgumentsInOrder) {
  EXPECT_EQ(LanguageManager::GetContentByKey("default/stars", {3, 5}), "3 of 5 stars");
  // With too few arguments the unfilled placeholder stays visible: {1} has no value here and is
  // kept as written.
  EXPECT_EQ(LanguageManager::GetContent("stars", {std::string("two")}), "two of {1} stars");
  // The text has a placeholder for the first argument alone, so 99 and 100 are ignored.
  EXPECT_EQ(LanguageManager::GetContent("level", {12, 99, 100}), "Level 12");
  EXPECT_EQ(LanguageManager::GetContent("level", {0.5f}), "Level 0.5");
  EXPECT_EQ(LanguageManager::GetContent("default", "level", {}), "Level {0}");
  EXPECT_TRUE(LanguageManager::HaveKey("default/ok"));
  EXPECT_FALSE(LanguageManager::HaveKey("default/nope"));
  // The id "ok" exists in the default module, but a key is looked up in its own module with no
  // fallback to default.
  EXPECT_FALSE(LanguageManager::HaveKey("shop/ok"));

  // The returned message names the id; the module appears in the log entry.
  EXPECT_EQ(LanguageManager::GetContentByKey("shop/ok"), "Dont find language : ->ok<-");
  EXPECT_TRUE(Logged("Dont find language moduleName:->shop<- contentID: ->ok<-"));
}

TEST_F(LanguageTest, ArgumentsGoInAsTheyAreAndAreNeverFilledAgain) {
  // The text is filled in a single pass. Replacing in turns would first give "{1} of {1} stars"
  // and then "{0} of {0} stars", because the second turn would also hit the inserted argument.
  EXPECT_EQ(LanguageManager::GetContentByKey("default/stars", {std::string("{1}"), std::string("{0}")}),
            "{1} of {0} stars");
  // Arguments made of placeholders: each fill used to multiply the text.
  std::string many;
  // 19 copies of six characters make 114 per argument, so the expected result is 114 + 4 + 114 + 6
  // = 238 characters long.
  for (int i = 0; i < 19; ++i) many += "{1}{0}";
  EXPECT_EQ(LanguageManager::GetContent("stars", {many, many}), many + " of " + many + " stars");
  // An inserted brace does not join with what follows to form a new placeholder, and the spare
  // argument 1 is ignored.
  EXPECT_EQ(LanguageManager::GetContent("level", {std::string("{"), 1}), "Level {");
}

TEST_F(LanguageTest, InitRunsOnceAndUnknownDeviceLanguageFallsBackToDefault) {
  // Has to come before the first look-up, since set-up reads the device language at that point.
  eng().app().systemLanguage = engine::SystemLanguage::French;
  ListenForChanges();
  EXPECT_EQ(LanguageManager::GetContent("ok"), "OK");
  EXPECT_EQ(LanguageManager::GetContent("cancel"), "Cancel");
  EXPECT_TRUE(LanguageManager::HaveKey("default/retry"));
  // Three look-ups gave one log entry and, below, one event, which is how the test sees that
  // set-up ran once.
  EXPECT_EQ(CountLogged("当前语言: French"), 1);
  EXPECT_EQ(changes, std::vector{engine::SystemLanguage::French});
  // The current language stays French although the texts come from English, the one language that
  // was loaded.
  EXPECT_EQ(LanguageManager::CurrentLanguage(), engine::SystemLanguage::French);
  EXPECT_EQ(LanguageManager::DefaultLanguage(), engine::SystemLanguage::English);
  EXPECT_EQ(LanguageManager::LanguageList(), std::vector<std::string>{"English"});
  EXPECT_EQ(LanguageManager::ModuleList(), std::vector<std::string>{"default"});
}

TEST_F(LanguageTest, DevelopmentRunsWrapTableTextsButNeverTheEnglishKeys) {
  // Read from the table directly, so the comparison does not depend on the manager under test.
  const std::string english =
      DataLanguageEN::Instance().GetContentByKeyAndType(LanguageENKey::Play_btn, LanguageENType::Text);
  ASSERT_FALSE(english.empty());
  // Release run without the relay: plain texts.
  EXPECT_EQ(LanguageManager::GetContent("ok"), "OK");
  EXPECT_EQ(LanguageManager::GetTextByKey(LanguageENKey::Play_btn), english);

  // The manager has already been used by now, so the switch to a development run has to show in
  // later look-ups too.
  StartRelay();
  EXPECT_EQ(LanguageManager::GetContent("ok"), "[OK]");
  // The brackets enclose the filled text as a whole, not the single arguments.
  EXPECT_EQ(LanguageManager::GetContentByKey("default/stars", {1, 3}), "[1 of 3 stars]");
  EXPECT_EQ(LanguageManager::GetTextByKey(LanguageENKey::Play_btn), english);
}

TEST_F(LanguageTest, ComponentFillsItsTextAndLeavesTheBusWhenDestroyed) {
  auto& obj = eng().CreateObject("Label");
  auto& text = obj.AddComponent<engine::Text>();
  auto& comp = obj.AddComponent<LanguageComponent>();
  comp.languageKey = "default/ok";
  Frames(1);
  EXPECT_EQ(text.text(), "OK");

  // Overwrites the text so that the refill caused by SetLanguage can be seen.
  text.SetText("changed");
  LanguageManager::SetLanguage(engine::SystemLanguage::English);
  EXPECT_EQ(text.text(), "OK");

  eng().Destroy(obj);
  // Destroy, unlike DestroyImmediate, is given a frame to take effect before the handler count is
  // read.
  Frames(1);
  EXPECT_EQ(GlobalEvent::HandlerCount(LanguageEventEnum::LanguageChange), 0);
  // Sends one more change with no handler left, which must not touch the destroyed component.
  LanguageManager::SetLanguage(engine::SystemLanguage::English);
}

// The shipped configuration and every table it names: each row has a text.
TEST_F(LanguageTest, ShippedLanguageDataIsComplete) {
  const auto& config = ConfigManager::GetData("LanguageConfig");
  // These checks stop the test before the at() calls below, which would throw on a missing entry.
  ASSERT_TRUE(config.count("DefaultLanguage"));
  ASSERT_TRUE(config.count("languageFields"));
  ASSERT_TRUE(config.count("Module"));
  const std::string defaultLanguage = config.at("DefaultLanguage").GetString();
  ASSERT_TRUE(engine::SystemLanguageFromName(defaultLanguage)) << defaultLanguage;
  const auto languages = config.at("languageFields").GetStringArray();
  EXPECT_NE(std::find(languages.begin(), languages.end(), defaultLanguage), languages.end());
  for (const std::string& language : languages) {
    ASSERT_TRUE(engine::SystemLanguageFromName(language)) << language;
    for (const std::string& module : config.at("Module").GetStringArray()) {
      auto table = DataManager::GetData(LanguageManager::GetLanguageDataName(language, module));
      ASSERT_TRUE(table);
      // An empty table would pass the row loop without a single check, so its size is tested
      // first.
      EXPECT_GT(table->size(), 0u);
      for (const auto& [id, row] : table->rows())
        EXPECT_TRUE(row.GetString("value").has_value()) << language << "/" << module << "/" << id;
    }
  }
}

}  // namespace
