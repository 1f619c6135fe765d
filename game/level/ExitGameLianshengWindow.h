#pragma once
// The second quit window: the win streak that quitting loses (its picture by streak 1, 2, 3 or more).
// Quitting loses the level as the first quit window does; closing returns to the level.

#include <memory>
#include <vector>

#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Image;
struct Sprite;
}  // namespace engine

class ExitGameLianshengWindow : public UIWindowBase {
 public:
  std::vector<std::shared_ptr<engine::Sprite>> lianshengSprite;  // streak 1, 2, 3 or more
  engine::Handle<engine::Image> PropImage;

  void OnOpen() override;
  void OnRefresh() override {}
  void OnClickQuit();
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
};
