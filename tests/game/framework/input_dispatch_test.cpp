/*
 * Drives UI input events from engine widgets, or straight through the proxy's dispatch calls, into
 * registered handlers and checks which handlers run, in what order and with what data. An event is
 * routed by a string key made of element, control, parameter and type, so a listener and a
 * dispatch meet when their keys are equal. Dispatchers and the active flag are reached through
 * static calls, so a test that turns the flag off has to turn it on again. Handlers capture local
 * variables by reference and record into them, and the tests compare those records.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Controls.h"
#include "game/framework/input/InputManager.h"
#include "game/framework/input/InputUIEventProxy.h"
#include "tests/support/EngineFixture.h"

namespace {

class InputDispatchTest : public testsupport::EngineFixture {
 protected:
  engine::Button& MakeButton() { return eng().CreateObject("Btn").AddComponent<engine::Button>(); }
};

TEST(InputEventKeyTest, KeysJoinElementControlParameterAndType) {
  struct Case {
    std::string key, expected;
  };
  // An empty parameter keeps its separator, so "Item0", "Btn", "" gives "Item0.Btn..Click" with
  // two dots, and the key still has four parts.
  const std::vector<Case> cases = {
      {InputUIOnClickEvent::GetEventKey("Item0", "Btn", ""), "Item0.Btn..Click"},
      {InputUIOnClickEvent::GetEventKey("ShopWindow0", "BtnBuy", "2"), "ShopWindow0.BtnBuy.2.Click"},
      {InputUILongPressEvent::GetEventKey("W1", "Icon", "a"), "W1.Icon.a.LongPress"},
      {InputUIOnBeginDragEvent::GetEventKey("W1", "Map", ""), "W1.Map..BeginDrag"},
      {InputUIOnEndDragEvent::GetEventKey("W1", "Map", ""), "W1.Map..EndDrag"},
      {InputUIOnScrollEvent::GetEventKey("W1", "List", ""), "W1.List..Scroll"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);

  // A long-press event of any kind keeps the LongPress key; the key is cached until Reset.
  InputUILongPressEvent e;
  e.Fill("W1", "Icon", "a");
  e.m_type = InputUIEventType::PressDown;
  EXPECT_EQ(e.EventKey(), "W1.Icon.a.LongPress");
  e.m_compName = "Other";
  EXPECT_EQ(e.EventKey(), "W1.Icon.a.LongPress");
  e.Reset();
  e.Fill("W1", "Other", "");
  EXPECT_EQ(e.EventKey(), "W1.Other..LongPress");
}

TEST_F(InputDispatchTest, ButtonPressReachesHandlerUntilRemovedAndNotWhileInactive) {
  engine::Button& button = MakeButton();
  std::vector<std::string> seen;
  // This builds the registration without attaching it; AddListener below does that. The lambda
  // holds a reference to seen, so seen has to live as long as the listener is attached.
  auto info = InputUIEventProxy::GetOnClickListener(button, "Item0", "Btn", "", [&](InputUIOnClickEvent& e) {
    seen.push_back(e.EventKey() + "|" + e.m_name + "|" + e.m_compName + "|" + e.m_pram);
  });
  info->AddListener();
  button.Press();
  ASSERT_EQ(seen, std::vector<std::string>{"Item0.Btn..Click|Item0|Btn|"});

  // The flag is static and shared, hence the reset two lines down. A press made while it is off is
  // dropped rather than queued: the count is still 1 at the end of the test.
  IInputProxyBase::SetIsActive(false);
  button.Press();
  EXPECT_EQ(seen.size(), 1u);
  IInputProxyBase::SetIsActive(true);

  info->RemoveListener();
  button.Press();
  EXPECT_EQ(seen.size(), 1u);
  // Checked on the button itself: removal detaches the callback from the widget and does not
  // merely mute the handler.
  EXPECT_EQ(button.onClick.ListenerCount(), 0u);
  // The registration went back to its pool and is handed out again.
  EXPECT_EQ(HeapObjectPool<InputButtonClickRegisterInfo>::GetObject(), info);
}

TEST_F(InputDispatchTest, FailingHandlerSkipsTheRestOfItsBlockOnly) {
  std::vector<std::string> calls;
  auto& dispatcher = InputManager::GetDispatcher<InputUIOnClickEvent>();
  const std::string key = InputUIOnClickEvent::GetEventKey("Item0", "Btn", "");
  // Records before it throws, so the list proves that the handler ran and that the gap after it
  // comes from the exception.
  dispatcher.AddListener(key, [&](InputUIOnClickEvent&) {
    calls.push_back("first");
    throw std::runtime_error("handler broke");
  });
  dispatcher.AddListener(key, [&](InputUIOnClickEvent&) { calls.push_back("second"); });
  dispatcher.OnEventDispatch.push_back([&](InputUIOnClickEvent&) { calls.push_back("class"); });
  InputManager::AddAllEventListener("InputUIOnClickEvent",
                                    [&](const std::string& k, IInputEventBase&) { calls.push_back("all:" + k); });

  InputUIEventProxy::DispatchOnClickEvent("Item0", "Btn", "");
  // "second" is absent because it shares the key's block with the handler that threw. The
  // class-wide list and the all-events list are blocks of their own and still run, in that order.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "class", "all:Item0.Btn..Click"}));
  // The exception does not reach the caller of the dispatch; its text ends up in the log.
  EXPECT_TRUE(Logged("handler broke"));
}

TEST_F(InputDispatchTest, HandlersAreRemovedByIdentity) {
  auto& dispatcher = InputManager::GetDispatcher<InputUIOnClickEvent>();
  // Written by hand, it must equal what the dispatch builds from "W0", "B" and an empty parameter,
  // or no handler below would run.
  const std::string key = "W0.B..Click";
  int runs = 0;
  // Kept in a variable so that the very same handle can be added twice and then removed.
  InputEventHandle<InputUIOnClickEvent> h = [&](InputUIOnClickEvent&) { ++runs; };
  dispatcher.AddListener(key, h);
  dispatcher.AddListener(key, h);
  dispatcher.RemoveListener(key, h);
  InputUIEventProxy::DispatchOnClickEvent("W0", "B", "");
  // Duplicates are allowed for typed handlers: two adds less one removal leave one registration,
  // so one dispatch counts 1.
  EXPECT_EQ(runs, 1);

  // A base-typed handler goes through a wrapper; removing one never added fails with the key.
  int baseRuns = 0;
  InputEventHandle<IInputEventBase> base = [&](IInputEventBase&) { ++baseRuns; };
  InputManager::AddListener("InputUIOnClickEvent", key, base);
  // Unlike a typed handler, a base-typed one is refused the second time under the same key. The
  // refused add leaves the first registration working, as the next dispatch shows.
  EXPECT_THROW(InputManager::AddListener("InputUIOnClickEvent", key, base), std::invalid_argument);
  InputUIEventProxy::DispatchOnClickEvent("W0", "B", "");
  InputManager::RemoveListener("InputUIOnClickEvent", key, base);
  InputUIEventProxy::DispatchOnClickEvent("W0", "B", "");
  EXPECT_EQ(baseRuns, 1);
  // The typed handler is still attached, so it ran in all three dispatches. The base handler saw
  // just the one between its add and its removal.
  EXPECT_EQ(runs, 3);
  try {
    InputManager::RemoveListener("InputUIOnClickEvent", key, base);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "RemoveListener Exception: dont find Listener Hash ! eventKey: ->W0.B..Click<-");
  }

  // The dispatcher of this type has been in use since the start of the test, so loading it again
  // is an error and not a silent replacement.
  try {
    InputManager::LoadDispatcher("InputUIOnClickEvent");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "InputUIOnClickEvent Dispatcher has exist!");
  }
}

struct Listener : engine::Component {
  int clicks = 0;
  void OnClick(InputUIOnClickEvent&) { ++clicks; }
};

TEST_F(InputDispatchTest, MethodHandlersCompareEqualAndStopWithTheirObject) {
  auto& obj = eng().CreateObject("L");
  Listener& l = obj.AddComponent<Listener>();
  const std::string key = "W0.B..Click";
  // Each pair of braces makes a fresh handle from object and method. Removal still finds its
  // target because handles compare by that pair, so two adds and one removal leave one call per
  // dispatch.
  InputManager::AddListener<InputUIOnClickEvent>(key, {l, &Listener::OnClick});
  InputManager::AddListener<InputUIOnClickEvent>(key, {l, &Listener::OnClick});
  InputManager::RemoveListener<InputUIOnClickEvent>(key, {l, &Listener::OnClick});
  InputUIEventProxy::DispatchOnClickEvent("W0", "B", "");
  EXPECT_EQ(l.clicks, 1);
  // From here on l refers to a destroyed component, which is why clicks is not read again after
  // the second dispatch.
  eng().DestroyImmediate(obj);
  InputUIEventProxy::DispatchOnClickEvent("W0", "B", "");  // the dead listener is skipped, nothing crashes
}

TEST_F(InputDispatchTest, LongPressReportsOnceAfterMoreThanTheThreshold) {
  auto& obj = eng().CreateObject("Icon");
  LongPressAcceptor& acceptor = obj.AddComponent<LongPressAcceptor>();
  std::vector<InputUIEventType> kinds;
  auto info = InputUIEventProxy::GetLongPressListener(acceptor, "W0", "Icon", "", [&](InputUILongPressEvent& e) {
    EXPECT_EQ(e.EventKey(), "W0.Icon..LongPress");
    kinds.push_back(e.m_type);
  });
  info->AddListener();
  engine::PointerEventData pointer;

  // Short press: down and up only.
  acceptor.OnPointerDown(pointer);
  Seconds(0.5);
  acceptor.OnPointerUp(pointer);
  EXPECT_EQ(kinds, (std::vector{InputUIEventType::PressDown, InputUIEventType::PressUp}));

  // Long press: exactly 1 s of holding is not enough; the report comes once, after it.
  kinds.clear();
  acceptor.OnPointerDown(pointer);
  // Four steps of 0.25 add up to exactly 1.0 in binary floating point, so no rounding error can
  // carry the hold past the threshold. The next step brings it to 1.25 and triggers the report.
  for (int i = 0; i < 4; ++i) eng().Step(0.25);
  EXPECT_EQ(kinds, (std::vector{InputUIEventType::PressDown}));
  eng().Step(0.25);
  // Two more seconds of holding must not add a second LongPress before the release.
  Seconds(2);
  acceptor.OnPointerUp(pointer);
  EXPECT_EQ(kinds, (std::vector{InputUIEventType::PressDown, InputUIEventType::LongPress, InputUIEventType::PressUp}));
}

TEST_F(InputDispatchTest, DragAcceptorDispatchesPositionAndDelta) {
  auto& obj = eng().CreateObject("Map");
  DragAcceptor& acceptor = obj.AddComponent<DragAcceptor>();
  std::vector<std::string> seen;
  auto begin = InputUIEventProxy::GetOnBeginDragListener(acceptor, "W0", "Map", "", [&](InputUIOnBeginDragEvent& e) {
    seen.push_back(e.EventKey() + " " + std::to_string(int(e.m_dragPosition.x)));
  });
  auto drag = InputUIEventProxy::GetOnDragListener(acceptor, "W0", "Map", "", [&](InputUIOnDragEvent& e) {
    seen.push_back(e.EventKey() + " " + std::to_string(int(e.m_delta.y)));
  });
  begin->AddListener();
  drag->AddListener();
  engine::PointerEventData pointer;
  // The begin handler reads x of the position (30) and the drag handler reads y of the delta (7),
  // so mixing up the two fields would show in the texts.
  pointer.position = {30, 40};
  pointer.delta = {0, 7};
  acceptor.OnBeginDrag(pointer);
  acceptor.OnDrag(pointer);
  // No end-drag listener is registered, so this call adds no entry.
  acceptor.OnEndDrag(pointer);
  EXPECT_EQ(seen, (std::vector<std::string>{"W0.Map..BeginDrag 30", "W0.Map..Drag 7"}));
  // Removing the drag listener is enough to silence OnDrag; the begin listener on the same
  // acceptor stays attached.
  drag->RemoveListener();
  acceptor.OnDrag(pointer);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
