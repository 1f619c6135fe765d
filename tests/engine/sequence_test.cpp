/*
 * Steps coroutine sequences through engine frames and checks when each kind of wait resumes, what
 * stops a sequence and how its coroutine frame is destroyed. A test starts a body on an owner
 * component, advances time with Frames, and compares the journal the body wrote with the expected
 * order. Journals, flags and counters are shared pointers passed by value, so a test can still
 * read them after the coroutine frame is gone. An engine frame adds 1/60 s of unscaled time, which
 * turns wait lengths into frame counts: 0.1 s is 6 frames and 1 s is 60.
 */
#include "engine/Sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

using Journal = std::shared_ptr<std::vector<std::string>>;
// Each call makes a separate journal, so two bodies in one test can be checked apart or share one
// to show their relative order.
Journal NewJournal() { return std::make_shared<std::vector<std::string>>(); }

// Sets its flag when destroyed: shows that a stopped sequence's frame (and its locals) went away.
struct FrameGuard {
  std::shared_ptr<bool> destroyed;
  ~FrameGuard() {
    // The flag is optional, so callers that don't care about destruction pass none.
    if (destroyed) *destroyed = true;
  }
};

// Journals its per-frame and late calls, with the frame number.
struct FrameProbe : Component {
  explicit FrameProbe(Journal j) : journal(std::move(j)) {}
  Journal journal;
  void OnUpdate() override { journal->push_back("update" + std::to_string(engine().frameIndex())); }
  void OnLateUpdate() override { journal->push_back("late" + std::to_string(engine().frameIndex())); }
};

// A component with no behaviour of its own, used only to own sequences. Its type name shows up in
// the expected log texts, such as "thrower (Owner)", so renaming it breaks those checks.
struct Owner : Component {};

// Takes its arguments by value because a coroutine keeps its parameters in its own frame, while
// references to a caller's temporaries would dangle after the first wait. The journal holds one
// entry while it waits and two once it has resumed, which is what the size checks below rely on.
Sequence WaitThenNote(Journal j, double seconds, std::shared_ptr<bool> destroyed = {}) {
  // Built in place, so no temporary guard is destroyed early and sets the flag. As a local of the
  // body it lives exactly as long as the started coroutine frame does.
  FrameGuard guard{std::move(destroyed)};
  j->push_back("begin");
  co_await WaitForSeconds{seconds};
  j->push_back("resumed");
}

class SequenceTest : public testsupport::EngineFixture {
 protected:
  Owner& MakeOwner(const char* name = "owner") { return eng().CreateObject(name).AddComponent<Owner>(); }
  // Counts over all owners, so a test that expects 0 also proves that no other sequence was left
  // behind.
  size_t Running() { return eng().System<SequenceRunner>().RunningCount(); }
};

TEST_F(SequenceTest, RunsToItsFirstWaitInsideTheStartCall) {
  auto j = NewJournal();
  auto h = StartSequence(MakeOwner(), WaitThenNote(j, 0.5));
  EXPECT_EQ(*j, std::vector<std::string>{"begin"});
  EXPECT_TRUE(h.running());

  // A body without waits has finished when the start call returns.
  auto k = NewJournal();
  // The lambda captures nothing and receives its state as parameters. The closure is a temporary
  // that dies at the end of this statement, and a body still waiting after that would read
  // captures through a dead closure. The other bodies here follow the same rule.
  auto done = StartSequence(MakeOwner("b"), [](Journal jj) -> Sequence {
    jj->push_back("all");
    co_return;
  }(k));
  EXPECT_EQ(*k, std::vector<std::string>{"all"});
  EXPECT_FALSE(done.running());
}

TEST_F(SequenceTest, GameTimeWaitResumesOnTheFirstFrameAtOrPastItsLength) {
  auto j = NewJournal();
  StartSequence(MakeOwner(), WaitThenNote(j, 0.5));
  Frames(29);  // 0.4833 s
  EXPECT_EQ(j->size(), 1u);
  Frames(1);  // 0.5 s
  EXPECT_EQ(j->back(), "resumed");
}

