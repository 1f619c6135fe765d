#pragma once
// The developer cheat panel: a number field and a row of command buttons (coins, lives, boosters, progress,
// adverts, wiping the data). It exists in developer builds only; the map's test button opens it.
//
// Most commands end by reloading the first scene so that every screen rebuilds from the changed records. A
// number that is not a whole decimal number, or one out of its command's range ("Level" 1 to 1501, amounts 0
// or more; the one-at-a-time commands "StarNum" and "YaoShi" at most kMaxRepeat), changes nothing and reloads
// nothing.

#if MATCH3_DEV_TOOLS

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class InputField;
}  // namespace engine

class CDKWindow : public UIWindowBase {
 public:
  static constexpr int kMaxRepeat = 10000;
  // Every button's command, in the panel's order.
  static const std::vector<std::string_view>& Commands();

  engine::Handle<engine::InputField> inputField;

  void OnOpen() override {}
  void OnRefresh() override {}
  void OnClickButton(const std::string& name);

  // The field's text as a whole decimal number, or none.
  static std::optional<int> ParseNumber(std::string_view text);
};

// Registers the window's template "UI/CDKWindow/CDKWindow".
void RegisterCDKWindowTemplate(engine::Assets& assets);

#endif
