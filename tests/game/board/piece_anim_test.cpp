// The piece's look and animations: swap, swap-back, fall and landing, portal paths, fly-in, special birth,
// shake, hint and pushes, and that nothing set for one use of a piece acts on a later one.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "game/board/CandyManage.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board_rules/Layers.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResManage.h"
#include "game/level/GameScene.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using engine::Vec3;
using testsupport::BoardLayout;

// Tests here put a few pieces on a scripted board, call one animation on a piece directly, then
// step frames of 1/60 s and read positions, sorting orders, sounds and pool counts. A duration
// becomes a frame number, so an end at 0.1468 s is expected on frame 9. The fixture's helpers
// fetch pieces by cell and count what the mixer, the pool and a piece's children hold. The cover
// class lets a test choose the type a held piece sees, as that type decides the piece's animation.
class TypedCover : public Top {
 public:
  int type = 0;
  int GetTopType() override { return type; }
};

class PieceAnimTest : public testsupport::ScriptedBoardFixture {
 protected:
  // Throws when the cell is empty or holds another kind of candy, so a bad layout ends the test
  // instead of giving a null reference. The objects are pooled, so a kept reference can come to
  // mean a later use of the same piece.
  CandyObj& Piece(int r, int c) {
    auto* p = dynamic_cast<CandyObj*>(board().GetCandy(r, c));
    if (!p) throw std::logic_error("no piece");
    return *p;
  }
  GameManage& BuildRow(const std::string& obj) {
    BoardLayout layout;
    layout.obj = obj;
    return Build(layout);
  }
  // Bounce, shake, hint and push move this child transform, while swaps and falls move the piece's
  // own transform. A test has to read the right one of the two.
  static engine::Transform& Sprite(CandyObj& p) { return p.candySprite->transform(); }
  // Children already marked for destruction can still be in the list, so they are left out of the
  // count.
  static int ChildCount(engine::Handle<engine::GameObject> obj) {
    int n = 0;
    for (engine::Transform* t : obj->transform().children())
      if (!t->gameObject().IsDestroyPending()) ++n;
    return n;
  }
  static bool HasChild(engine::Handle<engine::GameObject> obj, std::string_view name) {
    for (engine::Transform* t : obj->transform().children())
      if (t->gameObject().name() == name && !t->gameObject().IsDestroyPending()) return true;
    return false;
  }
  // Counts from the start of the mixer's records, not from the last call, so a test that wants
  // only new sounds compares two counts.
  int SoundCount(const std::string& clip) {
    int n = 0;
    for (const auto& r : eng().System<engine::AudioMixer>().records())
      if (r.action == engine::AudioRecord::Action::Play && r.clip == "Audio/" + clip) ++n;
    return n;
  }
  int Parked() { return GameObjectManager::ParkedCount("CandyObj"); }
  // The frame (1/60 s each, from now) on which the piece stops moving; -1 within the cap.
  int FramesUntilIdle(CandyObj& p, int cap = 120) {
    // The state is read after each frame, so a piece that is already idle gives 1, never 0.
    for (int f = 1; f <= cap; ++f) {
      Frame();
      if (p.moveState == CandyMoveState::None) return f;
    }
    return -1;
  }
};

