/*
 * Plays skeleton clips frame by frame and checks when events and completions are raised, what
 * replacing, resetting, scaling and fading do to a play, and how the clip manifest is parsed. Play
 * returns an object with listeners of its own, while listeners on the skeleton hear whatever clip
 * is current. Callbacks come during later frames, not inside Play, so a caller can subscribe after
 * starting a clip and miss nothing. At 60 frames per second the clip times become the frame
 * numbers in the journal.
 */
#include "engine/Skeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class SkeletonTest : public testsupport::EngineFixture {
 protected:
  // The starting clip begins as the component is added, so tests that use one subscribe only after
  // it is already current.
  Skeleton& Make(std::string startingClip = {}, bool loop = false) {
    return eng().CreateObject("TestSkeleton").AddComponent<Skeleton>("", std::move(startingClip), loop);
  }
  // "<frame>:<what>" lines.
  std::vector<std::string> journal;
  void Note(const std::string& what) { journal.push_back(std::to_string(eng().frameIndex()) + ":" + what); }
};

TEST_F(SkeletonTest, AClipWithThreeEventsRaisesThemInOrderThenCompletes) {
  Skeleton& s = Make();
  auto play = s.Play("three_events", false);
  play->OnEvent([&](SkeletonPlay&, const SkeletonEvent& e) { Note("play " + e.name); });
  play->OnComplete([&](SkeletonPlay& p) { Note("play done " + p.clipName()); });
  s.AddEventListener([&](SkeletonPlay&, const SkeletonEvent& e) { Note("any " + e.name); });
  s.AddCompleteListener([&](SkeletonPlay& p) { Note("any done " + p.clipName()); });
  EXPECT_TRUE(journal.empty());
  Frames(90);
  // The events at 0.2, 0.5 and 0.8 s fall on frames 12, 30 and 48, and the end at 1 s on frame 60.
  // Within a frame the play's own listeners come before the skeleton's. Running to frame 90 shows
  // that nothing repeats.
  EXPECT_EQ(journal, (std::vector<std::string>{"12:play first", "12:any first", "30:play second", "30:any second",
                                               "48:play third", "48:any third", "60:play done three_events",
                                               "60:any done three_events"}));
  EXPECT_EQ(s.currentClipName(), "three_events");  // a finished once clip holds its pose
  EXPECT_EQ(play->completions(), 1);
}

TEST_F(SkeletonTest, ATemplatesStartingClipRaisesNothingBeforeTheCallerSubscribes) {
  eng().assets().RegisterTemplate("FXPre/Test/TestSkeleton", [](Engine& e, Transform* parent) -> GameObject& {
    GameObject& o = e.CreateObject("TestSkeleton", parent);
    o.AddComponent<UISkeleton>("", "three_events", false);
    return o;
  });
  // Creates the skeleton from inside its own update, as a window opening in the middle of a frame
  // would. The flag keeps later updates from creating more.
  struct Window : Component {
    int events = 0, completes = 0;
    bool opened = false;
    void OnUpdate() override {
      if (opened) return;
      opened = true;
      GameObject* role = engine().Instantiate("FXPre/Test/TestSkeleton", &transform());
      auto* skel = role->GetComponent<UISkeleton>();
      EXPECT_EQ(skel->currentClipName(), "three_events");
      // The clip is already current here, but none of its events has been raised, so listeners
      // added now still get all three.
      skel->AddEventListener([this](SkeletonPlay&, const SkeletonEvent&) { ++events; });
      skel->AddCompleteListener([this](SkeletonPlay&) { ++completes; });
    }
  };
  auto& w = eng().CreateObject("ReadyGo").AddComponent<Window>();
  // Enough for the opening frame and the 60 frames of the clip, with a little to spare.
  Frames(62);
  EXPECT_EQ(w.events, 3);
  EXPECT_EQ(w.completes, 1);
}

TEST_F(SkeletonTest, AMissingClipIsLoggedAndCompletesOnTheNextUpdate) {
  Skeleton& s = Make();
  int completes = 0, events = 0;
  // Asks for a loop on purpose: a missing clip must complete once and not again on every update,
  // which the 30 extra frames below confirm.
  auto play = s.Play("no_such_clip", true);
  play->OnComplete([&](SkeletonPlay&) { ++completes; });
  s.AddEventListener([&](SkeletonPlay&, const SkeletonEvent&) { ++events; });
  EXPECT_TRUE(Logged("no clip \"no_such_clip\" for \"TestSkeleton\" in Config/SkeletonClips"));
  EXPECT_TRUE(play->missing());
  EXPECT_EQ(completes, 0) << "never inside the call that started it";
  Frames(1);
  EXPECT_EQ(completes, 1);
  Frames(30);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(events, 0);
}

