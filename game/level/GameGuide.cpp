/*
 * Draws and animates one tutorial step at a time and takes it away again. A step calls ShowPanel
 * and one of the ShowShouZhi methods; the panel slides in, and its completion callback decides
 * whether the continue button appears. HidePanel is the common teardown: it removes the hands,
 * highlights, button, panel and board mask, and has to run before the next step is shown, or it
 * would remove that step's objects too. Hands are kept in hands_ so that all of them can be
 * destroyed, while the looping move animation holds only handles and stops by itself once its hand
 * is gone.
 */
#include "game/level/GameGuide.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/board/GameManage.h"
#include "game/framework/core/EngineLocal.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"
#include "game/level/GuideManage.h"

namespace {

engine::UIRect* RectOfObj(engine::GameObject* obj) { return obj ? obj->GetComponent<engine::UIRect>() : nullptr; }

// A hand without a skeleton animator is left as it is, so callers need no check of their own.
void PlayClip(engine::GameObject& hand, const char* clip, bool loop) {
  if (auto* anim = hand.GetComponentInChildren<engine::SkeletonAnimator>(true)) anim->Play(clip, loop);
}

engine::Canvas* CanvasOf(engine::GameObject* obj) { return obj ? obj->GetComponent<engine::Canvas>() : nullptr; }

}  // namespace

GameGuide* GameGuide::Instance() { return StaticInstance<GameGuide>::Get(); }

void GameGuide::OnCreate() { StaticInstance<GameGuide>::Set(this); }

// Type 2 is the step that points at the level's target, so it alone turns on the target highlight.
void GameGuide::ShowPanel(int guideType, const std::string& text, engine::Vec2 pos, bool showBtn) {
  if (guideType == 2) ShowTargetGuid();
  MoveInByDown(pos, showBtn);
  // The button stays hidden while the panel is moving; the completion callback of MoveInByDown
  // brings it in when showBtn is set.
  HideBtn();
  if (engine::Text* label = guidePanelText.get()) label->SetText(text);
}

// Starts the panel 1000 units below its place, lets it rise, overshoot by 10 units each way and
// settle. For a place at y = 380 it starts at -620 and passes 380, 390 and 370 before resting at
// 380.
void GameGuide::MoveInByDown(engine::Vec2 pos, bool showBtn) {
  engine::GameObject* panel = guidePanel.get();
  engine::UIRect* rect = RectOfObj(panel);
  if (!rect) return;
  panel->SetActive(true);
  // A slide left running from an earlier step would otherwise move the same rectangle against this
  // one.
  engine::KillTweens(*rect);
  const engine::Vec2 from{pos.x, pos.y - 1000};
  rect->SetAnchoredPosition(from);
  // The speed is 3000 units a second. Since the start is a fixed 1000 below, the rise takes about
  // 0.33 s wherever the panel goes, and the whole entry about 0.62 s.
  const double rise = (pos.y - from.y) / 3000.0;
  engine::Handle<GameGuide> self(this);
  engine::MakeTweenSequence()
      .Append(engine::TweenAnchoredPosition(*rect, pos, rise).SetEase(engine::Ease::InOutBack))
      .Append(engine::TweenAnchoredPosition(*rect, {pos.x, pos.y + 10}, 0.1).SetEase(engine::Ease::OutBack))
      .Append(engine::TweenAnchoredPosition(*rect, {pos.x, pos.y - 10}, 0.1).SetEase(engine::Ease::OutBack))
      .Append(engine::TweenAnchoredPosition(*rect, pos, 0.09).SetEase(engine::Ease::Linear))
      .OnComplete([self, showBtn] {
        if (GameGuide* guide = self.get()) showBtn ? guide->ShowBtn() : guide->HideBtn();
      });
}

// Stops the drop before moving the button back to the panel's origin; a running tween would carry
// it away again.
void GameGuide::HideBtn() {
  engine::GameObject* btn = guidePanelBtn.get();
  if (!btn) return;
  if (engine::UIRect* rect = RectOfObj(btn)) engine::KillTweens(*rect);
  btn->transform().SetLocalPosition({0, 0, 0});
  btn->SetActive(false);
}

void GameGuide::ShowBtn() {
  engine::GameObject* btn = guidePanelBtn.get();
  if (!btn) return;
  btn->transform().SetLocalPosition({0, 0, 0});
  btn->SetActive(true);
  MoveInByUp();
}

// Drops the button from the panel's origin to y = -180, with a small bounce through -190 and -170.
// The four moves last 0.49 s together.
void GameGuide::MoveInByUp() {
  engine::UIRect* rect = RectOfObj(guidePanelBtn.get());
  if (!rect) return;
  engine::KillTweens(*rect);
  rect->SetAnchoredPosition({0, 0});
  engine::MakeTweenSequence()
      .Append(engine::TweenAnchoredPosition(*rect, {0, -180}, 0.2).SetEase(engine::Ease::InOutBack))
      .Append(engine::TweenAnchoredPosition(*rect, {0, -190}, 0.1).SetEase(engine::Ease::OutBack))
      .Append(engine::TweenAnchoredPosition(*rect, {0, -170}, 0.1).SetEase(engine::Ease::OutBack))
      .Append(engine::TweenAnchoredPosition(*rect, {0, -180}, 0.09).SetEase(engine::Ease::Linear));
}

