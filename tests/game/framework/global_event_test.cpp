/*
 * Checks the event bus GlobalEvent: handlers are registered under enum keys as EventHandle values,
 * and a dispatch calls those of one key in the order they were added. The fixture's handlers
 * append to calls, so comparing that list shows both who ran and in what order. The tests cover
 * handler identity and removal, exceptions, keys of different enum types, changes made during a
 * dispatch, one-shot handlers, destroyed components and arguments.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/framework/core/GlobalEvent.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace {

// A key type of the test's own, used beside the game's enums to show that the enum's type is part
// of the key.
enum class OtherEnum { First = 0, Second = 1 };

// A component with a member handler, for tests where identity or lifetime depends on the object.
// The log pointer must be set before a dispatch, because OnGold uses it unchecked; it points to
// the fixture's list and is not owned.
class Listener : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void OnGold(const ObjectArray&) { log->push_back(tag); }
};

class GlobalEventTest : public testsupport::FrameworkFixture {
 protected:
  void SetUp() override { StartRelay(); }
  std::vector<std::string> calls;
  // Each call makes a new handler, even for the same text, so a test that wants to remove one must
  // keep the handle it added.
  EventHandle Push(const std::string& s) {
    return EventHandle([this, s] { calls.push_back(s); });
  }
};

TEST_F(GlobalEventTest, UnregisteredKeyDoesNothingAndLogsNothing) {
  // Drops what the setup logged, so the check sees just the output of the dispatch.
  ClearLogs();
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_TRUE(logs().empty());
}

// The same handler may be added twice and then runs twice. From L, B, L the last L is taken out,
// leaving L, B; taking the first would leave B, L.
TEST_F(GlobalEventTest, DuplicatesRunTwiceAndRemovalTakesTheLastOccurrence) {
  auto& obj = eng().CreateObject("listener");
  auto& l = obj.AddComponent<Listener>();
  l.log = &calls;
  l.tag = "L";
  EventHandle b = Push("B");
  GlobalEvent::AddEvent(GameEventEnum::GoldChange, EventHandle(l, &Listener::OnGold));
  GlobalEvent::AddEvent(GameEventEnum::GoldChange, b);
  GlobalEvent::AddEvent(GameEventEnum::GoldChange, EventHandle(l, &Listener::OnGold));
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"L", "B", "L"}));
  // A separately made handle of the same method of the same object is the same handler.
  GlobalEvent::RemoveEvent(GameEventEnum::GoldChange, EventHandle(l, &Listener::OnGold));
  calls.clear();
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"L", "B"}));
  // Removing what is not there, or from an unknown key, changes nothing.
  GlobalEvent::RemoveEvent(GameEventEnum::GoldChange, Push("never added"));
  // b is registered, but under GoldChange; a removal under another key must not reach it.
  GlobalEvent::RemoveEvent(GameEventEnum::RefreshProp, b);
  EXPECT_EQ(GlobalEvent::HandlerCount(GameEventEnum::GoldChange), 2);
}

// The exception ends that dispatch before C, is logged with its type and text, and does not reach
// the caller. B stays registered, so the second dispatch stops at the same point.
TEST_F(GlobalEventTest, AThrowingHandlerSkipsTheRestOfThatDispatchOnly) {
  GlobalEvent::AddEvent(GameEventEnum::LifeChange, Push("A"));
  GlobalEvent::AddEvent(GameEventEnum::LifeChange, EventHandle([this] {
                          calls.push_back("B");
                          throw std::invalid_argument("bad life");
                        }));
  GlobalEvent::AddEvent(GameEventEnum::LifeChange, Push("C"));
  GlobalEvent::DispatchEvent(GameEventEnum::LifeChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(Logged("invalid_argument: bad life"));
  calls.clear();
  EXPECT_NO_THROW(GlobalEvent::DispatchEvent(GameEventEnum::LifeChange));
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(GlobalEventTest, EqualValuesOfDifferentEnumsAreDifferentKeys) {
  GlobalEvent::AddEvent(GameEventEnum::GoldChange, Push("game"));
  GlobalEvent::AddEvent(OtherEnum::Second, Push("other"));
  GlobalEvent::AddEvent(MemoryEvent::FreeMemory, Push("memory"));
  GlobalEvent::DispatchEvent(OtherEnum::Second);
  EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
  calls.clear();
  // LanguageChange exists in two enums; neither key has a handler here, so both dispatches must
  // leave the list empty.
  GlobalEvent::DispatchEvent(GameEventEnum::LanguageChange);
  GlobalEvent::DispatchEvent(LanguageEventEnum::LanguageChange);
  EXPECT_TRUE(calls.empty());
}

// A dispatch works on the list of handlers as it was at the start: later still runs after being
// removed, and added waits for the next dispatch. The nested dispatch finishes before the outer
// one goes on.
TEST_F(GlobalEventTest, ChangesDuringADispatchFollowTheSnapshot) {
  EventHandle later = Push("later");
  EventHandle added = Push("added");
  GlobalEvent::AddEvent(GameEventEnum::ButtonScale, EventHandle([&] {
                          calls.push_back("first");
                          GlobalEvent::RemoveEvent(GameEventEnum::ButtonScale, later);
                          GlobalEvent::AddEvent(GameEventEnum::ButtonScale, added);
                          GlobalEvent::DispatchEvent(GameEventEnum::RefreshProp);  // nested
                        }));
  GlobalEvent::AddEvent(GameEventEnum::ButtonScale, later);
  GlobalEvent::AddEvent(GameEventEnum::RefreshProp, Push("nested"));
  GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested", "later"}));
  calls.clear();
  // The first handler runs again and adds another copy of added, which is not in this dispatch's
  // snapshot, so it appears once here.
  GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale);  // the handler added meanwhile runs now
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested", "added"}));
}

TEST_F(GlobalEventTest, OneShotHandlersRunOnceEvenAcrossNestedDispatches) {
  int once = 0;
  GlobalEvent::AddEvent(GameEventEnum::GoldChange, EventHandle([&] {
                          // Lets the first handler nest just once; without the calls check it
                          // would dispatch itself without end.
                          if (once == 0 && calls.empty()) {
                            calls.push_back("nest");
                            GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
                          }
                        }));
  // The last argument marks a one-shot handler. The nested dispatch runs it first, and the outer
  // one, whose snapshot still holds it, must then skip it.
  GlobalEvent::AddEvent(GameEventEnum::GoldChange, EventHandle([&] { ++once; }), true);
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(GlobalEvent::HandlerCount(GameEventEnum::GoldChange), 1);
}

TEST_F(GlobalEventTest, HandlersOfDestroyedComponentsAreNeverCalledAndRemoveAllDropsEverything) {
  auto& obj = eng().CreateObject("listener");
  auto& l = obj.AddComponent<Listener>();
  l.log = &calls;
  l.tag = "L";
  // Keeps key and handle together, so RemoveListener can later undo exactly this registration.
  EventHandRegisterInfo info{GameEventEnum::GoldChange, EventHandle(l, &Listener::OnGold)};
  GlobalEvent::AddEvent(info.m_EventKey, info.m_hande);
  GlobalEvent::AddEvent(GameEventEnum::GoldChange, Push("B"));
  eng().DestroyImmediate(obj);
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
  // Removing after the component is destroyed must be harmless and must leave B alone.
  info.RemoveListener();
  EXPECT_EQ(GlobalEvent::HandlerCount(GameEventEnum::GoldChange), 1);
  GlobalEvent::RemoveAllEvent();
  calls.clear();
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_TRUE(calls.empty());
}

// The weights 1 and 10 tell the handlers apart: 2 + 20 = 22 comes out when each ran once with the
// argument 2. The any_cast needs exactly an int, as passed here; another type would throw.
TEST_F(GlobalEventTest, ArgumentsReachEveryHandler) {
  int sum = 0;
  GlobalEvent::AddEvent(GameEventEnum::ButtonScale,
                        EventHandle([&](const ObjectArray& a) { sum += std::any_cast<int>(a.at(0)); }));
  GlobalEvent::AddEvent(GameEventEnum::ButtonScale,
                        EventHandle([&](const ObjectArray& a) { sum += 10 * std::any_cast<int>(a.at(0)); }));
  GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale, {2});
  EXPECT_EQ(sum, 22);
}

}  // namespace
