#pragma once
// Fills a text widget from a "module/id" language key and refreshes it when the language changes.

#include <string>

#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "game/framework/core/ObjectArray.h"

class LanguageComponent : public engine::Component {
 public:
  std::string languageKey;
  // The widget it fills; the text widget on its own object when not set.
  engine::Handle<engine::Text> m_text;

  void OnStart() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void ResetLanguage();

 private:
  void OnLanguageChange(const ObjectArray& args);
  bool registered_ = false;
};