// The order matters: NextStep may show a new step at once, and a HidePanel after it would wipe out
// that step's panel, cells and mask.
void GameGuide::ClickContinue() {
  HidePanel();
  GameGuideManage::Instance().NextStep();
}

// Can be called when little or nothing is shown: each part is looked up and skipped if absent. It
// does not touch the step counter, so callers advance the guide themselves.
void GameGuide::HidePanel() {
  GuideManage::Instance().DelGuidObj();
  // Some handles may no longer resolve, so only living hands are destroyed. The list is cleared
  // afterwards in either case.
  for (const engine::Handle<engine::GameObject>& hand : hands_)
    if (engine::GameObject* h = hand.get()) {
      engine::KillTweens(*h);
      engine().Destroy(*h);
    }
  hands_.clear();
  shouzhi = nullptr;
  HideTargetGuid();
  HideMoveGuid();
  HideBtn();
  if (engine::GameObject* panel = guidePanel.get()) {
    if (engine::UIRect* rect = RectOfObj(panel)) engine::KillTweens(*rect);
    panel->SetActive(false);
  }
  if (GameManage* board = GameManage::Instance())
    if (engine::GameObject* mask = board->GuideMask.get()) mask->SetActive(false);
}

// Lifts the canvas of the highlight's parent to the raised order, so that the whole target panel
// comes forward and not just the highlight.
void GameGuide::ShowTargetGuid() {
  engine::GameObject* guid = targetGuid.get();
  if (!guid) return;
  if (engine::Transform* parent = guid->transform().parent())
    if (engine::Canvas* canvas = CanvasOf(&parent->gameObject())) canvas->sortingOrder = GameGuideManage::kRaisedOrder;
  guid->SetActive(true);
}

// Lowers the target panel through the scene rather than through the highlight. The order is
// therefore restored even when there is no highlight object, as after a step that raised the
// canvas directly.
void GameGuide::HideTargetGuid() {
  if (GameScene* scene = GameScene::Instance())
    if (engine::Canvas* canvas = CanvasOf(scene->targetParent.get()))
      canvas->sortingOrder = GameGuideManage::kNormalOrder;
  if (engine::GameObject* guid = targetGuid.get()) guid->SetActive(false);
}

void GameGuide::HideMoveGuid() {
  if (engine::GameObject* move = targetMove.get()) move->SetActive(false);
}

// Each hand goes through here, so that HidePanel can find it in hands_. shouzhi keeps just the
// latest, which is not enough for a step with several hands.
engine::GameObject* GameGuide::MakeHand(const std::string& path, engine::Transform* parent) {
  engine::GameObject* hand = engine().Instantiate(path, parent);
  if (!hand) return nullptr;
  shouzhi = hand;
  hands_.emplace_back(hand);
  return hand;
}

// Places one hand on the starting cell and begins the endless move to the other. Cells beyond the
// second are ignored.
void GameGuide::ShowShouZhi(const std::vector<std::pair<int, int>>& cells) {
  if (cells.size() < 2) return;
  auto a = cells[0], b = cells[1];
  // Shown from top to bottom, or from left to right.
  const bool aFirst = a.first != b.first ? a.first > b.first : a.second <= b.second;
  // A higher row number lies further up the board. Cells (3,4) and (4,4) are therefore swapped and
  // the hand goes from row 4 down to row 3; (2,5) and (2,3) are swapped as well, to run from
  // column 3 to column 5.
  if (!aFirst) std::swap(a, b);
  GameManage* board = GameManage::Instance();
  engine::GameObject* parent = board ? board->GuideObjParent.get() : nullptr;
  engine::GameObject* hand = MakeHand(shouZhiObj, parent ? &parent->transform() : nullptr);
  if (!hand) return;
  const engine::Vec3 start = GameManage::GetPositionByRowCol(a.first, a.second) + kSwapHandOffset;
  const engine::Vec3 end = GameManage::GetPositionByRowCol(b.first, b.second) + kSwapHandOffset;
  hand->transform().SetLocalPosition(start);
  PlayClip(*hand, kMoveClip, false);
  engine::StartSequence(*this, PlayShouZhiMove(hand, start, end, 0.01));
}

