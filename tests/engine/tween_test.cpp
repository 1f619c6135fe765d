/*
 * Checks tweens by running whole frames of the fixture's engine and comparing values with those
 * worked out by hand for the elapsed time. A frame lasts 1/60 s, so 30 frames are half a second. A
 * tween is made for a target, shaped by chained setters, and then advanced by the engine's
 * TweenRunner until it completes, is killed or loses its target; these three ends differ in the
 * callbacks they run. CountTweens and KillTweens find tweens by target, including those inside
 * sequences.
 */
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A UI-like element: an anchored position and an alpha, as the UI widgets have them.
struct FakeRect : Component {
  Vec2 pos{};
  Vec2 size{100, 100};
  float a = 1;
  // TweenAnchoredPosition, TweenSizeDelta and TweenAlpha accept this type although it shares no UI
  // base class, so they depend on exactly these getter and setter names.
  Vec2 anchoredPosition() const { return pos; }
  void SetAnchoredPosition(Vec2 p) { pos = p; }
  Vec2 sizeDelta() const { return size; }
  void SetSizeDelta(Vec2 s) { size = s; }
  float alpha() const { return a; }
  void SetAlpha(float v) { a = v; }
};

class TweenTest : public testsupport::EngineFixture {
 protected:
  // Names may repeat: one test makes hundreds of objects called "brief".
  Transform& Make(const char* name = "obj") { return eng().CreateObject(name).transform(); }
};

TEST_F(TweenTest, ReachesItsExactEndAtItsDurationThenCompletesOnce) {
  Transform& t = Make();
  int updates = 0, completes = 0, kills = 0;
  const Vec3 end{0.3f, 0.7f, 1.1f};
  Tween tw = TweenLocalPosition(t, end, 0.5)
                 .OnUpdate([&] { ++updates; })
                 .OnComplete([&] {
                   // Checked inside the callback, because the final counts cannot show that
                   // completion is reported before the kill.
                   ++completes;
                   EXPECT_EQ(kills, 0);
                 })
                 .OnKill([&] { ++kills; });
  // 29 frames are 0.483 s, one frame short of the 0.5 s duration.
  Frames(29);
  EXPECT_NE(t.localPosition(), end);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(tw.active());
  Frames(1);
  EXPECT_EQ(t.localPosition(), end);  // exactly, not start + (end - start)
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  // The finishing frame reports an update as well, so 30 frames give 30 calls.
  EXPECT_EQ(updates, 30);
  EXPECT_TRUE(tw.completed());
  EXPECT_FALSE(tw.active());
  Frames(10);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(CountTweens(t), 0u);
}

TEST_F(TweenTest, ATweenCreatedDuringAFrameFirstMovesInTheNextFrame) {
  struct Starter : Component {
    Tween tw;
    void OnUpdate() override {
      // A default-made handle is not valid, so the tween is created in the first update only and
      // not again each frame.
      if (!tw.valid()) tw = TweenLocalPositionX(transform(), 1, 1.0).SetEase(Ease::Linear);
    }
  };
  auto& obj = eng().CreateObject("s");
  obj.AddComponent<Starter>();
  Frames(1);  // created in this frame's per-frame call
  EXPECT_FLOAT_EQ(obj.transform().localPosition().x, 0);
  Frames(30);
  // 30 frames of a one-second linear tween give 0.5. Had it also moved in the frame that created
  // it, this would be 31/60, about 0.517.
  EXPECT_NEAR(obj.transform().localPosition().x, 0.5f, 1e-5);
}