// No game time passes in 120 frames at scale 0, so the full 0.5 s is still due when the scale
// becomes 2.
TEST_F(SequenceTest, GameTimeWaitDoesNotEndAtTimeScaleZero) {
  auto j = NewJournal();
  StartSequence(MakeOwner(), WaitThenNote(j, 0.5));
  eng().clock().SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(j->size(), 1u);
  eng().clock().SetTimeScale(2);
  Frames(15);  // 15 frames x 1/60 s x 2 = 0.5 s of game time
  EXPECT_EQ(j->back(), "resumed");
}

// Runs all four pairs of length and scale. The case that matters most is scale 0, where a rule
// based on elapsed game time alone could leave a wait of 0 pending for good.
TEST_F(SequenceTest, ZeroOrNegativeWaitEndsOnTheNextFrameEvenWhenTimeIsFrozen) {
  for (double s : {0.0, -1.0}) {
    for (double scale : {1.0, 0.0}) {
      SCOPED_TRACE(testing::Message() << "wait " << s << " scale " << scale);
      eng().clock().SetTimeScale(scale);
      auto j = NewJournal();
      StartSequence(MakeOwner(), WaitThenNote(j, s));
      // The wait must still suspend once: "resumed" may not appear inside the start call, even for
      // a negative length.
      EXPECT_EQ(j->size(), 1u);
      Frames(1);
      EXPECT_EQ(j->back(), "resumed");
    }
  }
}

TEST_F(SequenceTest, RealtimeWaitIgnoresTheTimeScale) {
  auto j = NewJournal();
  eng().clock().SetTimeScale(0);
  StartSequence(MakeOwner(), [](Journal jj) -> Sequence {
    co_await WaitForSecondsRealtime{0.25};
    jj->push_back("real");
  }(j));
  // 0.25 s is 15 frames. After 14 of them 0.2333 s have passed, so the wait must still hold.
  Frames(14);
  EXPECT_TRUE(j->empty());
  Frames(1);
  EXPECT_EQ(*j, std::vector<std::string>{"real"});
}

TEST_F(SequenceTest, WaitsResumeAfterThePerFrameCallsAndEndOfFrameAfterTheLateCalls) {
  auto j = NewJournal();
  auto& obj = eng().CreateObject("probe");
  obj.AddComponent<FrameProbe>(j);
  // Lets the probe go through its first frame, then drops those entries. The sequence therefore
  // starts between frames 1 and 2, and the numbers below begin at 2.
  Frames(1);
  j->clear();
  StartSequence(*obj.GetComponent<FrameProbe>(), [](Journal jj) -> Sequence {
    co_await NextFrame{};
    jj->push_back("next");
    co_await EndOfFrame{};
    jj->push_back("eof");
    co_await EndOfFrame{};  // begun inside the late pass: the end of the following frame
    jj->push_back("eof2");
    co_await WaitForSeconds{0};
    jj->push_back("zero");
  }(j));
  Frames(3);
  // Frame 2 resumes NextFrame after update2 and the first EndOfFrame after late2. The second
  // EndOfFrame begins during that same pass, so it skips to the end of frame 3. The zero wait
  // begun there resumes in frame 4, between update4 and late4.
  EXPECT_EQ(*j, (std::vector<std::string>{"update2", "next", "late2", "eof", "update3", "late3", "eof2", "update4",
                                          "zero", "late4"}));
}

TEST_F(SequenceTest, EndOfFrameBegunBetweenFramesEndsAtTheNextFramesEnd) {
  auto j = NewJournal();
  auto& obj = eng().CreateObject("probe");
  auto& probe = obj.AddComponent<FrameProbe>(j);
  StartSequence(probe, [](Journal jj) -> Sequence {
    co_await EndOfFrame{};
    jj->push_back("eof");
  }(j));
  Frames(1);
  // No frame is in progress when the wait begins, so it ends with frame 1 and not frame 2, unlike
  // an EndOfFrame begun inside the late pass.
  EXPECT_EQ(*j, (std::vector<std::string>{"update1", "late1", "eof"}));
}

