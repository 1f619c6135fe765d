#pragma once
// The notice of an in-level booster unlocked after a win: at 7, 12 or 17 levels passed it shows booster 4, 5
// or 6 and grants three of it, at each opening; any other count shows booster 6 and grants nothing.

#include <string>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PropUnlockWindow : public UIWindowBase {
 public:
  static constexpr int kGrant = 3;
  // The large icon of booster id, "Prop/target_icon_<id>c".
  static std::string IconPath(int id);

  engine::Handle<engine::Image> propIcon;
  engine::Handle<engine::Text> PropUnlock_title, PropUnlock_info_text, PropUnlock_info_name_text;
  engine::Handle<engine::Text> propNameText, propNumText, propInfoText;

  void OnOpen() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  bool WantsUpdate() const override { return false; }
};

// The large booster icons "Prop/target_icon_4c" to "..._6c" (drawn in code).
void RegisterPropUnlockIcons(engine::Assets& assets);
// Registers the window's template "UI/PropUnlockWindow/PropUnlockWindow".
void RegisterPropUnlockWindowTemplate(engine::Assets& assets);