// One round of the move: wait, jump back to the start, glide to the end in one second, then start
// the next round from the tween's completion. Later rounds wait 0.8 s, so the gesture repeats
// about every 1.8 s.
engine::Sequence GameGuide::PlayShouZhiMove(engine::Handle<engine::GameObject> hand, engine::Vec3 start,
                                            engine::Vec3 end, double delay) {
  co_await engine::WaitForSeconds{delay};
  // The hand may have been destroyed during the wait. Ending here also ends the loop, as the next
  // round is started only from the tween below.
  engine::GameObject* h = hand.get();
  if (!h) co_return;
  PlayClip(*h, kMoveClip, false);
  h->SetActive(true);
  h->transform().SetLocalPosition(start);
  engine::Handle<GameGuide> self(this);
  engine::TweenLocalPosition(h->transform(), end, 1).OnComplete([self, hand, start, end] {
    GameGuide* guide = self.get();
    engine::GameObject* again = hand.get();
    if (!guide || !again) return;
    // The new round waits 0.8 s before it touches the hand, which leaves that time for the
    // vanishing clip started next.
    engine::StartSequence(*guide, guide->PlayShouZhiMove(hand, start, end, 0.8));
    PlayClip(*again, kVanishClip, false);
  });
}

// Adds a hand without removing earlier ones, so a step can call it once for each marked cell.
void GameGuide::ShowShouZhiDianji(engine::Vec3 pos) {
  GameManage* board = GameManage::Instance();
  engine::GameObject* parent = board ? board->GuideObjParent.get() : nullptr;
  engine::GameObject* hand = MakeHand(shouZhiObj, parent ? &parent->transform() : nullptr);
  if (!hand) return;
  hand->transform().SetLocalPosition(pos + kTapHandOffset);
  PlayClip(*hand, kTapClip, true);
}

// Works in world position because the button sits under a different parent from the hand, which is
// placed beside the guide panel. No clip is started here: the template already loops the tapping
// one.
void GameGuide::ShowShouZhiDianjiUI(engine::Vec3 pos) {
  engine::GameObject* panel = guidePanel.get();
  engine::Transform* parent = panel ? panel->transform().parent() : nullptr;
  engine::GameObject* hand = MakeHand(shouZhiUIObj, parent);
  if (!hand) return;
  hand->transform().SetPosition(pos + kTapHandOffset);
}

void RegisterGameGuideTemplates(engine::Assets& assets) {
  RegisterGuideMaskTemplate(assets);
  assets.RegisterTemplate(GameGuide::kShouZhiObj,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& hand = eng.CreateObject("shouzhi", parent);
                            hand.AddComponent<engine::SpriteRenderer>().sortingOrder = 40;
                            hand.AddComponent<engine::Skeleton>("shouzhi");
                            return hand;
                          });
  assets.RegisterTemplate(GameGuide::kShouZhiUIObj,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& hand = templates::Panel(eng, *parent, "shouzhiUI", {0, 0}, {90, 110});
                            // The hand lies close to the button it points at and must not catch
                            // the tap meant for it.
                            hand.AddComponent<engine::Image>().raycastTarget = false;
                            hand.AddComponent<engine::UISkeleton>("shouzhi", GameGuide::kTapClip, true);
                            return hand;
                          });
}

GameGuide& BuildGameGuide(engine::Engine& eng, engine::GameObject& canvas, GameScene& scene) {
  // Above every canvas a step raises.
  engine::GameObject& root = templates::Panel(eng, canvas.transform(), "GameGuide", {0, 0}, {720, 1280});
  engine::Canvas& own = root.AddComponent<engine::Canvas>();
  own.overrideSorting = true;
  own.sortingOrder = 50;
  GameGuide& guide = root.AddComponent<GameGuide>();

  engine::GameObject& panel = templates::Panel(eng, root.transform(), "guidePanel", {0, 380}, {600, 220});
  panel.AddComponent<engine::Image>();
  guide.guidePanel = &panel;
  guide.guidePanelText = templates::Label(eng, panel.transform(), "guidePanelText", "", {0, 10}, {560, 180}, 30)
                             .GetComponent<engine::Text>();
  engine::Handle<GameGuide> self(&guide);
  engine::GameObject& btn =
      templates::Button(eng, panel.transform(), "guidePanelBtn", "Continue", {0, 0}, {240, 80}, [self] {
        if (GameGuide* g = self.get()) g->ClickContinue();
      });
  guide.guidePanelBtn = &btn;
  // Both stay inactive until a step calls ShowPanel.
  btn.SetActive(false);
  panel.SetActive(false);

  // The highlight is a child of the target panel because ShowTargetGuid raises the canvas found on
  // its parent. Without a target panel the handle stays empty and the highlight calls skip it.
  if (engine::GameObject* target = scene.targetParent.get()) {
    engine::GameObject& highlight = templates::Panel(eng, target->transform(), "targetGuid", {0, 0}, {220, 180});
    highlight.AddComponent<engine::Image>().raycastTarget = false;
    highlight.SetActive(false);
    guide.targetGuid = &highlight;
  }
  if (engine::UIRect* top = scene.top.get()) {
    engine::GameObject& highlight = templates::Panel(eng, top->transform(), "targetMove", {-250, 20}, {180, 100});
    highlight.AddComponent<engine::Image>().raycastTarget = false;
    highlight.SetActive(false);
    guide.targetMove = &highlight;
  }
  return guide;
}