// The one time is 0.1568 s, so the move takes 0.1468 s. Frame 8 (0.133 s) is still inside it and
// frame 9 (0.15 s) is past it.
TEST_F(PieceAnimTest, TheSwapMoveLastsOneTimeLessTenMillisecondsEasedInSine) {
  BuildRow("A B\n");
  CandyObj& a = Piece(0, 0);
  const Vec3 from = a.transform().position(), to = Piece(0, 1).transform().position();
  EXPECT_NEAR(CandyManage::GetOneTime(), 0.1568f, 1e-5f);
  a.Spawn(to, true);
  // While it moves, the piece is drawn one order above its resting 6 and 7, and its collider stays
  // off until the end step restores all three.
  EXPECT_EQ(a.candySprite->sortingOrder, 7);
  EXPECT_EQ(a.candySkillSprite->sortingOrder, 8);
  EXPECT_FALSE(a.GetComponent<engine::Collider2D>()->enabled());
  for (int f = 1; f <= 8; ++f) {
    Frame();
    const float k = engine::EaseValue(engine::Ease::InSine, static_cast<float>(f / 60.0 / 0.1468));
    EXPECT_NEAR(a.transform().position().x, from.x + (to.x - from.x) * k, 1e-4f) << "frame " << f;
    EXPECT_EQ(a.moveState, CandyMoveState::Move);
  }
  Frame();  // 0.15 s: past 0.1468
  EXPECT_EQ(a.moveState, CandyMoveState::None);
  EXPECT_NEAR(a.transform().position().x, to.x, 1e-5f);
  EXPECT_EQ(a.candySprite->sortingOrder, 6);
  EXPECT_EQ(a.candySkillSprite->sortingOrder, 7);
  EXPECT_TRUE(a.GetComponent<engine::Collider2D>()->enabled());
}

// The piece is at the partner's cell by frame 9, waits there to 0.25 s, is home at frame 24 and
// then turns to 20, to -15 and back to 0 degrees.
TEST_F(PieceAnimTest, TheSwapBackGoesOutReturnsAfterAQuarterSecondThenShakes) {
  BuildRow("A B\n");
  CandyObj& a = Piece(0, 0);
  CandyObj& b = Piece(0, 1);
  const Vec3 from = a.transform().position(), to = b.transform().position();
  a.SetBackAnimation(&b, true);
  EXPECT_EQ(a.candySprite->sortingOrder, 7);
  EXPECT_EQ(a.moveState, CandyMoveState::Move);
  float maxRot = 0, minRot = 0;
  int idleAt = -1;
  // Stops at the first idle frame. If the piece never rests within 60 frames, idleAt stays -1 and
  // the check on 37 fails.
  for (int f = 1; f <= 60 && idleAt < 0; ++f) {
    Frame();
    const float x = a.transform().position().x;
    if (f == 9 || f == 15) {
      EXPECT_NEAR(x, to.x, 1e-5f) << "frame " << f;  // out at 0.15 s, still there at 0.25 s
    } else if (f == 17) {
      EXPECT_GT(std::abs(x - to.x), 1e-3f);  // on its way back
    } else if (f == 24) {
      EXPECT_NEAR(x, from.x, 1e-5f);  // back at 0.40 s
      EXPECT_EQ(a.candySprite->sortingOrder, 6);
    }
    // The rotation is sampled once a frame, so a peak between two frames is missed by a little;
    // hence the tolerance of 1.5 degrees.
    maxRot = std::max(maxRot, Sprite(a).localRotationZ());
    minRot = std::min(minRot, Sprite(a).localRotationZ());
    if (a.moveState == CandyMoveState::None) idleAt = f;
  }
  EXPECT_NEAR(maxRot, 20, 1.5f);
  EXPECT_NEAR(minRot, -15, 1.5f);
  EXPECT_NEAR(idleAt, 37, 1);  // 0.40 s + three 0.07 s turns
  EXPECT_FLOAT_EQ(Sprite(a).localRotationZ(), 0);
}

// The running move must keep its tween and its length. A swap back started on top of it would add
// a tween and move the idle frame away from 9.
TEST_F(PieceAnimTest, ASwapBackOnAMovingPieceOnlyRaisesItsSortingOrders) {
  BuildRow("A B\n");
  CandyObj& a = Piece(0, 0);
  a.Spawn(Piece(0, 1).transform().position(), false);
  const size_t tweens = engine::CountTweens(a.transform());
  a.SetBackAnimation(&Piece(0, 1), true);
  EXPECT_EQ(engine::CountTweens(a.transform()), tweens);
  EXPECT_EQ(a.candySprite->sortingOrder, 7);
  EXPECT_EQ(a.candySkillSprite->sortingOrder, 8);
  EXPECT_EQ(FramesUntilIdle(a), 9);
}