TEST_F(SkeletonTest, ALoopedClipCompletesAtEachLoopEndAndRepeatsItsEvents) {
  Skeleton& s = Make("pulse", true);
  s.AddEventListener([&](SkeletonPlay&, const SkeletonEvent& e) { Note(e.name); });
  s.AddCompleteListener([&](SkeletonPlay&) { Note("loop"); });
  Frames(60);
  // The clip lasts 30 frames. Its event at time 0 is raised in the first frame, and again in the
  // frame where a loop ends, after that loop's completion.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"1:start", "15:beat", "30:loop", "30:start", "45:beat", "60:loop", "60:start"}));
  EXPECT_EQ(s.current()->completions(), 2);
}

TEST_F(SkeletonTest, TimeScalesSpeedUpOrFreezeTheClip) {
  Skeleton& fast = Make("three_events");
  // At double speed the 60-frame clip ends after 30 frames, exactly the number run below.
  fast.timeScale = 2;
  Skeleton& frozen = Make("three_events");
  frozen.timeScale = 0;
  Skeleton& hidden = Make("three_events");
  hidden.gameObject().SetActive(false);
  Frames(30);
  EXPECT_EQ(fast.current()->completions(), 1);
  EXPECT_EQ(frozen.current()->time(), 0);
  EXPECT_EQ(hidden.current()->time(), 0);
  // Set only after the first three skeletons were checked, so this part tests the engine's clock
  // scale apart from the skeleton's own.
  eng().clock().SetTimeScale(0);
  Skeleton& paused = Make("three_events");
  Frames(120);
  EXPECT_EQ(paused.current()->completions(), 0);
}

TEST_F(SkeletonTest, ACompletionMayStartTheNextClipAndListenersMayRemoveThemselves) {
  Skeleton& chest = Make();
  int growthEnds = 0;
  // Captured by reference because the id is known only once AddCompleteListener has returned. The
  // handler runs later, when the real value is in place.
  int id = 0;
  // The growth's end handler unregisters itself at its first call.
  id = chest.AddCompleteListener([&](SkeletonPlay&) {
    ++growthEnds;
    // Removes the running handler while the skeleton is still going through its listeners. The one
    // registered after it must still be called in that same completion.
    chest.RemoveListener(id);
  });
  chest.AddCompleteListener([&](SkeletonPlay& p) {
    Note("done " + p.clipName());
    // The name check matters: this handler also hears the completions of pulse and would otherwise
    // restart it at each loop end.
    if (p.clipName() == "three_events") chest.Play("pulse", true);
  });
  chest.AddEventListener([&](SkeletonPlay& p, const SkeletonEvent& e) { Note(p.clipName() + " " + e.name); });
  chest.Play("three_events", false);
  Frames(61);
  EXPECT_EQ(growthEnds, 1);
  EXPECT_EQ(chest.currentClipName(), "pulse");
  EXPECT_EQ(journal.back(), "61:pulse start") << "the new clip begins in the frame after it was started";
  Frames(30);
  EXPECT_EQ(growthEnds, 1);
  // pulse began in frame 61, so its first loop of 30 frames ends in frame 90, where the start
  // event is raised again. The removed handler stayed silent, so growthEnds is still 1.
  EXPECT_EQ(journal.back(), "90:pulse start");
}

TEST_F(SkeletonTest, AReplacedClipRaisesNothingMore) {
  Skeleton& s = Make();
  int oldCompletes = 0;
  auto first = s.Play("three_events", false);
  first->OnComplete([&](SkeletonPlay&) { ++oldCompletes; });
  first->OnEvent([&](SkeletonPlay&, const SkeletonEvent& e) {
    Note(e.name);
    // Replaces the clip from inside its own event callback in frame 12. The events due in frames
    // 30 and 48 and the completion due in frame 60 must then never come.
    if (e.name == "first") s.Play("instant", false);
  });
  Frames(90);
  EXPECT_EQ(journal, std::vector<std::string>{"12:first"});
  EXPECT_EQ(oldCompletes, 0);
}

