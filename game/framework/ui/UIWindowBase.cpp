/*
 * Gives windows their default behaviour: refreshing on global events, the three animations, click
 * handling and slides of child elements. A window subscribes to global events through one refresh
 * handle and lists the keys, so that closing or destroying it can undo each subscription. The
 * default animations report completion through animComplete without waiting for any tween. The
 * slides all go through one helper that plays a list of steps measured from the child's home
 * position.
 */
#include "game/framework/ui/UIWindowBase.h"

#include <cstdint>
#include <exception>
#include <vector>

#include "engine/Log.h"
#include "engine/Tween.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UISystemEvent.h"
#include "game/gamedata/tables/DataAudio.h"

namespace {

// Offsets are not cumulative: each step names its target relative to home, not to the end of the
// step before.
struct SlideStep {
  engine::Vec2 offset;  // from the home position
  double duration;      // negative: the helper's time argument
  engine::Ease ease;
};

}  // namespace

// --- listeners ---

EventHandle UIWindowBase::RefreshHandle() {
  // Adding and removing both build the handle here, so both refer to the same window and the same
  // method.
  return EventHandle(static_cast<UIWindowBase&>(*this), &UIWindowBase::Refresh);
}

void UIWindowBase::RemoveRefreshEvents() {
  // The list is taken out and emptied first, so a second call, such as a destroy after a close,
  // finds nothing left to remove.
  const auto names = std::move(m_EventNames);
  m_EventNames.clear();
  const EventHandle handle = RefreshHandle();
  for (const EventKey& key : names) GlobalEvent::RemoveEvent(key, handle);
}

void UIWindowBase::RemoveAllListener() {
  UIBase::RemoveAllListener();
  RemoveRefreshEvents();
}

void UIWindowBase::Refresh(const ObjectArray& /*args*/) {
  // Outside listeners hear of the refresh before the window updates its own content.
  UISystemEvent::Dispatch(this, UIEvent::OnRefresh, {});
  OnRefresh();
}

void UIWindowBase::AddEventListener(EventKey l_Event) {
  // Without this check a repeated key would be listed and subscribed twice, and one event could
  // refresh the window twice.
  for (const EventKey& key : m_EventNames)
    if (key == l_Event) return;
  m_EventNames.push_back(l_Event);
  GlobalEvent::AddEvent(l_Event, RefreshHandle());
}

// --- default animations ---

engine::Sequence UIWindowBase::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // A template without a content root only misses the pulse; the window still opens.
  if (engine::GameObject* root = m_uiRoot.get()) {
    engine::Transform& t = root->transform();
    // The pulse lasts 0.1 + 0.08 + 0.06 = 0.24 seconds and ends at scale 1. It is not awaited, so
    // the completion below runs while it is still playing.
    engine::MakeTweenSequence()
        .Append(engine::TweenScale(t, 1.01f, 0.1))
        .Append(engine::TweenScale(t, 0.99f, 0.08))
        .Append(engine::TweenScale(t, 1.0f, 0.06).SetEase(engine::Ease::OutCubic));
  }
  // OnShow comes before the completion, so a window can prepare itself before the opening callback
  // runs.
  OnShow();
  animComplete(*this, callBack, objs);
  co_return;
}

engine::Sequence UIWindowBase::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // The completion comes first and therefore still finds the window's object active.
  animComplete(*this, callBack, objs);
  Hide();
  co_return;
}

engine::Sequence UIWindowBase::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  animComplete(*this, callBack, objs);
  co_return;
}

// --- clicks, showing ---

void UIWindowBase::OnClickClose() { UIManager::CloseUIWindow(*this, true, {}, {}); }

void UIWindowBase::OnClickNull() {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(AudioKey::button, AudioType::name), false,
                              1.0f);
  // This is a virtual call, so a window that overrides OnClickClose also changes what happens
  // here.
  OnClickClose();
}

void UIWindowBase::Show() { gameObject().SetActive(true); }

// Only the object's active flag changes; windowStatus and the manager's sets stay as they are.
void UIWindowBase::Hide() { gameObject().SetActive(false); }

// --- slides ---