// The argument of MoveEnd is the number of cells fallen. Falls of 5 and 9 must give the same
// curve, and a fall of 0 still bounces by 0.03.
TEST_F(PieceAnimTest, TheLandingBounceGrowsWithTheFallUpToFiveCells) {
  BuildRow("A B C\n");
  CandyObj& a = Piece(0, 0);
  CandyObj& b = Piece(0, 1);
  CandyObj& c = Piece(0, 2);
  // Both transforms are put out of place first, to show that landing clears the sprite's offset
  // and snaps the piece to its cell.
  Sprite(a).SetLocalPosition({0.1f, 0, 0});
  a.transform().SetLocalPosition({5, 5, 0});
  a.MoveEnd(0);
  b.MoveEnd(5);
  c.MoveEnd(9);
  EXPECT_FLOAT_EQ(Sprite(a).localPosition().x, 0);
  EXPECT_EQ(a.transform().localPosition(), GameManage::GetPositionByRowCol(0, 0));
  EXPECT_EQ(SoundCount("candy_fall1"), 1);  // one sound for pieces landing together
  float peakA = 0, peakB = 0;
  int peakFrameA = 0, peakFrameB = 0, restA = 0, restB = 0;
  for (int f = 1; f <= 30; ++f) {
    Frame();
    const float ya = Sprite(a).localPosition().y, yb = Sprite(b).localPosition().y;
    EXPECT_FLOAT_EQ(Sprite(c).localPosition().y, yb) << "frame " << f;
    if (ya > peakA) peakA = ya, peakFrameA = f;
    if (yb > peakB) peakB = yb, peakFrameB = f;
    // Overwritten on every frame with an offset, so it ends one past the last of them even if the
    // curve crosses zero on the way. With the last offset on frame 11 it gives 12.
    if (ya != 0) restA = f + 1;
    if (yb != 0) restB = f + 1;
  }
  EXPECT_NEAR(peakA, 0.03f, 5e-4f);
  EXPECT_EQ(peakFrameA, 5);  // 0.08 s
  EXPECT_EQ(restA, 12);      // 0.08 + 0.07 + 0.03 + 0.02 s
  EXPECT_NEAR(peakB, 0.045f, 5e-4f);
  EXPECT_EQ(peakFrameB, 8);  // 0.13 s
  EXPECT_EQ(restB, 23);      // 0.37 s
}

// The landing still ends the move and plays its sound, but it leaves both transforms alone: the
// piece stays at (5, 5) instead of snapping to its cell.
TEST_F(PieceAnimTest, APieceShakingWhenItLandsGetsNoBounceAndStaysWhereItIs) {
  BuildRow("A\n");
  CandyObj& a = Piece(0, 0);
  a.onShaking = true;
  a.moveState = CandyMoveState::Move;
  a.transform().SetLocalPosition({5, 5, 0});
  a.MoveEnd(3);
  EXPECT_EQ(a.moveState, CandyMoveState::None);
  EXPECT_EQ(SoundCount("candy_fall1"), 1);
  for (int f = 0; f < 20; ++f) {
    Frame();
    EXPECT_FLOAT_EQ(Sprite(a).localPosition().y, 0);
  }
  EXPECT_EQ(a.transform().localPosition(), (Vec3{5, 5, 0}));
}

