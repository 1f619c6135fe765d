/*
 * Exercises a UI window through its life: opening, pausing under another window, sliding a child
 * in and out, refreshing on global events and closing. Tests open windows by registered name
 * through the fixture, then read their status, their counters or the journal that collects hook
 * and event names. Several tests assert twice, once right after the call and again after stepping
 * the engine, because animations play over later frames while status changes are visible at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Sequence.h"
#include "engine/ui/Controls.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/ui/UIAnimManager.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/gamedata/tables/DataAudio.h"
#include "tests/game/framework/WindowFixture.h"

namespace {

using Status = UIWindowBase::WindowStatus;
using testsupport::RecordingWindow;

class WindowTest : public testsupport::WindowFixture {
 protected:
  // gtest builds a new fixture for each test, so A and B are registered afresh every time. A test
  // that needs another window, or one with special contents, registers it itself before opening
  // it.
  WindowTest() {
    RegisterWindow("A");
    RegisterWindow("B");
  }
};

TEST_F(WindowTest, FirstOpeningRunsTheHooksAndWindowEventsInOrderAndReturnsOpen) {
  // Must come before Open, or the "A:event ..." entries of the opening would be missing from the
  // comparison below.
  JournalWindowEvents();
  std::vector<std::string> order;
  auto& a = Open("A", [&](UIWindowBase& w, const ObjectArray&) {
    order.push_back("callback");
    EXPECT_EQ(w.windowStatus, Status::Open);
  });
  EXPECT_EQ(a.windowStatus, Status::Open);
  EXPECT_TRUE(a.gameObject().activeSelf());
  EXPECT_EQ(order, std::vector<std::string>{"callback"});
  // Compares the whole journal, so an extra, missing or reordered call fails. OnShow has to fall
  // between the start and the completion of the enter animation.
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:event OnInit", "A:OnInit", "A:event OnOpen", "A:OnOpen",
                                                 "A:event OnStartEnterAnim", "A:OnShow", "A:event OnCompleteEnterAnim",
                                                 "A:OnCompleteEnterAnim"}));
}

TEST_F(WindowTest, DefaultEnterAnimationPulsesTheContentRootAfterTheOpeningReturns) {
  auto& a = Open("A");
  engine::Transform& root = a.m_uiRoot->transform();
  EXPECT_FLOAT_EQ(root.localScale().x, 1.0f);  // nothing moved yet: the pulse plays over the next frames
  float peak = 1, dip = 1;
  // Forty steps of 0.01 cover 0.4 on the engine clock, fine enough to catch both extremes. The dip
  // counts only once the scale has passed 1.005, which proves that the swell comes first and the
  // shrink second.
  for (int i = 0; i < 40; ++i) {
    eng().Step(0.01);
    const float s = root.localScale().x;
    peak = std::max(peak, s);
    if (peak > 1.005f) dip = std::min(dip, s);
  }
  EXPECT_NEAR(peak, 1.01f, 0.001f);
  EXPECT_NEAR(dip, 0.99f, 0.001f);
  EXPECT_FLOAT_EQ(root.localScale().x, 1.0f);
}

TEST_F(WindowTest, WindowWithoutContentRootStillOpens) {
  // The setup callback drops the content root, so the enter animation has nothing to scale; the
  // opening must still finish and show the window once.
  RegisterWindow<RecordingWindow>("Bare", UIType::Normal, [](RecordingWindow& w) { w.m_uiRoot.reset(); });
  auto& w = Open("Bare");
  EXPECT_EQ(w.windowStatus, Status::Open);
  EXPECT_EQ(w.shows, 1);
}

TEST_F(WindowTest, PausedWindowIsInactiveWithStatusPause) {
  auto& a = Open("A");
  Open("B");
  EXPECT_EQ(a.windowStatus, Status::Pause);
  EXPECT_FALSE(a.gameObject().activeSelf());
  // This is a hook entry, not an "event" entry, so it reaches the journal without
  // JournalWindowEvents.
  EXPECT_NE(std::find(journal().begin(), journal().end(), "A:OnCompletePauserAnim"), journal().end());
}

// One row per direction, shared by both slide tests. The offset is where an out-slide lands but
// where an in-slide starts; the in-slide test doesn't read hides.
struct SlideCase {
  const char* name;
  void (UIWindowBase::*slide)(std::string_view, float);
  engine::Vec2 end;  // from home
  bool hides;
};

TEST_F(WindowTest, OutSlidesEndAtTheirDistanceAndOnlyTheRightwardOneHides) {
  const SlideCase cases[] = {
      {"up", &UIWindowBase::MoveOutByUp, {0, 1000}, false},
      {"down", &UIWindowBase::MoveOutByDown, {0, -1200}, false},
      {"left", &UIWindowBase::MoveOutByLeft, {-1000, 0}, false},
      {"right", &UIWindowBase::MoveOutByRigth, {1000, 0}, true},
  };
  auto& a = Open("A");
  const engine::Vec2 home = a.GetGameObjectPostion("Content");
  engine::UIRect& rect = *a.GetRectTransform("Content");
  for (const SlideCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Shows the window again and puts the child back home, so no case depends on the one before:
    // after "up" the child stands 1000 above home, and the rightward slide leaves the window
    // hidden.
    UIManager::ShowUI(&a);
    rect.SetAnchoredPosition(home);
    (a.*c.slide)("Content", 0.3f);
    EXPECT_EQ(rect.anchoredPosition(), home);  // an out-slide starts where the child stands
    Seconds(0.5);
    EXPECT_NEAR(rect.anchoredPosition().x, home.x + c.end.x, 0.01f);
    EXPECT_NEAR(rect.anchoredPosition().y, home.y + c.end.y, 0.01f);
    EXPECT_EQ(a.gameObject().activeSelf(), !c.hides);
  }
}

TEST_F(WindowTest, InSlidesStartOutsideTheHomePositionWhereverTheChildStandsAndSettleHome) {
  const SlideCase cases[] = {
      {"up", &UIWindowBase::MoveInByUp, {0, 1000}, false},
      {"down", &UIWindowBase::MoveInByDown, {0, -1000}, false},
      {"left", &UIWindowBase::MoveInByLeft, {-1000, 0}, false},
      {"right", &UIWindowBase::MoveInByRigth, {1000, 0}, false},
  };
  auto& a = Open("A");
  const engine::Vec2 home = a.GetGameObjectPostion("Content");
  engine::UIRect& rect = *a.GetRectTransform("Content");
  for (const SlideCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A slide that measured from the current place would start "up" at (500, 300) instead of 1000
    // above home, so the next check would catch it.
    rect.SetAnchoredPosition({500, -700});  // moved away from home
    (a.*c.slide)("Content", 0.3f);
    EXPECT_EQ(rect.anchoredPosition(), home + c.end);
    Seconds(0.8);
    EXPECT_NEAR(rect.anchoredPosition().x, home.x, 0.01f);
    EXPECT_NEAR(rect.anchoredPosition().y, home.y, 0.01f);
    EXPECT_TRUE(a.gameObject().activeSelf());
  }
}

TEST_F(WindowTest, RefreshEventsRegisterOnceAndRefreshTheWindow) {
  JournalWindowEvents();
  auto& a = Open("A");
  a.AddEventListener(GameEventEnum::GoldChange);
  a.AddEventListener(GameEventEnum::GoldChange);
  // Drops the entries of the opening. What remains must be a single refresh pair although the
  // listener was added twice.
  journal().clear();
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange, {1});
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:event OnRefresh", "A:OnRefresh"}));
}

TEST_F(WindowTest, RemoveAllListenerDropsEveryRegistration) {
  RegisterWindow<RecordingWindow>("C", UIType::Normal, [](RecordingWindow& w) {
    engine::GameObject& btn = w.engine().CreateObject("Btn", &w.transform());
    engine::RectOf(btn);
    btn.AddComponent<engine::Button>();
    w.m_objectList.emplace_back(&btn);
  });
  auto& c = Open("C");
  int clicks = 0, events = 0;
  // Three kinds of registration: a click, an event with its own handler, and an event without one,
  // which refreshes the window.
  c.AddOnClickListener("Btn", InputEventHandle<InputUIOnClickEvent>([&](InputUIOnClickEvent&) { ++clicks; }));
  c.AddEventListener(GameEventEnum::LifeChange, EventHandle([&] { ++events; }));
  c.AddEventListener(GameEventEnum::GoldChange);
  engine::Button& btn = *c.GetButton("Btn");
  btn.Press();
  // Proves that the click was wired up; without it, the unchanged count after the removal would
  // mean nothing.
  ASSERT_EQ(clicks, 1);

  c.RemoveAllListener();
  EXPECT_TRUE(c.m_EventNames.empty());
  EXPECT_TRUE(c.m_EventListeners.empty());
  EXPECT_TRUE(c.m_OnClickEvents.empty());
  EXPECT_EQ(GlobalEvent::HandlerCount(GameEventEnum::GoldChange), 0);
  // Fires all three sources again, since empty containers alone don't prove that the button and
  // the dispatcher let go of their handlers.
  btn.Press();
  GlobalEvent::DispatchEvent(GameEventEnum::LifeChange);
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(c.refreshes, 0);
}

TEST_F(WindowTest, EveryCloseRemovesTheRefreshEventsThatTheOpeningRegistered) {
  RegisterWindow<RecordingWindow>("R");
  auto& r = Open("R");
  r.AddEventListener(GameEventEnum::GoldChange);
  UIManager::CloseUIWindow(r);
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_EQ(r.refreshes, 0);
  Open("R").AddEventListener(GameEventEnum::GoldChange);
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  // Read through the reference from the first opening, so the reopened window has to be the same
  // object. A count of 2 would mean that the first registration survived the close.
  EXPECT_EQ(r.refreshes, 1);
}

TEST_F(WindowTest, ClickOnNothingPlaysTheButtonSoundAndClosesWithTheExitAnimation) {
  JournalWindowEvents();
  auto& a = Open("A");
  journal().clear();
  a.OnClickNull();
  const std::string clip = "Audio/" + DataAudio::Instance().GetContentByKeyAndType(AudioKey::button, AudioType::name);
  EXPECT_EQ(eng().System<engine::AudioMixer>().PlayCount(clip), 1);
  EXPECT_TRUE(UIManager::GetIsExitsHide(a));
  EXPECT_NE(std::find(journal().begin(), journal().end(), "A:event OnStartExitAnim"), journal().end());
}

TEST_F(WindowTest, MaskWindowCompletesInTheStartingFrameAndItsOwnSequenceEndsAtTheEndOfTheFrame) {
  RegisterWindow<UIMaskWindow>("UIMaskWindow");
  bool called = false;
  UIWindowBase* mask = UIManager::OpenUIWindow<UIMaskWindow>([&](UIWindowBase&, const ObjectArray&) { called = true; });
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->windowStatus, Status::Open);
  EXPECT_TRUE(called);
  // The window is already open and its callback has run, yet its sequence is still counted; it
  // goes only when a frame passes.
  auto& runner = eng().System<engine::SequenceRunner>();
  EXPECT_EQ(runner.RunningCount(UIManager::UIAnimManager()), 1u);
  Frames(1);
  EXPECT_EQ(runner.RunningCount(UIManager::UIAnimManager()), 0u);

  UIManager::CloseUIWindow<UIMaskWindow>();
  EXPECT_TRUE(UIManager::GetIsExitsHide(*mask));
}

}  // namespace