TEST_F(SequenceTest, WaitUntilTestsAtOnceThenOncePerFrame) {
  auto j = NewJournal();
  auto flag = std::make_shared<bool>(true);
  auto calls = std::make_shared<int>(0);
  auto seq = [](Journal jj, std::shared_ptr<bool> f, std::shared_ptr<int> n) -> Sequence {
    // The captures are copies of the shared pointers, so the condition works on the same flag and
    // counter as the test, which changes them between frames.
    auto ready = [f, n] {
      ++*n;
      return *f;
    };
    co_await WaitUntil(ready);
    jj->push_back("held");
  };
  StartSequence(MakeOwner(), seq(j, flag, calls));
  EXPECT_EQ(*j, std::vector<std::string>{"held"});  // already true: no wait at all

  j->clear();
  *flag = false;
  *calls = 0;
  // Reuses the journal and counter, which is why both are reset first. One test in the start call
  // plus one in each of three frames gives the 4 expected below.
  StartSequence(MakeOwner("b"), seq(j, flag, calls));
  Frames(3);
  EXPECT_TRUE(j->empty());
  EXPECT_EQ(*calls, 4);  // at once, then frames 1..3
  *flag = true;
  Frames(1);
  EXPECT_EQ(*j, std::vector<std::string>{"held"});
}

