#pragma once
// The rating prompt. A rating is stored ("Huodong"/"RateUs"), so the map does not ask again.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Text;
}  // namespace engine

class RateUsWindow : public UIWindowBase {
 public:
  engine::Handle<engine::Text> txt_info;

  void OnOpen() override;
  void OnRefresh() override {}
  // The rating: its event line, the stored mark, the store page, then the close.
  void OnClickRateUs();
  // The close's event line, then the close.
  void OnClickClose() override;
};

// Registers the window's template "UI/RateUsWindow/RateUsWindow".
void RegisterRateUsWindowTemplate(engine::Assets& assets);