// The time is DropSpeed x sqrt(points) - 0.1 s. Four points at 0.2 give 0.3 s, or 18 frames. A
// portal exit counts the same four points as 3.6, which gives 0.279 s, or 17 frames.
TEST_F(PieceAnimTest, PathsLastDropSpeedTimesTheRootOfTheirLengthAndASecondPathIsIgnored) {
  struct Case {
    const char* what;
    float dropSpeed;
    int points;
    bool portal;
    double seconds;
  };
  const Case cases[] = {
      {"fall of 4 points", 0.2f, 4, false, 0.2 * 2 - 0.1},
      {"portal exit of 4 points", 0.2f, 4, true, 0.2 * std::sqrt(3.6) - 0.1},
  };
  for (const Case& c : cases) {
    BuildRow("A\n");
    board().DropSpeed = c.dropSpeed;
    CandyObj& a = Piece(0, 0);
    // All points are the same cell, so only their number can decide the time, not the distance.
    std::vector<Vec3> path(static_cast<size_t>(c.points), GameManage::GetPositionByRowCol(0, 0));
    if (c.portal)
      a.fallingActionChuanSong2(path);
    else
      a.FallingAction({}, path);
    EXPECT_EQ(a.moveState, CandyMoveState::Move) << c.what;
    // A second path while moving is ignored: it would take much longer.
    std::vector<Vec3> longer(9, GameManage::GetPositionByRowCol(0, 0));
    a.FallingAction({}, longer);
    a.fallingActionChuanSong(longer);
    const int landed = FramesUntilIdle(a);
    // Rounds up to the first frame at or past the end. The small subtraction keeps a product such
    // as 18.0000001 from becoming 19.
    EXPECT_EQ(landed, static_cast<int>(std::ceil(c.seconds * 60 - 1e-6))) << c.what;
    board().ExitGame();
  }
}

TEST_F(PieceAnimTest, APortalEntranceCopyGoesBackToThePoolWhenItsPathEnds) {
  BuildRow("A\n");
  board().DropSpeed = 0.2f;
  // With false as the last argument the copy does not take the cell, so the board still returns
  // the A there after the copy has gone.
  Candy& copy = CandyManage::Instance().CandyInstantiate(0, 0, "B", true, false);
  auto& piece = dynamic_cast<CandyObj&>(copy);
  piece.fallingActionChuanSong({GameManage::GetPositionByRowCol(0, 0), GameManage::GetPositionByRowCol(1, 0)});
  // Read after the copy was taken, since taking a piece from the pool can itself change the count.
  const int parked = Parked();
  Frames(12);  // 0.2 x sqrt 2 - 0.1 = 0.18 s
  EXPECT_EQ(Parked(), parked + 1);
  EXPECT_EQ(board().GetCandy(0, 0)->key, "A");
}

