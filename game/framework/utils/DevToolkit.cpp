/*
 * Builds a small settings form and moves its values to and from the engine's settings store.
 * BuildPanel creates the widgets and hands them to the component, OnCreate fills them from the
 * store and connects the buttons, and the two button handlers write the store. Each widget handle
 * is tested before use, so a panel may lack some of them.
 */
#include "game/framework/utils/DevToolkit.h"

#if MATCH3_DEV_TOOLS

#include <string>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UI.h"

DevToolkit& DevToolkit::BuildPanel(engine::Transform* parent) {
  engine::Engine& eng = engine::Current();
  engine::GameObject& panel = eng.CreateObject("DevToolkit", parent);
  panel.AddComponent<engine::UIRect>();
  const auto child = [&](const char* name) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject(name, &panel.transform());
    obj.AddComponent<engine::UIRect>();
    return obj;
  };
  Widgets w;
  w.btnCommit = &child("btnCommit").AddComponent<engine::Button>();
  w.btnClear = &child("btnClear").AddComponent<engine::Button>();
  w.tgForTest = &child("tgForTest").AddComponent<engine::Toggle>();
  w.tgAdmobBidding = &child("tgAdmobBidding").AddComponent<engine::Toggle>();
  engine::GameObject& input = child("inputHash");
  engine::GameObject& label = eng.CreateObject("Text", &input.transform());
  label.AddComponent<engine::UIRect>();
  engine::InputField& field = input.AddComponent<engine::InputField>();
  field.textComponent = &label.AddComponent<engine::Text>();
  w.inputHash = &field;
  // Added last, so that OnCreate finds the widgets already in place.
  return panel.AddComponent<DevToolkit>(std::move(w));
}

void DevToolkit::OnCreate() {
  // The listeners hold a handle instead of this, so a click after the component is gone does
  // nothing.
  engine::Handle<DevToolkit> self(this);
  if (widgets_.btnCommit)
    widgets_.btnCommit->onClick.AddListener([self] {
      if (self) self->CommitData();
    });
  if (widgets_.btnClear)
    widgets_.btnClear->onClick.AddListener([self] {
      if (self) self->ClearCache();
    });
  const engine::SettingsStore& settings = engine().settings();
  if (widgets_.tgForTest) widgets_.tgForTest->SetIsOn(settings.GetInt(kTestAdKey, 0) == 1);
  if (widgets_.tgAdmobBidding) widgets_.tgAdmobBidding->SetIsOn(settings.GetInt(kTestAdmobBiddingKey, 0) == 1);
  if (widgets_.inputHash) widgets_.inputHash->SetText(settings.GetString(kTestDeviceHashKey, ""));
}

void DevToolkit::CommitData() {
  engine::SettingsStore& settings = engine().settings();
  // A missing toggle is stored as 0; the old value is not kept.
  settings.SetInt(kTestAdKey, widgets_.tgForTest && widgets_.tgForTest->isOn() ? 1 : 0);
  settings.SetInt(kTestAdmobBiddingKey, widgets_.tgAdmobBidding && widgets_.tgAdmobBidding->isOn() ? 1 : 0);
  // An empty field leaves the stored id as it was.
  if (widgets_.inputHash && !widgets_.inputHash->text().empty())
    settings.SetString(kTestDeviceHashKey, widgets_.inputHash->text());
  gameObject().SetActive(false);
  settings.Save();
}

void DevToolkit::ClearCache() {
  engine().settings().DeleteAll();
  // Saved before quitting, so the wipe does not depend on what shutdown writes.
  engine().settings().Save();
  engine().Quit();
}

#endif  // MATCH3_DEV_TOOLS