TEST_F(TweenTest, AKilledTweenNeverCompletesAndStopsWhereItIs) {
  Transform& t = Make();
  int completes = 0, kills = 0;
  Tween a =
      TweenLocalPositionX(t, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Frames(30);
  // A kill runs OnKill but not OnComplete, and leaves the value where it was, here half-way at 5,
  // without jumping to the end.
  a.Kill();
  const float x = t.localPosition().x;
  EXPECT_NEAR(x, 5, 1e-4);
  Frames(60);
  EXPECT_EQ(t.localPosition().x, x);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(a.completed());
}

TEST_F(TweenTest, KillByTargetReachesTransformObjectAndSequencesButNotOtherTargets) {
  Transform& t = Make("piece");
  Transform& other = Make("other");
  auto& rect = eng().CreateObject("ui").AddComponent<FakeRect>();
  int completes = 0;
  auto done = [&] { ++completes; };
  TweenScale(t, 2, 1).OnComplete(done);
  // Still waiting out its delay when the kill comes, so a tween that has not started moving must
  // be found too.
  TweenLocalRotationZ(t, 90, 1).OnComplete(done).SetDelay(0.5);
  // The piece is the target of the second step only, which begins at 0.1 s and so has not started
  // at the kill after one frame. The whole sequence ends all the same, not just that step.
  MakeTweenSequence()
      .Append(TweenLocalPositionX(other, 1, 0.1))
      .Append(TweenLocalPositionY(t, 1, 0.1))
      .OnComplete(done);
  Tween keep = TweenScale(other, 3, 0.2);
  Tween alpha = TweenAlpha(rect, 0, 0.2);
  Frames(1);
  EXPECT_EQ(CountTweens(t), 3u);             // the sequence counts for the piece through its child
  EXPECT_EQ(KillTweens(t.gameObject()), 3);  // the object and its transform are one target
  EXPECT_EQ(CountTweens(t), 0u);
  EXPECT_EQ(KillTweens(t), 0);
  // 70 frames are 1.17 s, past the time at which the one-second scale tween and the 0.2 s sequence
  // would have completed.
  Frames(70);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(keep.completed());
  EXPECT_TRUE(alpha.completed());
  EXPECT_EQ(rect.a, 0);
}

// A kill by target is answered from the ids of the targets the tweens name, rebuilt as tweens end: a target that
// a sequence names only through a child is still found once many other tweens have come and gone.
TEST_F(TweenTest, KillFindsASequencesChildTargetAfterManyOtherTweensHaveEnded) {
  Transform& t = Make("piece");
  Transform& other = Make("other");
  TweenSequence seq = MakeTweenSequence();
  seq.Append(TweenLocalPositionX(other, 1, 5)).Append(TweenLocalPositionY(t, 1, 5));
  // 0.01 s is shorter than one frame, so each of these ends in the first frame that advances it.
  for (int i = 0; i < 300; ++i) TweenScale(Make("brief"), 2, 0.01);
  Frames(3);
  // An empty target counts the tweens of all targets, and only the sequence is left.
  EXPECT_EQ(CountTweens({}), 1u);
  EXPECT_EQ(KillTweens(Make("brief")), 0);
  // The piece belongs to the second step, which would begin only after 5 s.
  EXPECT_EQ(KillTweens(t), 1);
  EXPECT_FALSE(seq.active());
}

TEST_F(TweenTest, ADelayedTweenStartsFromTheValueAtItsStart) {
  Transform& t = Make();
  TweenLocalPositionX(t, 10, 1).SetDelay(0.5).SetEase(Ease::Linear);
  Frames(10);
  EXPECT_EQ(t.localPosition().x, 0) << "nothing moves during the delay";
  // The start value is read when the delay ends, not when the tween is made: from 4, half-way to
  // 10 is 7. A start taken at creation would give 5.
  t.SetLocalPosition({4, 0, 0});
  Frames(20 + 30);  // 0.5 s delay, then half of the tween
  EXPECT_NEAR(t.localPosition().x, 7, 1e-4);
  Frames(30);
  EXPECT_EQ(t.localPosition().x, 10);
}

TEST_F(TweenTest, ASequenceOfThreeTweensEndsAtTheSumOfTheirDurations) {
  Transform& t = Make();
  // Holds the scale at the moment the second step completes, which must be its exact end, not yet
  // changed by the third step.
  std::vector<float> startsSeen;
  int completes = 0;
  TweenSequence seq = MakeTweenSequence();
  seq.Append(TweenScale(t, 1.01f, 0.1))
      .Append(TweenScale(t, 0.99f, 0.2).OnComplete([&] { startsSeen.push_back(t.localScale().x); }))
      .Append(TweenScale(t, 1.0f, 0.3).SetEase(Ease::OutCubic));
  seq.OnComplete([&] { ++completes; });
  EXPECT_NEAR(seq.duration(), 0.6, 1e-9);
  Frames(6);
  EXPECT_EQ(t.localScale(), (Vec3{1.01f, 1.01f, 1.01f}));  // the first step ended exactly
  Frames(29);                                              // 0.5833 s
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(startsSeen, std::vector<float>{0.99f});
  // The 36th frame reaches 0.6 s, the sum of the three steps.
  Frames(1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t.localScale(), Vec3::One());
  EXPECT_FALSE(seq.active());
}

TEST_F(TweenTest, SequenceInsertPlacesATweenAtATimeBesideTheOthers) {
  Transform& t = Make();
  TweenSequence seq = MakeTweenSequence();
  // Move for 0.2 s; from 0.2 s a pulse; a scale tween inserted at 0.1 s runs beside the move.
  seq.Append(TweenLocalPositionX(t, 2, 0.2).SetEase(Ease::Linear))
      .Append(TweenLocalRotationZ(t, 30, 0.1))
      .Insert(0.1, TweenScale(t, 2, 0.1).SetEase(Ease::Linear));
  // The two appended steps give 0.2 + 0.1 s. The inserted tween runs from 0.1 to 0.2 s, inside
  // that span, and adds nothing.
  EXPECT_NEAR(seq.duration(), 0.3, 1e-9);
  Frames(9);  // 0.15 s
  // At 0.15 s the move is three quarters done, 2 x 0.75 = 1.5. The scale tween is half-way through
  // its own 0.1 s, so it stands at 1.5 as well, and the rotation is still to begin.
  EXPECT_NEAR(t.localPosition().x, 1.5f, 1e-4);
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4);
  EXPECT_EQ(t.localRotationZ(), 0);
  Frames(9);
  EXPECT_EQ(t.localRotationZ(), 30);
  EXPECT_EQ(t.localScale().x, 2);
}

