/*
 * Shows the text for a language key in a widget, filling it at start and again at each
 * LanguageChange event until the component is destroyed.
 */
#include "game/framework/language/LanguageComponent.h"

#include "game/framework/core/GlobalEvent.h"
#include "game/framework/language/LanguageManager.h"

void LanguageComponent::OnStart() {
  if (!m_text) m_text = GetComponent<engine::Text>();
  GlobalEvent::AddEvent(LanguageEventEnum::LanguageChange, EventHandle(*this, &LanguageComponent::OnLanguageChange));
  // Lets OnDestroy skip the removal when OnStart never ran.
  registered_ = true;
  ResetLanguage();
}

void LanguageComponent::OnDestroy() {
  // A destroyed component leaves the bus at once, not only at the next scene change.
  if (registered_)
    GlobalEvent::RemoveEvent(LanguageEventEnum::LanguageChange,
                             EventHandle(*this, &LanguageComponent::OnLanguageChange));
  registered_ = false;
}

void LanguageComponent::ResetLanguage() {
  // Without a key the widget keeps the text it has, instead of showing the manager's error text.
  if (languageKey.empty()) return;
  std::string text = LanguageManager::GetContentByKey(languageKey);
  if (engine::Text* widget = m_text.get()) widget->SetText(std::move(text));
}

// The event's argument is not needed, since LanguageManager reloads its tables before sending it.
void LanguageComponent::OnLanguageChange(const ObjectArray&) { ResetLanguage(); }