// The board's piece shrinks to nothing at once and a separate copy makes the flight. The copy's
// return at 0.26 s falls on frame 16, so the pool is read at frames 15 and 17.
TEST_F(PieceAnimTest, AFlyInCopyShrinksOntoItsTargetAndReturnsAfter026Seconds) {
  BuildRow("A A B\n");
  CandyObj& a = Piece(0, 0);
  CandyObj& target = Piece(0, 2);
  const int pieces = eng().CountObjectsOfType<CandyObj>();
  a.MoveTo(&target.transform());
  EXPECT_EQ(a.transform().localScale(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(a.skillCompoundMove);
  ASSERT_EQ(eng().CountObjectsOfType<CandyObj>(), pieces + 1);
  EXPECT_EQ(board().GetCandy(0, 0), &a);  // the copy is not on the board
  const int parked = Parked();
  Frames(15);  // 0.25 s: the flight (0.24 s) is over, the copy still out
  EXPECT_EQ(Parked(), parked);
  Frames(2);
  EXPECT_EQ(Parked(), parked + 1);
}

// With a cover on the cell, MoveTo leaves the piece at full size and without its flying flag, and
// no extra object appears.
TEST_F(PieceAnimTest, NoFlyInCopyIsMadeUnderACover) {
  BuildRow("A B\n");
  CandyObj& a = Piece(0, 0);
  board().SetTop(0, 0, &eng().CreateObject("cover").AddComponent<TypedCover>());
  const int pieces = eng().CountObjectsOfType<CandyObj>();
  a.MoveTo(&Piece(0, 1).transform());
  EXPECT_EQ(eng().CountObjectsOfType<CandyObj>(), pieces);
  EXPECT_EQ(a.transform().localScale(), Vec3::One());
  EXPECT_FALSE(a.skillCompoundMove);
}

// The hold is an absolute clock time, not a length. The glow is due at 0.34 s, between frame 20
// (0.333 s) and frame 22 (0.367 s), and only the G gets it.
TEST_F(PieceAnimTest, ASpecialBirthHoldsTheBoard026SecondsAndAColourBombGlowsAt034) {
  BuildRow("A G\n");
  CandyObj& a = Piece(0, 0);
  CandyObj& bomb = Piece(0, 1);
  const double now = eng().clock().time();
  a.ChangeToSkilAnim();
  EXPECT_NEAR(board().delayTime, now + 0.26, 1e-6);
  EXPECT_TRUE(HasChild(a.fxParent, "Candy_compose"));
  bomb.ChangeToSkilAnim();
  Frames(20);  // 0.333 s
  EXPECT_FALSE(HasChild(bomb.fxParent, "Caiqiu_generate"));
  Frames(2);
  EXPECT_TRUE(HasChild(bomb.fxParent, "Caiqiu_generate"));
  EXPECT_FALSE(HasChild(a.fxParent, "Caiqiu_generate"));
}

// The overlay is picked by colour, 3 for D, while the shadow of these kinds is entry 0 for every
// colour. Skill_C_F shares the L arrays and Skill_F_T the T arrays.
TEST_F(PieceAnimTest, SpecialLooksComeFromTheArraysOfTheirKind) {
  BuildRow("D\n");
  CandyObj& p = Piece(0, 0);
  ResManage& res = *ResManage::Instance();
  struct Case {
    SkillType skill;
    const ResManage::Sprites& overlay;
    const ResManage::Sprites& shadow;
  };
  const Case cases[] = {
      {SkillType::SkillH, res.Skill_H, res.Skill_H_Shadow}, {SkillType::SkillV, res.Skill_V, res.Skill_V_Shadow},
      {SkillType::SkillF, res.Skill_L, res.Skill_L_Shadow}, {SkillType::Skill_C_F, res.Skill_L, res.Skill_L_Shadow},
      {SkillType::SkillT, res.Skill_T, res.Skill_T_Shadow}, {SkillType::Skill_F_T, res.Skill_T, res.Skill_T_Shadow},
  };
  for (const Case& c : cases) {
    p.nowSkillType = c.skill;
    p.SetSkillSprite();
    EXPECT_EQ(p.candySkillSprite->sprite, c.overlay.at(3)) << SkillTypeName(c.skill);
    EXPECT_EQ(p.candyShadowSprite->sprite, c.shadow.at(0)) << SkillTypeName(c.skill);
    ASSERT_NE(p.candySkillSprite->sprite, nullptr);
  }
  // This kind sets candyType to 6, so it comes after the loop, which expects the D's own 3. Going
  // back to None must restore 3 from the key.
  p.nowSkillType = SkillType::SkillC;
  p.SetSkillSprite();
  EXPECT_EQ(p.candyType, 6);
  EXPECT_EQ(p.candySkillSprite->sprite, res.CandySprite.at(6));
  EXPECT_EQ(p.candyShadowSprite->sprite, res.Candy_Sprite_Shadow.at(6));
  // Back to no special: the plain look of the key again.
  p.nowSkillType = SkillType::None;
  p.SetSkillSprite();
  EXPECT_EQ(p.candyType, 3);
  EXPECT_EQ(p.candySprite->sprite, res.CandySprite.at(3));
  EXPECT_FALSE(p.candySkillSprite->enabled());
}

// A missing entry must end in an empty sprite and a log line naming the array and the id, not in
// an out-of-range read.
TEST_F(PieceAnimTest, AnIdOutsideASpriteArrayLogsAndShowsNothing) {
  BuildRow("S1\n");
  CandyObj& p = Piece(0, 0);  // type 7: no overlay of that colour
  p.nowSkillType = SkillType::SkillH;
  p.SetSkillSprite();
  EXPECT_EQ(p.candySkillSprite->sprite, nullptr);
  EXPECT_TRUE(Logged("Skill_H has no entry 7"));
  // Two entries leave only ids 0 and 1, so the D's 3 is outside.
  ResManage::Instance()->CandySprite.resize(2);
  p.ChangeTo("D");
  EXPECT_EQ(p.candySprite->sprite, nullptr);
  EXPECT_TRUE(Logged("CandySprite has no entry 3"));
}

// The part that carries the look is found by iIndex, not by cell, and the counter proves there is
// exactly one. Its nine objects are eight strawberries, at orders 3 to 10, and a cover at 11 above
// them.
TEST_F(PieceAnimTest, TheCakesTopLeftPartCarriesNineObjectsAndTheOthersShowNothing) {
  BuildRow("CM CM#2\nCM#3 CM#4\n");
  int carriers = 0;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      CandyObj& part = Piece(r, c);
      if (part.iIndex != 1) {
        EXPECT_FALSE(part.candySprite->enabled()) << part.iIndex;
        EXPECT_EQ(ChildCount(part.fxParent), 0) << part.iIndex;
        continue;
      }
      ++carriers;
      EXPECT_EQ(part.candySprite->sortingOrder, 2);
      // The shift goes half-way right and down, towards the other three parts, because this one
      // picture stands for the whole block.
      EXPECT_EQ(Sprite(part).localPosition(), (Vec3{0.38f, -0.38f, 0}));
      EXPECT_EQ(part.strawberryNum, 8);
      ASSERT_EQ(ChildCount(part.fxParent), 9);
      ASSERT_EQ(part.strawberryList.size(), 8u);
      for (int i = 0; i < 8; ++i)
        EXPECT_EQ(part.strawberryList[static_cast<size_t>(i)]->GetComponent<engine::SpriteRenderer>()->sortingOrder,
                  3 + i);
      engine::Transform* cover = part.fxParent->transform().GetChild(8);
      EXPECT_EQ(cover->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder, 11);
    }
  EXPECT_EQ(carriers, 1);
}

TEST_F(PieceAnimTest, AHeldPieceTakesItsAnimationFromItsCoverAndKeepsItsSpritesWithoutOne) {
  BuildRow("J\n");
  CandyObj& j = Piece(0, 0);
  // A sprite that belongs to no array, so a kept sprite can be told from one that was set again.
  auto marker = std::make_shared<engine::Sprite>();
  j.candySprite->sprite = marker;
  engine::GameObject& old = eng().CreateObject("old", &j.fxParent->transform());
  j.Anim = &old;
  j.RefreshAnim();
  EXPECT_TRUE(old.IsDestroyPending());
  EXPECT_EQ(j.candySprite->sprite, marker);
  EXPECT_FALSE(j.Anim);

  struct Case {
    int coverType;
    const char* anim;  // empty: none
  };
  // Type 3 comes last so that the animation of type 1 is still there and has to be dropped. The
  // sprite is cleared for it too, although no animation takes its place.
  for (const Case& c : {Case{2, "trapped_2"}, Case{1, "trapped_1"}, Case{3, ""}}) {
    auto& cover = eng().CreateObject("cover").AddComponent<TypedCover>();
    cover.type = c.coverType;
    board().SetTop(0, 0, &cover);
    j.candySprite->sprite = marker;
    j.RefreshAnim();
    EXPECT_EQ(j.candySprite->sprite, nullptr) << c.coverType;
    if (*c.anim)
      EXPECT_EQ(j.Anim->name(), c.anim);
    else
      EXPECT_FALSE(j.Anim) << c.coverType;
  }
}

// The clip can't be read off the key's number: SJ10 plays 01 and SJ6 plays 05, the latter on the
// object pot_2.
TEST_F(PieceAnimTest, APotPlaysTheClipOfItsStage) {
  BuildRow("SJ3 SJ10 SJ6\n");
  EXPECT_EQ(Piece(0, 0).Anim->GetComponent<engine::SkeletonAnimator>()->currentClipName(), "03");
  EXPECT_EQ(Piece(0, 1).Anim->GetComponent<engine::SkeletonAnimator>()->currentClipName(), "01");
  EXPECT_EQ(Piece(0, 2).Anim->GetComponent<engine::SkeletonAnimator>()->currentClipName(), "05");
  EXPECT_EQ(Piece(0, 2).Anim->name(), "pot_2");
}

// The shake watches the piece's state: setting it to None is enough to end the shake, with the
// sprite back at zero within 6 frames. A cake part never starts one.
TEST_F(PieceAnimTest, AShakeRunsWhileThePieceWaitsAndStopsOnceItsStateIsNone) {
  BuildRow("A CM\n");
  CandyObj& a = Piece(0, 0);
  a.state = CandyState::ShakeRemove;
  a.CCShake();
  EXPECT_TRUE(a.onShaking);
  Piece(0, 1).CCShake();
  EXPECT_FALSE(Piece(0, 1).onShaking);
  Frames(12);
  EXPECT_EQ(SoundCount("skill_shake"), 1);  // the sound guard lets one through in 0.3 s
  EXPECT_NE(Sprite(a).localPosition(), Vec3{});
  a.CCShake();  // already shaking: no second shake
  EXPECT_EQ(engine::CountTweens(Sprite(a)), 1u);
  a.state = CandyState::None;
  Frames(6);
  EXPECT_EQ(Sprite(a).localPosition(), Vec3{});
  EXPECT_EQ(engine::CountTweens(Sprite(a)), 0u);
  const int after = SoundCount("skill_shake");
  // Half a second is longer than the 0.3 s sound guard, so a shake still running would get another
  // sound through.
  Frames(30);
  EXPECT_EQ(SoundCount("skill_shake"), after);
}

// Row numbers grow upwards, so a partner in row 0 pulls the sprite down. The nudge is 0.2 at 0.2 s
// and over by 0.8 s.
TEST_F(PieceAnimTest, AHintMoveNudgesTowardsThePartnerAndEndsAtOrderSix) {
  BuildRow("A B C\nD E F\nA B C\n");
  struct Case {
    int r, c;
    Vec3 d;
  };
  const Case cases[] = {{1, 0, {-0.2f, 0, 0}}, {1, 2, {0.2f, 0, 0}}, {0, 1, {0, -0.2f, 0}}, {2, 1, {0, 0.2f, 0}}};
  for (const Case& c : cases) {
    CandyObj& p = Piece(1, 1);
    p.ShowTipMove(&Piece(c.r, c.c), 12);
    EXPECT_EQ(p.candySprite->sortingOrder, 12);
    Frames(12);
    const Vec3 at = Sprite(p).localPosition();
    EXPECT_NEAR(at.x, c.d.x, 1e-3f) << c.r << "," << c.c;
    EXPECT_NEAR(at.y, c.d.y, 1e-3f) << c.r << "," << c.c;
    Frames(36);
    EXPECT_EQ(Sprite(p).localPosition(), Vec3{});
    // The end sets 6 outright; the order passed in does not last.
    EXPECT_EQ(p.candySprite->sortingOrder, 6);
  }
}

// The pulse takes z to 0 and leaves it there, so afterwards the scale is (1, 1, 0) and no longer
// equals Vec3::One().
TEST_F(PieceAnimTest, AHintPulseShowsTheGlowUntilItEnds) {
  BuildRow("A\n");
  CandyObj& p = Piece(0, 0);
  p.ShowTip();
  EXPECT_TRUE(p.tipFX->activeSelf());
  Frames(12);
  EXPECT_NEAR(Sprite(p).localScale().x, 1.2f, 1e-3f);
  EXPECT_FLOAT_EQ(Sprite(p).localScale().z, 0);
  Frames(36);
  EXPECT_FALSE(p.tipFX->activeSelf());
  EXPECT_EQ(Sprite(p).localScale(), (Vec3{1, 1, 0}));
}

// SkillV pushes the left and right neighbours and SkillH those above and below, each 0.15 away
// from the line. A push takes 0.25 s out and 0.25 s back, so each 15 frames end at a turning
// point.
TEST_F(PieceAnimTest, ALinesRemovalPushesItsIdleNeighboursAcrossTheLine) {
  BuildRow("A B C\nD E F\nA B C\n");
  CandyObj& mid = Piece(1, 1);
  Piece(1, 2).state = CandyState::WaitRemove;  // busy: not pushed
  mid.removeBySkil = SkillType::SkillV;
  mid.PlayRemoveBySkillAnim();
  Frames(15);
  EXPECT_NEAR(Sprite(Piece(1, 0)).localPosition().x, -0.15f, 1e-4f);
  EXPECT_EQ(Sprite(Piece(1, 2)).localPosition(), Vec3{});
  EXPECT_EQ(Sprite(Piece(2, 1)).localPosition(), Vec3{});
  mid.removeBySkil = SkillType::SkillH;
  mid.PlayRemoveBySkillAnim();
  Frames(15);
  EXPECT_NEAR(Sprite(Piece(2, 1)).localPosition().y, 0.15f, 1e-4f);
  EXPECT_NEAR(Sprite(Piece(0, 1)).localPosition().y, -0.15f, 1e-4f);
  EXPECT_NEAR(Sprite(Piece(1, 0)).localPosition().x, 0, 1e-4f);  // back after its second 0.25 s
}

// Parking must cancel everything the use had pending: its move, its delayed glow check and its
// timed return. The same object is taken out again at once, where a leftover step would act on the
// new piece.
TEST_F(PieceAnimTest, StepsOfAParkedOrReusedPieceDoNothing) {
  BuildRow("A B\n");
  CandyObj& a = Piece(0, 0);
  // A swap move whose piece is parked half-way: the move stops and its end step never runs.
  a.Spawn(Piece(0, 1).transform().position(), true);
  Frames(3);
  GameScene::DestroyCandyObject(a, 0);
  const Vec3 parkedAt = a.transform().position();
  Frames(10);
  EXPECT_EQ(a.transform().position(), parkedAt);
  // Still Move, with the collider off, because only the end step would have reset them.
  EXPECT_EQ(a.moveState, CandyMoveState::Move);
  EXPECT_FALSE(a.GetComponent<engine::Collider2D>()->enabled());
  Candy& again = CandyManage::Instance().CandyInstantiate(0, 0, "G", true, true);
  // Without the same object the later checks would pass and prove nothing.
  ASSERT_EQ(&again, &a);  // the pool hands the same object out again

  // A special birth's 0.34 s check, and a timed return, of the use that ended.
  a.ChangeToSkilAnim();
  GameScene::DestroyCandyObject(a, 0.3f);
  Frames(2);
  GameScene::DestroyCandyObject(a, 0);
  Candy& third = CandyManage::Instance().CandyInstantiate(0, 0, "G", true, true);
  ASSERT_EQ(&third, &a);
  const int parked = Parked();
  // Outlasts both leftovers, due 0.34 s and 0.3 s after they were set. A leaked return would raise
  // the parked count and empty the cell; a leaked check would add the glow, as the new piece is
  // again a G.
  Frames(30);
  EXPECT_FALSE(HasChild(a.fxParent, "Caiqiu_generate"));
  EXPECT_EQ(Parked(), parked);
  EXPECT_EQ(board().GetCandy(0, 0), &a);
}

// 0.1 s is 6 frames, so the light is read at 5 and 7. It starts off, so Show is what turns it on.
TEST_F(PieceAnimTest, APortalMarkerLightsForOneTenthOfASecond) {
  engine::GameObject& marker = eng().CreateObject("marker");
  engine::GameObject& light = eng().CreateObject("light", &marker.transform());
  light.SetActive(false);
  auto& portal = marker.AddComponent<ChuanSongMen>();
  portal.light = &light;
  portal.Show();
  EXPECT_TRUE(light.activeSelf());
  Frames(5);
  EXPECT_TRUE(light.activeSelf());
  Frames(2);
  EXPECT_FALSE(light.activeSelf());
}

}  // namespace