TEST_F(TweenTest, ConcurrentTweensOnOneTargetApplyInCreationOrder) {
  Transform& t = Make();
  // The swap pulse: to 1.3 at once, back to 1.0 after 0.075 s, each 0.075 s long.
  TweenScale(t, 1.3f, 0.075);
  // The first tween ends in the middle of frame 5, and this one starts in that same frame. The
  // first must write its end value 1.3 before this one reads its start, which is why creation
  // order matters.
  TweenScale(t, 1.0f, 0.075).SetDelay(0.075);
  Frames(5);  // 0.0833 s: the second has started from 1.3
  // The second tween is 0.0083 s into its 0.075 s, a ninth. Out-quad turns that into about 0.21,
  // so the scale is near 1.3 - 0.3 x 0.21 = 1.237.
  EXPECT_LT(t.localScale().x, 1.3f);
  EXPECT_GT(t.localScale().x, 1.2f);
  Frames(5);
  EXPECT_EQ(t.localScale().x, 1.0f);
}

TEST_F(TweenTest, EasesStartAndEndAtTheirEndPointsAndBackOvershoots) {
  const Ease all[] = {Ease::Linear,     Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,  Ease::OutQuad,
                      Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart, Ease::OutQuart,
                      Ease::InOutQuart, Ease::InBack,  Ease::OutBack,  Ease::InOutBack};
  for (Ease e : all) {
    // Adds the ease's number to a failure message, since the loop's checks look alike for each
    // ease.
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6);
    EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6);
  }
  // Out-quad is 1 - (1 - 0.5)^2 = 0.75, in-quad 0.5^2 = 0.25, and the first half of in-out-cubic 4
  // x 0.25^3 = 0.0625.
  EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
  EXPECT_NEAR(EaseValue(Ease::InQuad, 0.5f), 0.25f, 1e-6);
  EXPECT_NEAR(EaseValue(Ease::InOutCubic, 0.25f), 0.0625f, 1e-6);
  // The back eases leave the range 0 to 1: in-back dips below its start, and in-out-back does so
  // at both ends.
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);
  EXPECT_LT(EaseValue(Ease::InOutBack, 0.1f), 0);
  EXPECT_GT(EaseValue(Ease::InOutBack, 0.9f), 1);

  // The default ease is out-quad.
  Transform& t = Make();
  TweenLocalPositionX(t, 1, 1);
  Frames(30);
  // A linear default would give 0.5 here.
  EXPECT_NEAR(t.localPosition().x, 0.75f, 1e-4);

  // An out-back tween passes its end value and settles on it.
  Transform& u = Make("u");
  float highest = 0;
  TweenLocalPositionY(u, 10, 0.3).SetEase(Ease::OutBack).OnUpdate([&] {
    highest = std::max(highest, u.localPosition().y);
  });
  Frames(18);
  // The position is sampled once a frame and the true peak may fall between two samples, so the
  // check only asks for a clear overshoot.
  EXPECT_GT(highest, 10.5f);
  EXPECT_EQ(u.localPosition().y, 10);
}

