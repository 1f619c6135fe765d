/*
 * Runs the settings pop-up: it toggles music and sound, connects or logs out the social account,
 * and opens the store page or a prepared support mail. OnOpen fills the captions and calls
 * Refresh, which is called again after each toggle so the "off" marks follow GameEntry's state.
 * The window stores no copy of those settings. The address builders are static and read the
 * current engine's settings, so they work without an open window; the rating prompt uses one of
 * them. The template at the end creates the widgets and fills the handles that OnOpen and Refresh
 * rely on.
 */
#include "game/meta/SettingWindow.h"

#include <cstdio>

#include "engine/Application.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/social/FacebookManager.h"
#include "game/social/LeaderboardFriends.h"
#include "platform/SocialNetworkSdk.h"
#include "platform/UrlOpener.h"

namespace {

// Skips an unbound or expired handle, so OnOpen can write every caption without testing each one.
void Write(const engine::Handle<engine::Text>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

}  // namespace

void SettingWindow::OnOpen() {
  Write(Setting_title, LanguageManager::GetTextByKey(LanguageENKey::Setting_title));
  Write(Setting_sound, LanguageManager::GetTextByKey(LanguageENKey::Setting_sound));
  Write(Setting_music, LanguageManager::GetTextByKey(LanguageENKey::Setting_music));
  Write(Setting_rateus, LanguageManager::GetTextByKey(LanguageENKey::Setting_rateus));
  Write(Setting_Support, LanguageManager::GetTextByKey(LanguageENKey::Setting_Support));
  // This caption depends on the login state and is written only here, on opening.
  Write(Setting_Facebook, platform::SocialNetworkSdk::Get().IsLoggedIn() ? "Log Out" : "Connect");
  Write(version, engine().app().version);
  Refresh();
}

void SettingWindow::Refresh() {
  if (MusicClose) MusicClose->SetActive(!GameEntry::GetMusic());
  if (SFXClose) SFXClose->SetActive(!GameEntry::GetSFX());
}

void SettingWindow::OnClickMusic() {
  // The call passes no value, so Refresh has to read the resulting state back from GameEntry to
  // update the mark.
  GameEntry::SetMusic();
  Refresh();
}

void SettingWindow::OnClickSFX() {
  GameEntry::SetSFX();
  Refresh();
}

void SettingWindow::OnClickRateus() { platform::OpenURL(GetRateUsURL()); }

void SettingWindow::OnClickFacebook() {
  // Closing comes first on both paths. The login caption is not rewritten while the window is
  // open, so the next opening is what shows the new state.
  UIManager::CloseUIWindow(*this);
  platform::SocialNetworkSdk& sdk = platform::SocialNetworkSdk::Get();
  FacebookManager* facebook = FacebookManager::Instance();
  if (!sdk.IsLoggedIn()) {
    if (facebook) facebook->OnFacebookLogin();
    return;
  }
  sdk.LogOut();
  // The stored user is dropped before the friends' leaderboard is set up again, so that set-up
  // does not run with the old account still kept here.
  if (facebook) facebook->fbUser.reset();
  if (LeaderboardFriends* friends = LeaderboardFriends::Instance()) friends->InitLeaderboardFriends();
}

void SettingWindow::OnClickSupport() { platform::OpenURL(SupportMailURL()); }

// The path constant starts with a slash, so the configured store address must not end with one.
// The setting replaces only that first part; the path and package id stay fixed.
std::string SettingWindow::GetRateUsURL() {
  return engine::Current().settings().GetString(kStoreUrlSetting, kDefaultStoreUrl) + std::string(kStorePath) +
         std::string(kPackageId);
}

std::string SettingWindow::MyEscapeURL(std::string_view text) {
  std::string out;
  // A byte grows to three characters at most, so this reserve covers the worst case and the loop
  // never reallocates.
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would be printed as eight
    // hex digits. As unsigned values they stay at two: "é" is the bytes C3 A9 and becomes
    // "%C3%A9".
    const auto c = static_cast<unsigned char>(ch);
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '*';
    if (kept) {
      out += ch;
    } else if (c == ' ') {
      // Form encoding writes "+"; the mail app reads "%20".
      out += "%20";
    } else {
      // Holds exactly a percent sign, two hex digits and the terminating zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string SettingWindow::SupportMailURL() {
  const engine::Application& app = engine::Current().app();
  // Escaping covers the whole subject, so reserved characters in the product name cannot break the
  // query: "&" becomes "%26" instead of starting a new field.
  const std::string subject = MyEscapeURL("★" + app.productName + "★ Support Mail");
  // The dashes and a version such as "1.2" pass through unchanged, while the line break becomes
  // "%0D%0A". The body is therefore a dashed rule, the version and a new line for the player to
  // write on.
  const std::string body = MyEscapeURL(std::string(32, '-') + app.version + "\r\n");
  return "mailto:" + engine::Current().settings().GetString(kSupportMailSetting, kDefaultSupportMail) +
         "?subject=" + subject + "&body=" + body;
}

void RegisterSettingWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/SettingWindow/SettingWindow", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        using engine::GameObject;
        GameObject& obj = eng.CreateObject("SettingWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        SettingWindow& window = obj.AddComponent<SettingWindow>();
        engine::Handle<SettingWindow> self(window);
        // Turns a member function into a button callback that looks the window up through the
        // handle at tap time, and does nothing if it is gone.
        auto call = [self](void (SettingWindow::*handler)()) {
          return [self, handler] {
            if (SettingWindow* w = self.get()) (w->*handler)();
          };
        };
        GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 900});
        content.AddComponent<engine::Image>();
        window.m_objectList = {&content};
        // Relies on the button having a child named "Text"; the result of Find is used without a
        // null test, so renaming that child breaks the template.
        auto caption = [](GameObject& button) {
          return button.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        };
        window.Setting_title = templates::Label(eng, content.transform(), "Setting_title", "", {0, 380}, {560, 80}, 40)
                                   .GetComponent<engine::Text>();
        // The two switches, each with its "off" mark.
        GameObject& music = templates::Button(eng, content.transform(), "Btn_Music", "", {-150, 220}, {240, 120},
                                              call(&SettingWindow::OnClickMusic));
        GameObject& sfx = templates::Button(eng, content.transform(), "Btn_SFX", "", {150, 220}, {240, 120},
                                            call(&SettingWindow::OnClickSFX));
        GameObject& musicOff = templates::Panel(eng, music.transform(), "MusicClose", {0, 0}, {100, 100});
        // The mark lies over its switch, so it must not catch the pointer; otherwise a muted
        // switch could not be tapped on again where the mark covers it.
        musicOff.AddComponent<engine::Image>().raycastTarget = false;
        GameObject& sfxOff = templates::Panel(eng, sfx.transform(), "SFXClose", {0, 0}, {100, 100});
        sfxOff.AddComponent<engine::Image>().raycastTarget = false;
        window.Setting_music = caption(music);
        window.Setting_sound = caption(sfx);
        window.MusicClose = &musicOff;
        window.SFXClose = &sfxOff;
        GameObject& rate = templates::Button(eng, content.transform(), "Btn_Rateus", "", {0, 60}, {420, 100},
                                             call(&SettingWindow::OnClickRateus));
        GameObject& social = templates::Button(eng, content.transform(), "Btn_Facebook", "", {0, -70}, {420, 100},
                                               call(&SettingWindow::OnClickFacebook));
        GameObject& support = templates::Button(eng, content.transform(), "Btn_Support", "", {0, -200}, {420, 100},
                                                call(&SettingWindow::OnClickSupport));
        window.Setting_rateus = caption(rate);
        window.Setting_Facebook = caption(social);
        window.Setting_Support = caption(support);
        window.version = templates::Label(eng, content.transform(), "version", "", {0, -380}, {400, 50}, 24)
                             .GetComponent<engine::Text>();
        GameObject& close = templates::Button(eng, content.transform(), "Btn_Close", "X", {270, 410}, {80, 80},
                                              call(&SettingWindow::OnClickNull));
        for (GameObject* o : {&music, &sfx, &rate, &social, &support, &close}) window.m_objectList.emplace_back(*o);
        window.m_uiRoot = &content;
        return obj;
      });
}