TEST_F(SkeletonTest, InitializeDropsTheClipAndPlaysTheStartingClipAgain) {
  Skeleton& s = Make("pulse", true);
  int completes = 0;
  s.AddCompleteListener([&](SkeletonPlay&) { ++completes; });
  // A value other than the default, so that the check for 1 below proves Initialize resets it.
  s.SetAlpha(0.3f);
  Frames(20);
  auto before = s.current();
  s.Initialize();
  EXPECT_NE(s.current(), before);
  EXPECT_EQ(s.currentClipName(), "pulse");
  EXPECT_EQ(s.alpha(), 1);
  Frames(20);  // 40 frames since the first start: the dropped play would have completed at 30
  EXPECT_EQ(completes, 0);
  // The new play has now run its full 30 frames since Initialize, so it completes once.
  Frames(10);
  EXPECT_EQ(completes, 1) << "listeners stay across a re-initialisation";

  Skeleton& plain = Make();
  plain.Play("pulse", false);
  plain.Initialize();
  // Without a starting clip there is nothing to play again, so Initialize leaves no current clip.
  EXPECT_EQ(plain.currentClipName(), "");
}

TEST_F(SkeletonTest, FadeInRaisesAlphaFromTransparent) {
  Skeleton& s = Make("three_events");
  s.FadeIn(0.04);
  EXPECT_EQ(s.alpha(), 0);
  Frames(1);
  // One frame is 0.01667 s of a 0.04 s fade, so alpha is about 0.4167. After three frames the
  // ratio would be 1.25, and alpha stops at 1.
  EXPECT_NEAR(s.alpha(), (1.0 / 60) / 0.04, 1e-4);
  Frames(2);
  EXPECT_EQ(s.alpha(), 1);
}

TEST_F(SkeletonTest, ClipsAreFoundUnderTheSkeletonNameThenUnderStar) {
  // The object is called "crown", but the name given to the component decides the lookup, so pulse
  // is found.
  auto& s = eng().CreateObject("crown").AddComponent<Skeleton>("TestSkeleton");
  EXPECT_FALSE(s.Play("pulse", false)->missing());
  EXPECT_FALSE(s.Play("shared_idle", true)->missing());
  auto& other = eng().CreateObject("crown").AddComponent<Skeleton>();
  // This one is looked up as "crown", which has no pulse of its own. It still finds shared_idle,
  // because that clip is listed under the star.
  EXPECT_TRUE(other.Play("pulse", false)->missing());
  EXPECT_FALSE(other.Play("shared_idle", false)->missing());
}

TEST_F(SkeletonTest, TheManifestParserSkipsBrokenEntriesAndNamesThem) {
  // One good entry among four that each break a different rule, plus a skeleton whose value is not
  // an object. One bad entry must not cost the good one.
  const Json broken = Json::parse(R"({
    "A": {
      "ok": { "duration": 1, "events": [ { "name": "late", "time": 0.9 }, { "name": "early", "time": 0.1 } ] },
      "noDuration": { "events": [] },
      "negative": { "duration": -1 },
      "eventPastEnd": { "duration": 1, "events": [ { "name": "x", "time": 2 } ] },
      "eventsNotArray": { "duration": 1, "events": {} }
    },
    "B": 5
  })");
  std::vector<std::string> problems;
  SkeletonClipLibrary lib = SkeletonClipLibrary::Parse(broken, &problems);
  ASSERT_NE(lib.Find("A", "ok"), nullptr);
  EXPECT_EQ(lib.Find("A", "ok")->events.front().name, "early");  // sorted by time
  for (const char* bad : {"noDuration", "negative", "eventPastEnd", "eventsNotArray"}) {
    EXPECT_EQ(lib.Find("A", bad), nullptr) << bad;
    // A find result of 0 means the message begins with the entry's path, such as "A/negative".
    // Each broken entry must be reported exactly once.
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.find(std::string("A/") + bad) == 0; }),
              1)
        << bad;
  }
  // Four broken clips under A and the number given for B.
  EXPECT_EQ(problems.size(), 5u);
  problems.clear();
  SkeletonClipLibrary::Parse(Json::array(), &problems);
  EXPECT_EQ(problems, std::vector<std::string>{"the manifest is not a JSON object"});
}

TEST_F(SkeletonTest, TheShippedManifestIsWellFormed) {
  auto text = eng().assets().LoadText("Config/SkeletonClips");
  ASSERT_TRUE(text);
  // With exceptions turned off, malformed text gives a discarded value instead of throwing. The
  // is_object check below then fails the test in an orderly way.
  const Json j = Json::parse(text->text, nullptr, false);
  std::vector<std::string> problems;
  SkeletonClipLibrary::Parse(j, &problems);
  EXPECT_TRUE(j.is_object());
  EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace
