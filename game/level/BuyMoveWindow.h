#pragma once
// The out-of-moves offer: 5 more moves (with bonus specials from the second purchase on) for coins, at
// 800 + 200 x min(n, 4) for the level's purchase n (0 first), or on the first offer for a rewarded video.
// With a win streak the first close tap slides in a warning panel showing the streak at stake. Closing
// without a purchase loses the level (GameScene::GameLose): the retry window follows.
//
// A purchase acts only while this window is open and has not been bought from yet (the coin button, its
// charge and a video payout alike); it then always marks the window bought and closes it, on top or not, so a
// bought level is never lost and a late or repeated payout adds nothing.

#include <memory>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Image;
class Text;
struct Sprite;
}  // namespace engine

class BuyMoveWindow : public UIWindowBase {
 public:
  // The window last opened, or null.
  static BuyMoveWindow* Instance();
  // The coin price of purchase n of a level (0 first): 800, 1000, 1200, 1400, then 1600.
  static int Price(int n);
  // The level's purchases so far (0 without a level scene).
  static int PurchaseCount();

  float moveTime = 0.35f;     // the slide of "root"
  bool isBuyMove = false;     // moves were bought while the window was open
  bool isClickClose = false;  // the first close tap has shown the warning panel
  engine::Handle<engine::Text> goldNumText, goldNumADText;
  engine::Handle<engine::Text> BuyMove_title;
  engine::Handle<engine::Text> BuyMove_info, BuyMove_info2, BuyMove_info3, BuyMove_info4;
  engine::Handle<engine::Image> PropImage;                      // what this purchase gives, by purchase count
  engine::Handle<engine::Image> PropImage2;                     // the streak at stake, on the warning panel
  std::vector<std::shared_ptr<engine::Sprite>> buyMoveSprite;   // by purchase count (the last for later ones)
  std::vector<std::shared_ptr<engine::Sprite>> buyMoveSprite2;  // streak 1, 2, 3 or more
  engine::Handle<engine::GameObject> MainBtn;                   // coins
  engine::Handle<engine::GameObject> AdBtn;                     // advert
  std::vector<std::shared_ptr<engine::Sprite>> roleSprite;      // the warning panel's mascot, as buyMoveSprite2
  engine::Handle<engine::Image> img_role;
  engine::Handle<engine::GameObject> buymove1;  // the offer panel
  engine::Handle<engine::GameObject> buymove2;  // the streak warning panel

  // Open and not bought from: a purchase may act.
  bool CanBuy() const;

  void OnOpen() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  void OnClickClose() override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  void OnClickBuyMove();
  void OnClickADBuyMove();
};

// Registers the window's template "UI/BuyMoveWindow/BuyMoveWindow" and its pictures.
void RegisterBuyMoveWindowTemplate(engine::Assets& assets);