namespace {

// Sets the child to home + `start` (unless null), then plays the steps one after another.
engine::TweenSequence Slide(UIBase& ui, std::string_view name, float time, const engine::Vec2* start,
                            const std::vector<SlideStep>& steps) {
  // Starting from the recorded home instead of the current position keeps repeated slides from
  // drifting. The named child must have a UIRect, because the pointer is dereferenced.
  const engine::Vec2 home = ui.GetGameObjectPostion(name);
  engine::UIRect& rect = *ui.GetRectTransform(name);
  if (start) rect.SetAnchoredPosition(home + *start);
  engine::TweenSequence seq = engine::MakeTweenSequence();
  // With home (0, 50) and time 0.4, MoveInByUp starts at y 1050, reaches 50 after 0.4 seconds,
  // then 40, 60 and again 50, for 0.4 + 0.1 + 0.1 + 0.09 = 0.69 seconds in all.
  for (const SlideStep& step : steps)
    seq.Append(engine::TweenAnchoredPosition(rect, home + step.offset, step.duration < 0 ? time : step.duration)
                   .SetEase(step.ease));
  return seq;
}

constexpr double kT = -1;  // the helper's time argument
using engine::Ease;

}  // namespace

// The child overshoots home by 10 in the direction of travel, swings back 10 past it and settles.
// The other three entries mirror this along their own axis.
void UIWindowBase::MoveInByUp(std::string_view name, float time) {
  const engine::Vec2 start{0, 1000};
  Slide(*this, name, time, &start,
        {{{0, 0}, kT, Ease::InOutBack},
         {{0, -10}, 0.1, Ease::OutBack},
         {{0, 10}, 0.1, Ease::OutBack},
         {{0, 0}, 0.09, Ease::Linear}});
}

void UIWindowBase::MoveInByDown(std::string_view name, float time) {
  const engine::Vec2 start{0, -1000};
  Slide(*this, name, time, &start,
        {{{0, 0}, kT, Ease::InOutBack},
         {{0, 10}, 0.1, Ease::OutBack},
         {{0, -10}, 0.1, Ease::OutBack},
         {{0, 0}, 0.09, Ease::Linear}});
}

void UIWindowBase::MoveInByLeft(std::string_view name, float time) {
  const engine::Vec2 start{-1000, 0};
  Slide(*this, name, time, &start,
        {{{0, 0}, kT, Ease::InOutBack},
         {{10, 0}, 0.1, Ease::OutBack},
         {{-10, 0}, 0.1, Ease::OutBack},
         {{0, 0}, 0.1, Ease::Linear}});
}

void UIWindowBase::MoveInByRigth(std::string_view name, float time) {
  const engine::Vec2 start{1000, 0};
  Slide(*this, name, time, &start,
        {{{0, 0}, kT, Ease::InOutBack},
         {{-10, 0}, 0.1, Ease::OutBack},
         {{10, 0}, 0.1, Ease::OutBack},
         {{0, 0}, 0.1, Ease::Linear}});
}

// No start is given, so the child leaves from wherever it is now. It first dips 10 against the
// direction of travel, then moves out.
void UIWindowBase::MoveOutByUp(std::string_view name, float time) {
  Slide(*this, name, time, nullptr, {{{0, -10}, 0.1, Ease::OutBack}, {{0, 1000}, kT, Ease::Linear}});
}

void UIWindowBase::MoveOutByDown(std::string_view name, float time) {
  Slide(*this, name, time, nullptr, {{{0, 10}, 0.1, Ease::OutBack}, {{0, -1200}, kT, Ease::Linear}});
}

void UIWindowBase::MoveOutByLeft(std::string_view name, float time) {
  Slide(*this, name, time, nullptr, {{{10, 0}, 0.1, Ease::OutBack}, {{-1000, 0}, kT, Ease::Linear}});
}

void UIWindowBase::MoveOutByRigth(std::string_view name, float time) {
  // The slide may outlast the window, so the completion holds a handle and does nothing once the
  // window is gone. It hides the whole window, not just the child that moved.
  engine::Handle<UIWindowBase> self(this);
  Slide(*this, name, time, nullptr, {{{-10, 0}, 0.1, Ease::OutBack}, {{1000, 0}, kT, Ease::Linear}}).OnComplete([self] {
    if (UIWindowBase* w = self.get()) w->Hide();
  });
}

// --- teardown ---

std::string UIWindowBase::AnimSequenceTag() const {
  // The address differs between windows that exist at the same time and stays the same for a
  // window's whole life, so starting and stopping agree on the tag.
  return "UIWindowAnim#" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

void UIWindowBase::OnDestroy() {
  UIBase::OnDestroy();
  RemoveRefreshEvents();
  // An animation still waiting on the runner must not resume into a destroyed window.
  engine().System<engine::SequenceRunner>().StopTagged(AnimSequenceTag());
}
