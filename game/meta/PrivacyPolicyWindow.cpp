/*
 * Asks the player to accept the privacy policy and remembers the answer in a record.
 * IsShowPrivacyPolic reads that record, and OnClickClose writes it and then moves the first scene
 * on. The policy button only opens a page and changes no state.
 * RegisterPrivacyPolicyWindowTemplate builds the notice with its texts already in place.
 */
#include "game/meta/PrivacyPolicyWindow.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/UIRect.h"
#include "game/app/MainScene.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/records/ParseTool.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "platform/UrlOpener.h"

bool PrivacyPolicyWindow::IsShowPrivacyPolic() {
  try {
    // The last argument is the value for a record never stored, so a new player sees the notice.
    // Only ParseError is caught here; other exceptions reach the caller.
    return RecordManager::GetBoolRecord(kRecordTable, kRecordKey, true);
  } catch (const ParseError& e) {
    // Showing the notice once more is the safe side of a damaged record.
    engine::LogError(std::string("PrivacyPolicyWindow: unreadable ") + std::string(kRecordKey) + ": " + e.what());
    return true;
  }
}

std::string PrivacyPolicyWindow::PolicyUrl() {
  return engine::Current().settings().GetString(kPolicyUrlSetting, kDefaultPolicyUrl);
}

// The address is looked up at each tap, and no record is written, so reading the policy does not
// count as accepting it.
void PrivacyPolicyWindow::OnClickPrivacyPolicy() { platform::OpenURL(PolicyUrl()); }

void PrivacyPolicyWindow::OnClickClose() {
  // The window is closed only if UIManager knows it, but the acceptance is stored either way. The
  // lines after this use only static members and singletons, so they do not depend on the object's
  // state after closing; keep it that way.
  if (UIManager::GetIsExits(*this)) UIManager::CloseUIWindow(*this);
  // Stored before the scene change, so the acceptance is kept even when there is no MainScene to
  // go on with.
  RecordManager::SaveRecord(kRecordTable, kRecordKey, false);
  if (MainScene* first = MainScene::Instance())
    first->_ChangeScene();
  else
    engine::LogWarning("PrivacyPolicyWindow::OnClickClose(): no first scene to go on with");
}

void RegisterPrivacyPolicyWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/PrivacyPolicyWindow/PrivacyPolicyWindow",
      [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("PrivacyPolicyWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        PrivacyPolicyWindow& window = obj.AddComponent<PrivacyPolicyWindow>();
        window.m_UIType = UIType::Normal;
        // Both buttons reach the window through this handle and do nothing once it is gone.
        engine::Handle<PrivacyPolicyWindow> self(window);

        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 760});
        content.AddComponent<engine::Image>();
        engine::GameObject& title =
            templates::Label(eng, content.transform(), "Text_Title", "Privacy Policy", {0, 300}, {560, 80}, 40);
        engine::GameObject& info = templates::Label(
            eng, content.transform(), "Text_Info",
            "We care about your privacy. Please read our Privacy Policy to learn which data the game keeps and why. "
            "By tapping OK you accept it.",
            {0, 60}, {560, 360});
        engine::GameObject& policy = templates::Button(eng, content.transform(), "Btn_PrivacyPolicy", "Privacy Policy",
                                                       {0, -180}, {360, 80}, [self] {
                                                         if (PrivacyPolicyWindow* w = self.get())
                                                           w->OnClickPrivacyPolicy();
                                                       });
        engine::GameObject& close =
            templates::Button(eng, content.transform(), "Btn_Close", "OK", {0, -300}, {300, 100}, [self] {
              if (PrivacyPolicyWindow* w = self.get()) w->OnClickClose();
            });
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &title, &info, &policy, &close};
        return obj;
      });
}