TEST_F(TweenTest, AReversingLoopOfTenEndsWhereItBegan) {
  Transform& t = Make();
  int completes = 0;
  // Ten loops of 0.4 s are 4 s, or 240 frames. A reversing loop turns back each second time, so an
  // even count finishes at the start value.
  TweenScale(t, 1.2f, 0.4).SetEase(Ease::Linear).SetLoops(10, LoopType::Yoyo).OnComplete([&] { ++completes; });
  Frames(24);  // end of loop 1
  EXPECT_NEAR(t.localScale().x, 1.2f, 1e-5);
  Frames(12);  // half-way back in loop 2
  EXPECT_NEAR(t.localScale().x, 1.1f, 1e-5);
  // 24 + 12 + 203 = 239 frames, one short of the end.
  Frames(24 * 8 + 11);
  EXPECT_EQ(completes, 0);
  Frames(1);  // 4 s
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t.localScale(), Vec3::One());
}

TEST_F(TweenTest, RestartLoopsBeginEachLoopAgainAndEndAtTheEnd) {
  Transform& t = Make();
  TweenLocalPositionX(t, 1, 0.5).SetEase(Ease::Linear).SetLoops(3);
  // 45 frames are 0.75 s, one and a half loops. Each loop starts over from 0, so the value is 0.5
  // and not 1.5.
  Frames(45);  // half-way through loop 2
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4);
  Frames(45);
  EXPECT_EQ(t.localPosition().x, 1);
  EXPECT_EQ(CountTweens(t), 0u);
}