// Runs the same checks for each way an owner can go away or become inactive: the sequence ends,
// its locals are destroyed, and showing the object again doesn't bring it back.
TEST_F(SequenceTest, StopsWithItsOwnerAndDestroysItsFrame) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. Each act gets all it
    // needs as arguments and reaches the parent through the object's transform.
    void (*act)(Engine&, GameObject&, Owner&);
  };
  const Case cases[] = {
      {"object destroyed", [](Engine& e, GameObject& o, Owner&) { e.Destroy(o); }},
      {"object destroyed at once", [](Engine& e, GameObject& o, Owner&) { e.DestroyImmediate(o); }},
      {"component destroyed", [](Engine& e, GameObject&, Owner& c) { e.Destroy(c); }},
      {"object hidden", [](Engine&, GameObject& o, Owner&) { o.SetActive(false); }},
      {"parent hidden", [](Engine&, GameObject& o, Owner&) { o.transform().parent()->gameObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& parent = eng().CreateObject("parent");
    auto& obj = eng().CreateObject("owner", &parent.transform());
    auto& owner = obj.AddComponent<Owner>();
    auto j = NewJournal();
    auto destroyed = std::make_shared<bool>(false);
    auto h = StartSequence(owner, WaitThenNote(j, 0.1, destroyed));
    // Some acts destroy the object, which would leave obj dangling. The handles are tested before
    // each later use, so the same steps serve the cases that destroy and those that only hide.
    Handle<GameObject> keepObj(obj), keepParent(parent);
    // One frame of a 6-frame wait, so the sequence is certainly still waiting when the act comes.
    Frames(1);
    c.act(eng(), obj, owner);
    Frames(1);
    EXPECT_FALSE(h.running());
    Frames(1);
    EXPECT_TRUE(*destroyed);
    // Showing the objects again and running 10 more frames goes well past the 0.1 s wait. A
    // sequence that was merely paused by hiding would write "resumed" here.
    if (keepObj) keepObj->SetActive(true);
    if (keepParent) keepParent->SetActive(true);
    Frames(10);
    EXPECT_EQ(j->size(), 1u) << "the rest of the body never runs";
    // Removes what is left of this case, so the next one starts without its objects.
    if (keepParent) eng().Destroy(*keepParent);
    Frames(1);
  }
}

TEST_F(SequenceTest, HidingStopsAtOnceEvenWhenShownAgainInTheSameFrame) {
  auto& owner = MakeOwner();
  auto j = NewJournal();
  auto h = StartSequence(owner, WaitThenNote(j, 0.1));
  owner.gameObject().SetActive(false);
  owner.gameObject().SetActive(true);
  // Checked with no frame in between: the stop happens inside SetActive(false), so the later
  // SetActive(true) cannot save the sequence.
  EXPECT_FALSE(h.running());
  Frames(10);
  EXPECT_EQ(j->size(), 1u);
}

// Only the active state of the object matters to a sequence, not the enabled flag of the component
// that owns it.
TEST_F(SequenceTest, DisablingTheOwnerComponentAloneKeepsItsSequencesRunning) {
  auto& owner = MakeOwner();
  auto j = NewJournal();
  StartSequence(owner, WaitThenNote(j, 0.1));
  owner.SetEnabled(false);
  Frames(6);
  EXPECT_EQ(j->back(), "resumed");
  // A disabled component on an active object may also start one.
  auto k = NewJournal();
  EXPECT_TRUE(StartSequence(owner, WaitThenNote(k, 1)).running());
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectLogsAndDoesNotRun) {
  auto& owner = MakeOwner("hidden");
  owner.gameObject().SetActive(false);
  auto j = NewJournal();
  auto h = StartSequence(owner, WaitThenNote(j, 0.1));
  EXPECT_FALSE(h.running());
  // An empty journal shows that calling a sequence function only creates it. "begin" would be
  // written by the start, which is refused here, so not even the part before the first wait runs.
  EXPECT_TRUE(j->empty());
  EXPECT_TRUE(Logged("hidden (Owner) is inactive"));
}

TEST_F(SequenceTest, StopOneByTagOrByOwner) {
  auto& a = MakeOwner("a");
  auto& b = MakeOwner("b");
  auto j = NewJournal();
  // Five sequences share a length of 1 s, so which ones survive depends only on the stops below.
  // The tag "cancel_ads" is used on both owners to show that stopping by tag ignores ownership.
  auto one = StartSequence(a, WaitThenNote(j, 1));
  auto tagA = StartSequence(a, WaitThenNote(j, 1), "cancel_ads");
  auto tagB = StartSequence(b, WaitThenNote(j, 1), "cancel_ads");
  auto other = StartSequence(b, WaitThenNote(j, 1), "other");
  auto rest = StartSequence(a, WaitThenNote(j, 1));
  EXPECT_EQ(tagA.tag(), "cancel_ads");

  one.Stop();
  EXPECT_FALSE(one.running());
  EXPECT_TRUE(rest.running());

  EXPECT_EQ(StopTaggedSequences("cancel_ads"), 2);
  EXPECT_FALSE(tagA.running());
  EXPECT_FALSE(tagB.running());
  EXPECT_TRUE(other.running());

  // Owner a began with three sequences. One was stopped by its handle and one by its tag, so only
  // rest is left to count.
  EXPECT_EQ(StopSequences(a), 1);
  EXPECT_FALSE(rest.running());
  EXPECT_TRUE(other.running());
  // One frame more than the 60 that a 1 s wait needs, so any survivor has finished and nothing
  // remains running.
  Frames(61);
  EXPECT_EQ(std::count(j->begin(), j->end(), "resumed"), 1);  // only "other"
  EXPECT_EQ(Running(), 0u);
}

TEST_F(SequenceTest, HidingABranchStopsOnlyItsOwnersSequencesInStartOrder) {
  auto& branch = eng().CreateObject("branch");
  auto& leaf = eng().CreateObject("leaf", &branch.transform());
  auto& deep = MakeOwner("deep");
  // Moves deep below leaf, which makes it a grandchild of branch. Hiding branch must therefore
  // reach owners at more than one depth.
  deep.transform().SetParent(&leaf.transform());
  auto& top = branch.AddComponent<Owner>();
  auto& outside = MakeOwner("outside");
  auto j = NewJournal();
  // Each frame notes its end when stopped, so the order of the stops shows.
  struct NoteOnEnd {
    Journal j;
    std::string id;
    // Runs when the coroutine frame is destroyed, so the journal records the order in which frames
    // are torn down.
    ~NoteOnEnd() { j->push_back("end " + id); }
  };
  auto body = [](Journal j, std::string id) -> Sequence {
    NoteOnEnd note{j, std::move(id)};
    co_await WaitForSeconds{10};
  };
  StartSequence(deep, body(j, "deep1"));
  StartSequence(outside, body(j, "outside"));
  StartSequence(top, body(j, "top"));
  StartSequence(deep, body(j, "deep2"));
  branch.SetActive(false);
  // The starts were deep1, outside, top, deep2. The stops keep that order without outside, so top
  // falls between the two sequences of deep; grouping by owner or by depth would give another
  // order.
  EXPECT_EQ(*j, (std::vector<std::string>{"end deep1", "end top", "end deep2"}));
  EXPECT_EQ(eng().System<SequenceRunner>().RunningCount(outside), 1u);
  EXPECT_EQ(Running(), 1u);

  // The runner's index follows owners made and destroyed after that.
  branch.SetActive(true);
  StartSequence(deep, body(j, "again"));
  // Destroying leaf takes its child deep along, so the sequence started after the branch was shown
  // again ends too. Only the one on outside stays.
  eng().Destroy(leaf);
  Frames(1);
  EXPECT_EQ(j->back(), "end again");
  EXPECT_EQ(Running(), 1u);
}

TEST_F(SequenceTest, ASequenceMayStopItselfOrDestroyItsOwner) {
  auto& owner = MakeOwner();
  auto j = NewJournal();
  auto self = std::make_shared<SequenceHandle>();
  *self = StartSequence(owner, [](Journal jj, std::shared_ptr<SequenceHandle> me) -> Sequence {
    // This wait is needed before me is used. The body runs to its first wait inside StartSequence,
    // and the handle is assigned only after that call returns.
    co_await NextFrame{};
    me->Stop();
    jj->push_back("after stop");  // runs: stopping takes effect at the next wait
    co_await NextFrame{};
    jj->push_back("never");
  }(j, self));
  auto& other = MakeOwner("doomed");
  StartSequence(other, [](Journal jj, Owner& o) -> Sequence {
    co_await NextFrame{};
    // From here on o refers to a destroyed component and must not be touched. The journal is still
    // usable because it is a parameter in the coroutine frame, which lasts until the next wait.
    o.engine().DestroyImmediate(o.gameObject());
    jj->push_back("destroyed owner");
    co_await NextFrame{};
    jj->push_back("never");
  }(j, other));
  // Both bodies act in frame 1 and end at their second wait. The further frames would show "never"
  // if either were resumed again.
  Frames(3);
  EXPECT_EQ(*j, (std::vector<std::string>{"after stop", "destroyed owner"}));
  EXPECT_EQ(Running(), 0u);
}

TEST_F(SequenceTest, AwaitingAnotherSequence) {
  auto& owner = MakeOwner();
  auto j = NewJournal();
  // Captures nothing, so it can be passed by value into the parents, each of which keeps its own
  // copy in its frame.
  auto child = [](Journal jj) -> Sequence {
    jj->push_back("child");
    co_await WaitForSeconds{0.1};
    jj->push_back("child done");
  };
  // Inline: the child's waits are the parent's; the parent goes on in the same resume.
  StartSequence(owner, [](Journal jj, decltype(child) c) -> Sequence {
    co_await c(jj);
    jj->push_back("parent");
  }(j, child));
  EXPECT_EQ(*j, std::vector<std::string>{"child"});
  Frames(6);
  EXPECT_EQ(*j, (std::vector<std::string>{"child", "child done", "parent"}));

  // A separately started sequence: the parent resumes once it has ended.
  j->clear();
  StartSequence(owner, [](Journal jj, Owner& o, decltype(child) c) -> Sequence {
    // Here the child is started with an owner of its own and awaited through its handle, yet the
    // journal comes out the same as inline and also within 6 frames.
    co_await StartSequence(o, c(jj));
    jj->push_back("parent");
  }(j, owner, child));
  Frames(6);
  EXPECT_EQ(*j, (std::vector<std::string>{"child", "child done", "parent"}));

  // Stopping a separately started sequence also ends the wait for it.
  j->clear();
  auto inner = std::make_shared<SequenceHandle>();
  StartSequence(owner, [](Journal jj, Owner& o, decltype(child) c, std::shared_ptr<SequenceHandle> in) -> Sequence {
    *in = StartSequence(o, c(jj));
    co_await *in;
    jj->push_back("parent");
  }(j, owner, child, inner));
  inner->Stop();
  Frames(1);
  // "child done" is missing because the child was stopped in its wait. The parent still goes on: a
  // stopped sequence counts as ended for whoever awaits it.
  EXPECT_EQ(*j, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(SequenceTest, StoppingAParentDestroysTheChildItRunsInline) {
  auto& owner = MakeOwner();
  auto j = NewJournal();
  auto childGone = std::make_shared<bool>(false);
  auto h = StartSequence(owner, [](Journal jj, std::shared_ptr<bool> gone) -> Sequence {
    co_await WaitThenNote(jj, 1, gone);
    jj->push_back("parent");
  }(j, childGone));
  Frames(1);
  h.Stop();
  // True right after Stop, with no frame in between: the child's frame goes together with the
  // parent's.
  EXPECT_TRUE(*childGone);
  Frames(70);
  EXPECT_EQ(*j, std::vector<std::string>{"begin"});
}

TEST_F(SequenceTest, ExceptionIsLoggedAndEndsOnlyThatSequence) {
  auto& owner = MakeOwner("thrower");
  auto j = NewJournal();
  auto bad = StartSequence(owner, [](Journal jj) -> Sequence {
    co_await NextFrame{};
    jj->push_back("before");
    throw std::runtime_error("boom");
  }(j));
  auto inlineBad = StartSequence(owner, [](Journal jj) -> Sequence {
    // The exception leaves the child at the parent's co_await. The parent doesn't catch it, so it
    // ends as well and "never after child" is not written.
    co_await []() -> Sequence {
      co_await NextFrame{};
      throw std::runtime_error("deep");
    }();
    jj->push_back("never after child");
  }(j));
  // Shares the owner with the two failing sequences. Its 0.05 s wait takes 3 frames, so "resumed"
  // comes after both have thrown in frame 1.
  auto good = StartSequence(owner, WaitThenNote(j, 0.05));
  Frames(4);
  EXPECT_FALSE(bad.running());
  EXPECT_FALSE(inlineBad.running());
  EXPECT_TRUE(Logged("Sequence of thrower (Owner): boom"));
  EXPECT_TRUE(Logged("Sequence of thrower (Owner): deep"));
  EXPECT_EQ(*j, (std::vector<std::string>{"begin", "before", "resumed"}));

  // A throwing condition ends its sequence too.
  auto cond = StartSequence(owner, []() -> Sequence {
    int n = 0;
    co_await WaitUntil([&n] {
      // The first test happens in the start call with n at 1 and returns false, so the sequence
      // does wait. The second, one frame later, makes n 2 and throws. Capturing n by reference
      // works because it lives in the waiting coroutine's frame.
      if (++n > 1) throw std::runtime_error("bad condition");
      return false;
    });
  }());
  Frames(1);
  EXPECT_FALSE(cond.running());
  EXPECT_TRUE(Logged("bad condition"));
}

TEST_F(SequenceTest, ARunnerOnAnotherObjectKeepsAnimatingAHiddenWindow) {
  auto& runner = MakeOwner("runner");
  auto& window = eng().CreateObject("window");
  auto j = NewJournal();
  // Owned by runner, which is not below window, so hiding the window leaves the sequence alive.
  // Had window's own component owned it, the first line of the body would have stopped it.
  StartSequence(runner, [](Journal jj, Handle<GameObject> w) -> Sequence {
    w->SetActive(false);
    co_await WaitForSeconds{0.1};
    jj->push_back(w->activeSelf() ? "shown" : "still hidden");
  }(j, Handle<GameObject>(window)));
  Frames(6);
  EXPECT_EQ(*j, std::vector<std::string>{"still hidden"});
}

TEST_F(SequenceTest, SceneChangeStopsTheSceneOwnersSequences) {
  // The scene builds nothing, so the test sees only what the change does to objects that already
  // exist.
  eng().RegisterScene("A", [](Engine&) {});
  auto& kept = MakeOwner("kept");
  kept.gameObject().SetKeptAcrossScenes();
  auto& scene = MakeOwner("scene");
  auto j = NewJournal();
  auto k = StartSequence(kept, WaitThenNote(j, 1));
  auto s = StartSequence(scene, WaitThenNote(j, 1));
  eng().LoadSceneImmediate("A");
  // No frame has run since the load, so both results come from within LoadSceneImmediate. The
  // object marked as kept survives along with its sequence.
  EXPECT_TRUE(k.running());
  EXPECT_FALSE(s.running());
}

}  // namespace
