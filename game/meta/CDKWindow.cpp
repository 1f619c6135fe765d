/*
 * Turns a press on one of the panel's buttons into a change of the player's data, an advert call
 * or a wipe. Each button carries its command's name, and OnClickButton works in two stages:
 * commands that need no number act first, and some of them return there; the others go on to read
 * the field, check it with ParseNumber and InRange, and apply it. Names are matched as text, so a
 * name in Commands must be spelled the same way in InRange and OnClickButton.
 */
#include "game/meta/CDKWindow.h"

#if MATCH3_DEV_TOOLS

#include <charconv>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserData.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AndroidManager.h"

// The order sets the place of each button in the template. The views point at string literals, so
// they stay valid for the whole run.
const std::vector<std::string_view>& CDKWindow::Commands() {
  static const std::vector<std::string_view> commands = {
      "testfbanalytics", "ClearAll",  "ClearTodySignin", "AllProp", "DelAllProp", "Interstitia",
      "RewardVideo",     "ADSWindow", "Level",           "Gold",    "Life",       "StarNum",
      "JinZhu",          "YaoShi",    "ChampionLevel",   "pet"};
  return commands;
}

std::optional<int> CDKWindow::ParseNumber(std::string_view text) {
  int n = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  // The text must be used up to its end: "12" and "-3" pass, while an empty text, "12a", "+5", "
  // 5" and a value too large for int give none.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}

namespace {

// Whether n is within the range of the number command `name`; commands that take no number take any.
bool InRange(std::string_view name, int n) {
  if (name == "Level") return n >= 1 && n <= UserData::kMaxLevel + 1;
  // OnClickButton runs these two once per unit, so the cap bounds that loop.
  if (name == "StarNum" || name == "YaoShi") return n >= 0 && n <= CDKWindow::kMaxRepeat;
  for (std::string_view amount : {"Gold", "Life", "JinZhu", "ChampionLevel", "pet"})
    if (name == amount) return n >= 0;
  return true;
}

void ReloadFirstScene() { GameEntry::ChangeScene(ApplicationManager::MainScene); }

}  // namespace

void CDKWindow::OnClickButton(const std::string& name) {
  UserData& user = UserData::Instance();
  if (name == "testfbanalytics") {
    if (AndroidManager* android = AndroidManager::Instance()) android->SendFirebaseEventNormal("testanalytics");
    return;
  }
  if (name == "ClearAll") {
    // The records go first, so that InitUserData runs on cleaned records before the scene is
    // reloaded.
    RecordManager::CleanAllRecord();
    user.InitUserData();
    ReloadFirstScene();
    engine::SettingsStore& settings = engine::Current().settings();
    settings.DeleteAll();
    settings.Save();
    return;
  }
  if (name == "ClearTodySignin") {
    user.ClearTodySignin();
    return;
  }
  // The commands from here to ADSWindow have no return: they take effect even with an empty field.
  // A valid number in the field then leads them on to the reload at the end.
  if (name == "AllProp" || name == "DelAllProp") {
    for (int id = 1; id <= 6; ++id) name == "AllProp" ? user.AddUserAllPropByID(id) : user.DelUseAllPropByID(id);
  } else if (name == "Interstitia" || name == "RewardVideo") {
    if (AdsSdkMgr* ads = AdsSdkMgr::Instance())
      name == "Interstitia" ? ads->ShowInterstitial(EMAdLocaltion::none) : ads->ShowRewardVideo(EMAdLocaltion::none);
  } else if (name == "ADSWindow") {
    user.DelADSWindow();
  }

  const std::string typed = inputField ? inputField->text() : std::string();
  if (typed.empty()) return;
  const std::optional<int> number = ParseNumber(typed);
  // Unreadable text ends the command silently, while a number out of range is logged.
  if (!number) return;
  const int n = *number;
  if (!InRange(name, n)) {
    engine::LogWarning("CDKWindow: " + name + " does not take " + std::to_string(n));
    return;
  }
  if (name == "Level") {
    // The level is typed from 1 and stored from 0, so 1 saves 0 and the highest accepted value,
    // 1501, saves 1500.
    RecordManager::SaveRecord(UserData::kUserDataTable, "UserLevel", n - 1);
  } else if (name == "Gold") {
    user.AddUserGold(n);
  } else if (name == "Life") {
    user.AddUserLife(n, "CDK");
  } else if (name == "StarNum" || name == "YaoShi") {
    // One sync for the whole run of saves.
    RecordManager::Group group;
    // Neither method takes an amount, so n is reached by repetition; 0 adds nothing but still
    // reloads the scene.
    for (int i = 0; i < n; ++i) name == "StarNum" ? user.AddUserStarBox() : user.AddXianshibaoxiangYaoshiNum();
    group.Commit();
  } else if (name == "JinZhu") {
    user.AddJinzhuGoldCDK(n);
  } else if (name == "ChampionLevel") {
    user.SetUserStageLevel(n);
  } else if (name == "pet") {
    user.AddPetFoodNum(n);
  }
  ReloadFirstScene();
}

void RegisterCDKWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/CDKWindow/CDKWindow", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        using engine::GameObject;
        GameObject& obj = eng.CreateObject("CDKWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        CDKWindow& window = obj.AddComponent<CDKWindow>();
        engine::Handle<CDKWindow> self(window);
        GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {680, 1100});
        content.AddComponent<engine::Image>();
        window.m_objectList = {&content};
        GameObject& input = templates::Panel(eng, content.transform(), "inputField", {0, 460}, {500, 80});
        input.AddComponent<engine::Image>();
        engine::InputField& field = input.AddComponent<engine::InputField>();
        field.textComponent =
            templates::Label(eng, input.transform(), "Text", "", {0, 0}, {480, 80}).GetComponent<engine::Text>();
        window.inputField = &field;
        // Two columns of command buttons.
        const std::vector<std::string_view>& commands = CDKWindow::Commands();
        for (size_t i = 0; i < commands.size(); ++i) {
          // A copy for each button, captured by value, so that a press still has its name after
          // this function returns.
          const std::string command(commands[i]);
          const float x = i % 2 == 0 ? -160.0f : 160.0f;
          // i / 2 is the row: command 5 goes to x = 160, y = 340 - 2 * 100 = 140, and the last
          // one, 15, to y = -360.
          const float y = 340.0f - static_cast<float>(i / 2) * 100.0f;
          GameObject& button = templates::Button(eng, content.transform(), "Btn_" + command, command, {x, y}, {300, 80},
                                                 [self, command] {
                                                   if (CDKWindow* w = self.get()) w->OnClickButton(command);
                                                 });
          window.m_objectList.emplace_back(button);
        }
        GameObject& close = templates::Button(eng, content.transform(), "Btn_Close", "X", {300, 510}, {70, 70}, [self] {
          if (CDKWindow* w = self.get()) w->OnClickNull();
        });
        window.m_objectList.emplace_back(close);
        window.m_uiRoot = &content;
        return obj;
      });
}

#endif