TEST_F(TweenTest, AnEndlessIncrementalRotationKeepsTurning) {
  Transform& t = Make("spinner");
  Tween spin = TweenRotationZ(t, -30, 0.1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Frames(60);
  // One second holds ten loops of -30 degrees. Each loop goes on from the end of the last, and the
  // angle is not wrapped into one turn.
  EXPECT_NEAR(t.rotationZ(), -300, 1e-3);
  EXPECT_TRUE(spin.active());
  // Closing the overlay stops it for good.
  KillTweens(t);
  // A tween still running would overwrite this value within the next ten frames.
  t.SetRotationZ(0);
  Frames(10);
  EXPECT_EQ(t.rotationZ(), 0);
}

TEST_F(TweenTest, RealTimeTweensMoveWhileGameTimeIsFrozen) {
  Transform& game = Make("game");
  Transform& real = Make("real");
  eng().clock().SetTimeScale(0);
  TweenLocalPositionX(game, 1, 0.5);
  TweenLocalPositionX(real, 1, 0.5).SetRealTime();
  Frames(30);
  EXPECT_EQ(game.localPosition().x, 0);
  EXPECT_EQ(real.localPosition().x, 1);
  eng().clock().SetTimeScale(1);
  // The frozen frames counted for nothing, so the game-time tween needs its full 0.5 s from here.
  Frames(30);
  EXPECT_EQ(game.localPosition().x, 1);
}

TEST_F(TweenTest, TweensOfADestroyedTargetAreDroppedSilently) {
  Transform& t = Make("doomed");
  auto& rect = eng().CreateObject("ui").AddComponent<FakeRect>();
  int calls = 0;
  auto count = [&] { ++calls; };
  // The same counter serves both callbacks, so the final zero shows that losing the target runs
  // neither, unlike a kill.
  TweenScale(t, 2, 0.5).OnComplete(count).OnKill(count);
  TweenAnchoredPosition(rect, {10, 0}, 0.5).OnComplete(count).OnKill(count);
  // Its first step works on a living object; the loss of the second step's target drops the whole
  // sequence.
  MakeTweenSequence().Append(TweenScale(Make("seq"), 2, 0.2)).Append(TweenScale(t, 3, 0.2)).OnComplete(count);
  Frames(3);
  eng().Destroy(t.gameObject());
  // Destroys the component alone and leaves its object, so a component target must be noticed as
  // gone by itself.
  eng().Destroy(rect);
  Frames(40);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(eng().System<TweenRunner>().Count(), 0u);
}

TEST_F(TweenTest, PathsMoveAtConstantSpeedThroughTheirPoints) {
  // A symmetric arch (0,0) -> (1,1) -> (2,0): half-way in time is the apex for both kinds.
  for (PathType type : {PathType::Linear, PathType::CatmullRom}) {
    SCOPED_TRACE(static_cast<int>(type));
    Transform& t = Make();
    // The start is not listed among the points: the path begins at the object's current position,
    // here the origin.
    TweenLocalPath(t, {{1, 1, 0}, {2, 0, 0}}, 1, type).SetEase(Ease::Linear);
    Frames(15);
    const Vec3 quarter = t.localPosition();
    Frames(15);
    EXPECT_NEAR(t.localPosition().x, 1, 1e-4);
    EXPECT_NEAR(t.localPosition().y, 1, 1e-4);
    if (type == PathType::Linear) {
      // The straight path has two legs of equal length, so a quarter of the time is the middle of
      // the first leg.
      EXPECT_NEAR(quarter.x, 0.5f, 1e-4);
      EXPECT_NEAR(quarter.y, 0.5f, 1e-4);
    } else {
      EXPECT_GT(quarter.y, quarter.x) << "the curve bows outward of the straight segment";
    }
    Frames(30);
    EXPECT_EQ(t.localPosition(), (Vec3{2, 0, 0}));
  }
  // World paths start from the world position; a first point equal to it adds nothing.
  Transform& parent = Make("parent");
  parent.SetPosition({10, 0, 0});
  Transform& child = eng().CreateObject("child", &parent).transform();
  // The parent puts the child at x = 10 in the world. Half of the time to x = 12 gives 11, so the
  // leading point that equals the start must not take up any time.
  TweenPath(child, {{10, 0, 0}, {12, 0, 0}}, 0.5).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(child.position().x, 11, 1e-4);
}

TEST_F(TweenTest, GetterSetterTweensForUiValuesColoursAndAlpha) {
  auto& rect = eng().CreateObject("ui").AddComponent<FakeRect>();
  // The lambdas capture these locals by reference, so the locals must live as long as the tweens
  // run.
  Color colour{1, 0, 0, 1};
  TweenAnchoredPosition(rect, {0, -130}, 1).SetEase(Ease::Linear);
  TweenSizeDelta(rect, {200, 100}, 0.2).SetEase(Ease::Linear);
  TweenColor(
      rect, [&] { return colour; }, [&](Color c) { colour = c; }, Color{0, 0, 1, 1}, 0.5)
      .SetEase(Ease::Linear);
  Color outline{0.2f, 0.3f, 0.4f, 0};
  TweenAlpha(
      rect, [&] { return outline; }, [&](Color c) { outline = c; }, 1, 0.5)
      .SetEase(Ease::Linear);
  float value = 1;
  TweenFloat(
      rect, [&] { return value; }, [&](float v) { value = v; }, 0, 0.2);
  Frames(15);
  // After 0.25 s the position has gone a quarter of -130, while the two 0.5 s colour tweens are
  // half-way. The 0.2 s tweens for size and value have ended.
  EXPECT_NEAR(rect.pos.y, -32.5f, 1e-3);
  EXPECT_NEAR(colour.r, 0.5f, 1e-4);
  EXPECT_NEAR(colour.b, 0.5f, 1e-4);
  EXPECT_NEAR(outline.a, 0.5f, 1e-4);
  EXPECT_EQ(outline.r, 0.2f);  // only the alpha moves
  EXPECT_EQ(rect.size, (Vec2{200, 100}));
  EXPECT_EQ(value, 0);
  // Still running are the position, colour and outline tweens. The last two change local variables
  // but are found through the rect they name as their target.
  EXPECT_EQ(KillTweens(rect), 3);
}

TEST_F(TweenTest, CallbacksMayKillOrStartTweensAndTheirExceptionsAreLogged) {
  Transform& t = Make();
  Tween other = TweenLocalPositionY(t, 5, 1);
  int chained = 0;
  // This runs while the tweens are being advanced. What it did before the throw must hold: one
  // tween killed and a new one started.
  TweenLocalPositionX(t, 1, 0.1).OnComplete([&] {
    other.Kill();
    TweenScale(t, 2, 0.1).OnComplete([&] { ++chained; });
    throw std::runtime_error("handler failed");
  });
  // Has no target at all. A throwing setter ends its tween, so the error does not come back frame
  // after frame.
  Tween broken = TweenFloat(
      {}, [] { return 0.0f; }, [](float) { throw std::runtime_error("setter failed"); }, 1, 1);
  Frames(6);
  EXPECT_TRUE(Logged("handler failed"));
  EXPECT_TRUE(Logged("setter failed"));
  EXPECT_FALSE(broken.active());
  EXPECT_FALSE(other.active());
  Frames(6);
  EXPECT_EQ(chained, 1);
}

TEST_F(TweenTest, OnlyATweenThatHasNotRunCanJoinASequence) {
  Transform& t = Make();
  Tween running = TweenScale(t, 2, 1);
  Frames(1);
  TweenSequence seq = MakeTweenSequence();
  seq.Append(running);
  EXPECT_TRUE(Logged("only a tween that has not run yet can join a sequence"));
  // The refusal changes neither side: the sequence stays empty and the running tween carries on
  // alone.
  EXPECT_EQ(seq.duration(), 0);
  EXPECT_TRUE(running.active());
}

}  // namespace
