/*
 * Drives the window manager through its static entry points: building the UI root, opening,
 * pausing, closing, hiding and destroying windows, and finding them by event key. The fixture
 * constructor registers window templates by name; a test opens some of them and then checks window
 * status, the open and hidden sets, the layer stacks and the journal in which recording windows
 * note their hook calls. Tests that need a throwing hook or a special window register a further
 * template first. Asynchronous loads and slow exit animations are brought to their end by stepping
 * the engine with Frames or Seconds, so checks before and after such a step describe different
 * states.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRect.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/ui/UILayerManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/framework/ui/UITools.h"
#include "game/meta/TreasureChestWindow.h"
#include "tests/game/framework/WindowFixture.h"

namespace {

using Status = UIWindowBase::WindowStatus;
using testsupport::RecordingWindow;
using testsupport::SlowExitWindow;

// A and B share the Normal stack and so push each other down, as P1 and P2 do among the pop-ups. G
// belongs to the game layer, which has no stack. Slow is still in its exit animation when the
// close call returns.
class UIManagerTest : public testsupport::WindowFixture {
 protected:
  UIManagerTest() {
    RegisterWindow("A");
    RegisterWindow("B");
    RegisterWindow("P1", UIType::PopUp);
    RegisterWindow("P2", UIType::PopUp);
    RegisterWindow("G", UIType::GameUI);
    RegisterWindow<SlowExitWindow>("Slow");
  }
  // A call to the manager's static accessor, not a temporary of the class with the same name, so
  // the tests look at the stacks the manager itself works on.
  UIStackManager& stacks() { return UIManager::UIStackManager(); }
  // Throws and answers the message.
  template <class F>
  static std::string ErrorOf(F&& f) {
    // A call that does not throw yields "(no error)", so a missing exception shows up as a plain
    // text mismatch. Anything not derived from std::exception passes through and fails the test.
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no error)";
  }
};

// --- the root ---

TEST_F(UIManagerTest, RootMadeByTheOtherHookIsTakenAndNoSecondOneIsMade) {
  // The root has to exist before the first Init, which must then adopt it. The second Init must
  // change nothing either, hence the count of one layer manager below.
  engine::GameObject& made = GameObjectManager::CreateGameObject("UI/UIManager");  // what the entry hook does
  UIManager::Init();
  UIManager::Init();
  EXPECT_EQ(UIManager::UIManagerGo(), &made);
  EXPECT_EQ(eng().CountObjectsOfType<UILayerManager>(true), 1);
  EXPECT_TRUE(made.IsKeptAcrossScenes());
  EXPECT_EQ(UIManager::GetCameraNames(), std::vector<std::string>{"UICamera"});
  EXPECT_NE(UIManager::GetCamera(), nullptr);
  EXPECT_EQ(UIManager::EventSystem(), made.GetComponentInChildren<engine::EventSystem>());
}

TEST_F(UIManagerTest, AsyncRootSetUpTakesTheExistingRootOrReportsAMissingAsset) {
  // No root exists yet, so this call has to load the asset. The failure is known only once the
  // load has run, which is why frames are stepped before the log is checked.
  UIManager::InitAsync();
  Frames(5);
  EXPECT_TRUE(Logged("UIManager InitAsync: no UI root asset \"UIManager\""));
  engine::GameObject& made = GameObjectManager::CreateGameObject("UI/UIManager");
  // With a root present nothing needs loading: the checks follow without a single frame in
  // between.
  UIManager::InitAsync();
  EXPECT_EQ(UIManager::UIManagerGo(), &made);
  EXPECT_EQ(&UIManager::UILayerManager(), made.GetComponent<UILayerManager>());
  EXPECT_TRUE(made.IsKeptAcrossScenes());
}

TEST_F(UIManagerTest, CameraRootsAreSpreadInDepthAndLookedUpByKey) {
  engine::GameObject& root = BuildUIRoot(eng(), nullptr, {"first", "second", "third"});
  auto& layers = *root.GetComponent<UILayerManager>();
  ASSERT_EQ(layers.UICameraList.size(), 3u);
  // Each camera root lies 2000 further back than the one before it: index 1 gives -2000 and index
  // 2 gives -4000.
  EXPECT_EQ(layers.UICameraList[0].m_root->transform().localPosition().z, 0.0f);
  EXPECT_EQ(layers.UICameraList[1].m_root->transform().localPosition().z, -2000.0f);
  EXPECT_EQ(layers.UICameraList[2].m_root->transform().localPosition().z, -4000.0f);
  EXPECT_EQ(&layers.GetUICameraDataByKey(""), &layers.UICameraList[0]);
  EXPECT_EQ(&layers.GetUICameraDataByKey("third"), &layers.UICameraList[2]);
  // A key that matches no entry raises instead of quietly answering some other camera.
  EXPECT_EQ(ErrorOf([&] { layers.GetUICameraDataByKey("fourth"); }), "Dont Find UILayerData by fourth");
  // With no camera entries at all, the error is about the list and not about the key.
  UILayerManager empty;
  EXPECT_EQ(ErrorOf([&] { empty.GetUICameraDataByKey(""); }), "UICameraList is null ! ");
}

TEST_F(UIManagerTest, MissingPartsOfACameraEntryAreLogged) {
  UILayerManager::UICameraData broken;
  broken.m_key = "bare";
  // The default entry in front puts the bare one at index 1, so the expected lines also show that
  // the check goes on past the first entry. It runs when the component is added, without any Init.
  eng().CreateObject("Layers").AddComponent<UILayerManager>(std::vector{UILayerManager::UICameraData{}, broken});
  for (const char* line :
       {"UILayerManager :Root is null!  key : bare index : 1", "UILayerManager :Camera is null!  key : bare index : 1",
        "UILayerManager :GameUILayerParent is null! key : bare index : 1",
        "UILayerManager :FixedLayerParent is null! key : bare index : 1",
        "UILayerManager :NormalLayerParent is null! key : bare index : 1",
        "UILayerManager :TopbarLayerParent is null! key : bare index : 1",
        "UILayerManager :popUpLayerParent is null! key : bare index : 1"})
    EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(UIManagerTest, WindowsAreStretchedOverTheirLayerParentAndDrawnLast) {
  auto& a = Open("A");
  auto& b = Open("B");
  const auto& camera = UIManager::UILayerManager().GetUICameraDataByKey("");
  EXPECT_EQ(b.transform().parent(), &camera.m_NormalLayerParent->transform());
  // The last child has index childCount - 1 and is drawn over its siblings, so B covers A.
  EXPECT_EQ(b.transform().GetSiblingIndex(), camera.m_NormalLayerParent->transform().childCount() - 1);
  EXPECT_EQ(b.RectTransform().anchorMin(), engine::Vec2(0, 0));
  EXPECT_EQ(b.RectTransform().anchorMax(), engine::Vec2(1, 1));
  // With the anchors in opposite corners, a zero size delta makes the window exactly as large as
  // its parent.
  EXPECT_EQ(b.RectTransform().sizeDelta(), engine::Vec2(0, 0));

  UIManager::CloseUIWindow(b);
  UIManager::CloseUIWindow(a);
  // Spoils the anchors while A is hidden, so the check after the reopening passes only if the
  // manager places a reused window again.
  a.RectTransform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  EXPECT_EQ(&Open("A"), &a);  // placed again at every opening
  EXPECT_EQ(a.RectTransform().anchorMax(), engine::Vec2(1, 1));

  // Game layer windows are not stretched: the anchors from the template's set-up stay at 0.2,
  // where a Normal window would get 0 and 1.
  RegisterWindow<RecordingWindow>("G2", UIType::GameUI, [](RecordingWindow& w) {
    w.RectTransform().SetAnchors({0.2f, 0.2f}, {0.2f, 0.2f});
  });
  auto& g = Open("G2");
  EXPECT_EQ(g.transform().parent(), &camera.m_GameUILayerParent->transform());
  EXPECT_EQ(g.RectTransform().anchorMin(), engine::Vec2(0.2f, 0.2f));
}

// --- opening and stacks ---

TEST_F(UIManagerTest, OpeningTheTopNormalWindowAgainDoesNothing) {
  auto& a = Open("A");
  journal().clear();
  bool called = false;
  // The answer is null and not the window that is already open, and the callback is dropped. A
  // caller that needs the window in this case has to ask GetUI.
  EXPECT_EQ(UIManager::OpenUIWindow("A", [&](UIWindowBase&, const ObjectArray&) { called = true; }), nullptr);
  EXPECT_FALSE(called);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(UIManager::GetNormalUICount(), 1);
  EXPECT_EQ(UIManager::GetUI("A"), &a);
}

TEST_F(UIManagerTest, OpeningAWindowPausesTheOneBelowAndClosingItBringsThatOneBack) {
  auto& a = Open("A");
  auto& b = Open("B");
  EXPECT_EQ(a.windowStatus, Status::Pause);
  EXPECT_FALSE(a.gameObject().activeSelf());
  EXPECT_EQ(stacks().GetLastUI(UIType::Normal), &b);
  // A paused window keeps its place in the stack, so both count although only B is visible.
  EXPECT_EQ(UIManager::GetNormalUICount(), 2);

  journal().clear();
  UIManager::CloseUIWindow(b);
  EXPECT_TRUE(UIManager::GetIsExitsHide(b));
  EXPECT_FALSE(b.gameObject().activeSelf());
  EXPECT_EQ(a.windowStatus, Status::Open);
  EXPECT_TRUE(a.gameObject().activeSelf());
  // Coming back from a pause runs OnShow but not OnOpen: opens stays at 1 while shows goes from 1
  // to 2.
  EXPECT_EQ(a.opens, 1);
  EXPECT_EQ(a.shows, 2);
  // B is completely closed before A is shown again, so the two windows' hooks do not interleave.
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"B:OnCompleteExitAnim", "B:OnClose", "A:OnShow", "A:OnCompleteEnterAnim"}));
}

TEST_F(UIManagerTest, AnimatedCloseRunsTheCallerCallbackBeforeOnClose) {
  Open("A");
  bool calledWithArgs = false;
  // The callback gets the caller's argument list, here the single 7, and already sees the status
  // Close, although OnClose has yet to run.
  UIManager::CloseUIWindow("A", true,
                           [&](UIWindowBase& w, const ObjectArray& objs) {
                             journal().push_back("callback");
                             calledWithArgs = w.windowStatus == Status::Close && objs.size() == 1;
                           },
                           {7});
  EXPECT_TRUE(calledWithArgs);
  EXPECT_EQ(journal().back(), "A:OnClose");
  EXPECT_EQ(*(journal().end() - 2), "callback");
}

TEST_F(UIManagerTest, CloseAllWithoutAnimationHidesEverythingAndRestoresNothing) {
  auto& a = Open("A");
  auto& b = Open("B");
  auto& p = Open("P1");
  journal().clear();
  // Passing false skips the exit animation, so the journal below has no OnCompleteExitAnim. It has
  // no OnShow either: taking B away must not bring back A, which is about to be closed too.
  UIManager::CloseAllUI(false);
  for (RecordingWindow* w : {&a, &b, &p}) {
    EXPECT_TRUE(UIManager::GetIsExitsHide(*w));
    EXPECT_FALSE(UIManager::GetIsExits(*w));
    EXPECT_FALSE(w->gameObject().activeSelf());
    EXPECT_EQ(w->windowStatus, Status::Close);
  }
  EXPECT_EQ(UIManager::GetNormalUICount(), 0);
  EXPECT_EQ(stacks().GetLastUI(UIType::PopUp), nullptr);
  EXPECT_FALSE(UIManager::IsHasUIShowing());
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:OnClose", "B:OnClose", "P1:OnClose"}));
}

TEST_F(UIManagerTest, APopUpPausesOnlyThePreviousPopUp) {
  auto& a = Open("A");
  auto& p1 = Open("P1");
  EXPECT_EQ(a.windowStatus, Status::Open);
  // Pop-ups and Normal windows have separate stacks, so P2 pauses P1 and leaves A open and active.
  auto& p2 = Open("P2");
  EXPECT_EQ(a.windowStatus, Status::Open);
  EXPECT_TRUE(a.gameObject().activeSelf());
  EXPECT_EQ(p1.windowStatus, Status::Pause);
  EXPECT_EQ(stacks().GetLastUI(UIType::PopUp), &p2);
  EXPECT_EQ(stacks().GetLastUI(UIType::Normal), &a);
}

TEST_F(UIManagerTest, ReopeningReusesTheHiddenInstance) {
  auto& a = Open("A");
  UIManager::CloseUIWindow(a);
  auto& again = Open("A");
  EXPECT_EQ(&again, &a);
  EXPECT_EQ(a.UIID(), 0);
  // The hidden instance is taken out of the hidden set and used again. OnInit therefore ran once
  // for its whole life, while OnOpen runs at every opening.
  EXPECT_EQ(a.inits, 1);
  EXPECT_EQ(a.opens, 2);
  EXPECT_EQ(UIManager::GetHideUI("A"), nullptr);
}

TEST_F(UIManagerTest, OpeningAWindowThatIsOpenBelowTheTopMakesAnotherInstance) {
  auto& a = Open("A");
  Open("B");
  // A is neither on top, which would make this a no-op, nor hidden, which would let it be reused.
  // The manager therefore builds a second instance with the next number, and GetUI then answers
  // that newer one.
  auto& a1 = Open("A");
  EXPECT_NE(&a1, &a);
  EXPECT_EQ(a1.UIID(), 1);
  // The event key is the window name followed directly by the instance number: "A" and 1 give
  // "A1".
  EXPECT_EQ(a1.UIEventKey(), "A1");
  EXPECT_EQ(UIManager::GetUI("A"), &a1);
  EXPECT_EQ(UIManager::GetNormalUICount(), 3);
}

TEST_F(UIManagerTest, InstanceNumbersSkipTheTakenOnes) {
  EXPECT_EQ(UIManager::GetUIID("A"), 0);
  auto& first = Open("A");
  EXPECT_EQ(UIManager::GetUIID("A"), 1);
  Open("B");
  auto& second = Open("A");
  EXPECT_EQ(UIManager::GetUIID("A"), 2);
  // With two instances open the search begins at 2, the number of open ones, and steps over taken
  // numbers: 2 and 3 are in use, so the answer is 4.
  first.m_UIID = 3;
  second.m_UIID = 2;
  EXPECT_EQ(UIManager::GetUIID("A"), 4);
  // Now 1 and 5 are taken, so 2 is free at once. The answer is therefore not simply the highest
  // number plus one.
  first.m_UIID = 1;
  second.m_UIID = 5;
  EXPECT_EQ(UIManager::GetUIID("A"), 2);
}

TEST_F(UIManagerTest, ClosingByNameAWindowThatIsOnlyHiddenLogsAndLeavesItHidden) {
  auto& a = Open("A");
  UIManager::CloseUIWindow(a);
  ClearLogs();
  // Closing by name looks only among the open windows and logs a miss, whereas closing by
  // reference raises.
  UIManager::CloseUIWindow("A");
  EXPECT_TRUE(Logged("CloseUIWindow Error UI ->A<-  not Exist!"));
  EXPECT_TRUE(UIManager::GetIsExitsHide(a));
}

TEST_F(UIManagerTest, NothingShowsOnceEverythingIsClosed) {
  Open("A");
  Open("B");
  Open("P1");
  EXPECT_TRUE(UIManager::IsHasUIShowing());
  UIManager::CloseUIWindow("P1");
  // Closing B brings A back, so A has to be closed by a call of its own before nothing is showing.
  UIManager::CloseUIWindow("B");
  UIManager::CloseUIWindow("A");
  EXPECT_FALSE(UIManager::IsHasUIShowing());
  EXPECT_EQ(UIManager::GetNormalUICount(), 0);
}

TEST_F(UIManagerTest, GameLayerWindowsOpenAndCloseWithoutStacks) {
  auto& a = Open("A");
  auto& g = Open("G");
  EXPECT_EQ(a.windowStatus, Status::Open);
  EXPECT_EQ(g.windowStatus, Status::Open);
  // StackOf answers null for the game layer, but GetLastUI and CloseLastUI raise for it, as
  // checked below. Code that handles layers in general has to leave this one out.
  EXPECT_EQ(stacks().StackOf(UIType::GameUI), nullptr);
  UIManager::CloseUIWindow(g);
  EXPECT_TRUE(UIManager::GetIsExitsHide(g));
  EXPECT_EQ(a.windowStatus, Status::Open);
  // Reuse of the hidden instance does not depend on a stack.
  EXPECT_EQ(&Open("G"), &g);
  EXPECT_EQ(ErrorOf([] { UIManager::CloseLastUI(UIType::GameUI); }), "CloseLastUIWindow does not support GameUI");
  EXPECT_EQ(ErrorOf([&] { stacks().GetLastUI(UIType::GameUI); }), "CloseLastUIWindow does not support GameUI");
}

TEST_F(UIManagerTest, CloseLastClosesTheTopOfTheLayer) {
  Open("A");
  auto& b = Open("B");
  UIManager::CloseLastUI(UIType::Normal);
  EXPECT_TRUE(UIManager::GetIsExitsHide(b));
  EXPECT_EQ(UIManager::GetNormalUICount(), 1);
  UIManager::CloseLastUI(UIType::TopBar);  // empty layer: nothing
}

TEST_F(UIManagerTest, ExitAnimationRunsOnTheRunnerWhileTheWindowIsHidden) {
  Open("A");
  auto& slow = Open("Slow");
  UIManager::CloseUIWindow(slow);
  // Out of the open set, not yet hidden, still the top of its layer.
  EXPECT_FALSE(UIManager::GetIsExits(slow));
  EXPECT_FALSE(UIManager::GetIsExitsHide(slow));
  EXPECT_EQ(stacks().GetLastUI(UIType::Normal), &slow);
  EXPECT_EQ(slow.windowStatus, Status::CloseAnim);
  // The object is inactive from the close call on, while the exit sequence still has time to run.
  // It must therefore be driven by something other than the window's own object.
  EXPECT_FALSE(slow.gameObject().activeSelf());
  // Long enough for the exit to finish. The window then moves to the hidden set, and A becomes the
  // open top again.
  Seconds(0.3);
  EXPECT_TRUE(UIManager::GetIsExitsHide(slow));
  EXPECT_EQ(slow.windowStatus, Status::Close);
  EXPECT_EQ(UIManager::GetUI("A")->windowStatus, Status::Open);
}

TEST_F(UIManagerTest, AThrowingCloseCallbackIsLoggedAndTheCloseStillFinishes) {
  auto& a = Open("A");
  auto& b = Open("B");
  // The callback runs in the middle of the close, before OnClose. If its exception got out, B
  // would not reach the hidden set and A would stay paused.
  UIManager::CloseUIWindow(b, true, [](UIWindowBase&, const ObjectArray&) { throw std::runtime_error("late"); });
  EXPECT_TRUE(Logged("late"));
  EXPECT_TRUE(UIManager::GetIsExitsHide(b));
  EXPECT_EQ(a.windowStatus, Status::Open);
  EXPECT_EQ(&Open("B"), &b);  // the top is A again, so B opens
}

TEST_F(UIManagerTest, DestroyingAWindowDuringItsExitAnimationDoesNotBringItBack) {
  auto& slow = Open("Slow");
  UIManager::CloseUIWindow(slow);
  // At this moment the window is in neither the open nor the hidden set, but still on the stack
  // and with its exit pending. Destroying it has to clear the stack entry and keep the late end of
  // the animation from putting it into the hidden set.
  UIManager::DestroyUI(slow);
  Seconds(0.3);
  EXPECT_EQ(UIManager::GetHideUI("Slow"), nullptr);
  EXPECT_EQ(stacks().GetLastUI(UIType::Normal), nullptr);
  EXPECT_NE(&Open("Slow"), nullptr);
}

// --- failures ---

TEST_F(UIManagerTest, HookErrorsAreLoggedAndTheLifeCycleGoesOn) {
  struct Case {
    const char* window;
    const char* hook;
    // The OnInit line does not carry the window name; the other two begin with it.
    const char* logged;
  };
  for (const Case& c :
       {Case{"WInit", "OnInit", "OnInit Exception: boom"}, Case{"WOpen", "OnOpen", "WOpen OnOpen Exception: boom"},
        Case{"WClose", "OnClose", "WClose OnClose Exception: boom"}}) {
    SCOPED_TRACE(c.hook);
    const std::string hook = c.hook;
    // The set-up runs later, when the window is opened, so it holds its own copy of the hook name.
    // Each case has its own window name, so no instance from an earlier round is reused.
    RegisterWindow<RecordingWindow>(c.window, UIType::Normal, [hook](RecordingWindow& w) { w.throwIn = hook; });
    ClearLogs();
    auto& w = Open(c.window);
    EXPECT_EQ(w.windowStatus, Status::Open);
    UIManager::CloseUIWindow(w);
    EXPECT_TRUE(UIManager::GetIsExitsHide(w));
    EXPECT_FALSE(w.gameObject().activeSelf());
    // Even a window whose OnClose throws leaves the stack, so the next round starts from an empty
    // layer.
    EXPECT_EQ(UIManager::GetNormalUICount(), 0);
    EXPECT_TRUE(Logged(c.logged));
  }
}

TEST_F(UIManagerTest, MissingTemplateRaisesAndChangesNothing) {
  auto& a = Open("A");
  // The asset path repeats the window name as folder and file. The failure must come before the
  // stack is touched, or A would be left paused under a window that does not exist.
  EXPECT_EQ(ErrorOf([] { UIManager::OpenUIWindow("Nope"); }), "CreateGameObject error dont find :UI/Nope/Nope");
  EXPECT_EQ(UIManager::GetNormalUICount(), 1);
  EXPECT_EQ(a.windowStatus, Status::Open);
}

TEST_F(UIManagerTest, ClosingAWindowThatIsNotOpenRaises) {
  auto& a = Open("A");
  UIManager::CloseUIWindow(a);
  // No window of this name is open, so the message speaks of the UI name. The second case below
  // has another A open and gets the message about the UI itself.
  EXPECT_EQ(ErrorOf([&] { UIManager::CloseUIWindow(a); }),
            "UIManager: RemoveUI error dont find UI name: ->A<-  " + a.ToString());
  Open("A");
  Open("B");
  auto& a1 = Open("A");  // A lies under B: a second instance
  // Takes the lower instance out of the middle of the stack. The name A is still found afterwards
  // because a1 is open, so only the instance is missing.
  UIManager::CloseUIWindow(a, false);
  EXPECT_EQ(ErrorOf([&] { UIManager::CloseUIWindow(a); }),
            "UIManager: RemoveUI error dont find UI: ->A<-  " + a.ToString());
  EXPECT_TRUE(UIManager::GetIsExits(a1));
}

// --- explicit show, hide, destroy ---

TEST_F(UIManagerTest, ShowAndHideSetTheStatusAndCallTheHooks) {
  auto& a = Open("A");
  auto& p = Open("P1");
  journal().clear();
  // Hides across layers: the window that stays is a pop-up and the one hidden is Normal. A remains
  // in the open set, which is how ShowUI can find it by name.
  UIManager::HideOtherUI("P1");
  EXPECT_EQ(a.windowStatus, Status::Hide);
  EXPECT_FALSE(a.gameObject().activeSelf());
  EXPECT_EQ(p.windowStatus, Status::Open);
  EXPECT_EQ(UIManager::ShowUI("A"), &a);
  EXPECT_EQ(a.windowStatus, Status::Open);
  EXPECT_TRUE(a.gameObject().activeSelf());
  // Hiding and showing run just their own two hooks; OnOpen and OnClose are not involved.
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:OnHide", "A:OnShow"}));
  EXPECT_EQ(UIManager::ShowUI("Nope"), nullptr);
}

TEST_F(UIManagerTest, DestroyRemovesTheWindowFromItsSetAndDestroysIt) {
  JournalWindowEvents();
  auto& a = Open("A");
  UIManager::CloseUIWindow(a);
  // The handle can be asked whether the window still exists, which a plain reference cannot.
  engine::Handle<RecordingWindow> handle(&a);
  journal().clear();
  UIManager::DestroyUI(a);
  EXPECT_TRUE(Logged("UIManager DestroyUI A"));
  EXPECT_EQ(journal(), std::vector<std::string>{"A:event OnDestroy"});
  EXPECT_EQ(UIManager::GetHideUI("A"), nullptr);
  // Destruction is completed by the next frame, whereas the sets were already updated during the
  // call.
  Frames(1);
  EXPECT_FALSE(handle);

  Open("A");
  Open("B");
  // Leaves A open and B hidden, so DestroyAllUI has to empty both sets.
  UIManager::CloseUIWindow("B");
  UIManager::DestroyAllUI();
  Frames(1);
  EXPECT_EQ(UIManager::GetUI("A"), nullptr);
  EXPECT_EQ(UIManager::GetHideUI("B"), nullptr);
}

// --- asynchronous opening, the chest window ---

TEST_F(UIManagerTest, AsyncOpeningOpensWhenTheLoadIsDone) {
  bool called = false;
  UIManager::OpenUIAsync("A", [&](UIWindowBase&, const ObjectArray&) { called = true; });
  // The call returns before the load is done, so the window is not there yet and can be had only
  // through the callback or a later lookup.
  EXPECT_EQ(UIManager::GetUI("A"), nullptr);
  Frames(5);
  ASSERT_NE(UIManager::GetUI("A"), nullptr);
  EXPECT_TRUE(called);
}

TEST_F(UIManagerTest, OpenTreasureChestOpensTheChestWindowReadyForThatChest) {
  RegisterWindow<TreasureChestWindow>("TreasureChestWindow");
  // The number given here arrives in the window as its chestType once the load has finished.
  UIManager::OpenTreasureChest(2);
  Frames(5);
  auto* chest = dynamic_cast<TreasureChestWindow*>(UIManager::GetUI("TreasureChestWindow"));
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->windowStatus, Status::Open);
  EXPECT_EQ(chest->chestType, 2);
  EXPECT_FALSE(chest->isADEnd);
}

// --- event keys ---

TEST_F(UIManagerTest, EventKeysFindTheirWindowWhateverTheNumber) {
  // This name ends in a digit itself. Cutting all trailing digits from "Win20" would leave "Win",
  // so the lookup has to try where the name ends and the number begins.
  RegisterWindow("Win2");
  auto& a = Open("A");
  auto& w = Open("Win2");
  EXPECT_EQ(&UIManager::GetUIWindowByEventKey("A0"), &a);
  EXPECT_EQ(&UIManager::GetUIWindowByEventKey("Win20"), &w);
  a.m_UIID = 12;
  EXPECT_EQ(&UIManager::GetUIWindowByEventKey("A12"), &a);
  // "Win210" now has to be read as Win2 with number 10.
  w.m_UIID = 10;
  EXPECT_EQ(&UIManager::GetUIWindowByEventKey("Win210"), &w);
  // The name A is found but has no instance 7. The message ends with the name that was split off.
  EXPECT_EQ(ErrorOf([] { UIManager::GetUIWindowByEventKey("A7"); }),
            "UIManager: GetUIWindowByEventKey error dont find UI name: ->A7<-  A");
  EXPECT_EQ(ErrorOf([] { UIManager::GetUIWindowByEventKey("Nope"); }),
            "UIManager: GetUIWindowByEventKey error dont find UI name: ->Nope<-  ");
}

TEST_F(UIManagerTest, ElementKeysWalkFromTheWindowToItsItems) {
  eng().assets().RegisterTemplate("UI/A/Item", [](engine::Engine& e, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& o = e.CreateObject("Item", parent);
    engine::RectOf(o);
    o.AddComponent<UIBase>();
    return o;
  });
  auto& a = Open("A");
  UIBase& item = a.CreateItem("UI/A/Item", "Content");
  // An item's key is its window's key, an underscore, then the item's name and number.
  ASSERT_EQ(item.UIEventKey(), "A0_Item0");
  ClearLogs();
  // The part after the dot names the event and is dropped. The walk then resolves the window first
  // and the item inside it, logging the key reached at each step.
  EXPECT_EQ(&UIManager::GetUIBaseByEventKey("A0_Item0.OnClick"), &item);
  EXPECT_TRUE(Logged("uiEventKey A0"));
  EXPECT_TRUE(Logged("uiEventKey A0_Item0"));
}

// --- the event system, window events, tools ---

TEST_F(UIManagerTest, EventSystemCanBeSwitchedOffAndItsAbsenceIsLogged) {
  UIManager::SetEventSystemEnable(false);
  EXPECT_FALSE(UIManager::EventSystem()->enabled());
  UIManager::SetEventSystemEnable(true);
  EXPECT_TRUE(UIManager::EventSystem()->enabled());
  // Removes the event system at once, so the next switch finds none and has to log instead of
  // failing.
  eng().DestroyImmediate(UIManager::EventSystem()->gameObject());
  UIManager::SetEventSystemEnable(true);
  EXPECT_TRUE(Logged("EventSystem.current is null !"));
}

TEST_F(UIManagerTest, WindowEventHandlersAreGuardedGroupByGroup) {
  int single = 0;
  // This handler listens to all windows and the next one only to A. An exception in the first
  // group must stop neither the second group nor the opening.
  const int id = UISystemEvent::RegisterAllUIEvent(
      UIEvent::OnOpen, [](UIWindowBase&, const ObjectArray&) { throw std::runtime_error("bad handler"); });
  UISystemEvent::RegisterEvent("A", UIEvent::OnOpen, [&](UIWindowBase&, const ObjectArray&) { ++single; });
  auto& a = Open("A");
  EXPECT_TRUE(Logged("UISystemEvent Dispatch error:bad handler"));
  EXPECT_EQ(single, 1);
  EXPECT_EQ(a.opens, 1);

  UISystemEvent::RemoveAllUIEvent(UIEvent::OnOpen, id);
  // The id is already gone after the first removal, so the repeated one only logs.
  UISystemEvent::RemoveAllUIEvent(UIEvent::OnOpen, id);
  EXPECT_TRUE(Logged("RemoveAllUIEvent don't exits: OnOpen"));
  UISystemEvent::Dispatch(nullptr, UIEvent::OnOpen, {});
  EXPECT_TRUE(Logged("Dispatch l_UI is null!"));
}

TEST_F(UIManagerTest, CreateUiItemNamesAndPlacesTheItem) {
  eng().assets().RegisterTemplate("UI/Common/Badge",
                                  [](engine::Engine& e, engine::Transform* parent) -> engine::GameObject& {
                                    return e.CreateObject("Badge", parent);
                                  });
  engine::GameObject& parent = eng().CreateObject("Parent");
  // A scaled parent shows the difference: the item must have local scale 1 and grow with its
  // parent, not 0.5 to make up for it.
  parent.transform().SetLocalScale({2, 2, 2});
  engine::GameObject* item = UITools::CreateUiItem("UI/Common/Badge", &parent);
  ASSERT_NE(item, nullptr);
  // The item is named after the whole asset path, not after the object the template made.
  EXPECT_EQ(item->name(), "UI/Common/Badge");
  EXPECT_EQ(item->transform().parent(), &parent.transform());
  EXPECT_EQ(item->transform().localScale(), engine::Vec3(1, 1, 1));
  EXPECT_EQ(UITools::CreateUiItem("UI/Common/Nope"), nullptr);
  EXPECT_TRUE(Logged("CreateItem error dont find :UI/Common/Nope"));
}

}  // namespace
