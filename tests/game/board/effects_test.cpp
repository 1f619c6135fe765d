// Board effects: which effect each event shows, how long it stays, the push-out rings, the manager's
// hand-over between scenes, the camera shake, and the colour-bomb and hairball lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "game/board/CandyManage.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/Layers.h"
#include "game/board_rules/LineAnim.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/tables/DataManage.h"
#include "game/level/GameScene.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using engine::Vec3;
using testsupport::BoardLayout;

// Each test starts an effect directly and compares the children of a parent before and after,
// which shows what was added and in which order. It then steps frames of 1/60 s to see when the
// effect goes: pooled effects raise a parked count, destroyed ones empty their Handle. The
// push-out tests need a board with room for several rings, and read the tweens and positions of
// the pieces' pictures. LineTest adds helpers that fire a line between two transforms, mostly bare
// points, so that its shape can be tested without pieces.
const char* const kNineByNine =
    ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n"
    ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n";

class EffectsTest : public testsupport::ScriptedBoardFixture {
 protected:
  EffectManage& fx() { return *EffectManage::Instance(); }
  // Effects need the CandyObj view, so an empty cell or another kind of piece throws here.
  CandyObj& Piece(int r, int c) {
    auto* p = dynamic_cast<CandyObj*>(board().GetCandy(r, c));
    if (!p) throw std::logic_error("no piece");
    return *p;
  }
  void BuildRow(const std::string& obj) {
    BoardLayout layout;
    layout.obj = obj;
    Build(layout);
  }
  // An object marked for destruction stays a child until it really goes, so it is left out;
  // otherwise an effect that has ended would still be counted.
  static std::vector<engine::GameObject*> Children(engine::GameObject& parent) {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : parent.transform().children())
      if (!t->gameObject().IsDestroyPending()) out.push_back(&t->gameObject());
    return out;
  }
  // The objects that `play` puts under parent (default: the effect parent), by name.
  template <class F>
  std::vector<engine::GameObject*> Added(F&& play, engine::GameObject* parent = nullptr) {
    engine::GameObject& p = parent ? *parent : *fx().FxParent();
    // The snapshot is taken before play runs. An object that comes back from the pool counts as
    // added, since it is not under this parent while parked.
    const auto before = Children(p);
    play();
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* o : Children(p))
      if (std::find(before.begin(), before.end(), o) == before.end()) out.push_back(o);
    return out;
  }
  template <class F>
  std::vector<std::string> AddedNames(F&& play, engine::GameObject* parent = nullptr) {
    std::vector<std::string> names;
    for (engine::GameObject* o : Added(play, parent)) names.push_back(o->name());
    return names;
  }
  static engine::Transform& Sprite(CandyObj& p) { return p.candySprite->transform(); }
  // Counts over the whole record of the mixer, so an expected 1 also means that nothing earlier in
  // the test played the clip.
  int SoundCount(const std::string& clip) {
    int n = 0;
    for (const auto& r : eng().System<engine::AudioMixer>().records())
      if (r.action == engine::AudioRecord::Action::Play && r.clip == "Audio/" + clip) ++n;
    return n;
  }
  using Names = std::vector<std::string>;
};

TEST_F(EffectsTest, ARemovalShowsTheEffectOfThePiecesKind) {
  BuildRow("A\n");
  CandyObj& p = Piece(0, 0);
  struct Case {
    int candyType;
    bool isRemove;
    Names effects;
    const char* clip;
  };
  // An empty clip name means that the clip is not checked. The same type can depend on isRemove:
  // 55 shows nothing when it is false and the potting effect when it is true.
  const Case cases[] = {
      {6, true, {"Caiqiu_end"}, ""},
      {15, true, {}, ""},
      {55, false, {}, ""},
      {55, true, {"fx_potting_remove"}, "03_remove"},
      {58, true, {"fx_potting_02_remove"}, "05_remove"},
      {21, false, {"cake_Remove_01"}, ""},
      {24, false, {"cake_Remove_04"}, ""},
      {32, false, {"fx_remove_cookie02"}, ""},
      {9, false, {"bear_remove"}, ""},
  };
  for (const Case& c : cases) {
    // The type is written over on a single piece, so no board with these kinds is needed. The
    // effects of earlier cases may still be playing, but Added leaves them out.
    p.candyType = c.candyType;
    const auto added = Added([&] { p.PlayRemoveEff(c.isRemove); });
    Names names;
    for (auto* o : added) names.push_back(o->name());
    EXPECT_EQ(names, c.effects) << c.candyType << (c.isRemove ? " removed" : "");
    // The emptiness test keeps a missing effect a plain failure of the name check instead of an
    // access past the end of the vector.
    if (*c.clip && !added.empty()) {
      EXPECT_EQ(added[0]->GetComponent<engine::SkeletonAnimator>()->currentClipName(), c.clip);
    }
  }
  p.candyType = 6;
  p.skillCompoundMove = true;  // a fly-in copy carries the look: the piece shows nothing
  EXPECT_TRUE(AddedNames([&] { p.PlayRemoveEff(true); }).empty());
}

TEST_F(EffectsTest, AColourPiecesRemovalCarriesItsColoursTexturesAndGoesBackToThePoolAfterOneSecond) {
  BuildRow("C\n");
  CandyObj& p = Piece(0, 0);
  const auto added = Added([&] {
    p.PlayRemoveEff(true);
    p.PlayRemoveLightEff();
  });
  ASSERT_EQ(added.size(), 2u);
  // The reference stays valid after the effect ends because the object is parked, not destroyed;
  // the last check compares its address with the one that is reused.
  engine::GameObject& remove = *added[0];
  EXPECT_EQ(remove.name(), "candy_remove");
  EXPECT_EQ(remove.transform().localPosition(), GameManage::GetPositionByRowCol(0, 0));
  EXPECT_EQ(remove.transform()
                .Find("light/pic_candy")
                ->gameObject()
                .GetComponent<engine::Renderer>()
                ->material()
                .GetTexture("_Mask"),
            fx().ParticleTexture.at(2));
  EXPECT_TRUE(remove.GetComponent<engine::ParticleEffect>()->isPlaying());
  EXPECT_EQ(added[1]
                ->transform()
                .Find("candy_light")
                ->gameObject()
                .GetComponent<engine::Renderer>()
                ->material()
                .mainTexture(),
            fx().ParticleTexture2.at(2));
  // 58 frames are 0.967 s, just before the second is over; four more make 1.033 s. Stopping on
  // both sides of the limit avoids depending on the exact frame.
  Frames(58);
  EXPECT_EQ(GameObjectManager::ParkedCount("candy_remove"), 0);
  Frames(4);
  EXPECT_EQ(GameObjectManager::ParkedCount("candy_remove"), 1);
  EXPECT_EQ(GameObjectManager::ParkedCount("candy_remove_light"), 1);
  // The next removal takes the parked one.
  EXPECT_EQ(Added([&] { p.PlayRemoveEff(true); }), std::vector<engine::GameObject*>{&remove});
}

TEST_F(EffectsTest, AFishBoxHidesItsPieceUntilItsClipEndsUnlessItIsTheLastHit) {
  BuildRow("A B\n");
  CandyObj& box = Piece(0, 0);
  CandyObj& last = Piece(0, 1);
  const auto fish =
      Added([&] { fx().PlayFishRemove(box, "fx_pangxiao_fish01_wuyu", true, false); }, box.fxParent.get());
  ASSERT_EQ(fish.size(), 1u);
  // The last argument marks the final hit. Both pictures are off while the clip plays, but this
  // one must not come back, since its piece is finished.
  fx().PlayFishRemove(last, "fx_pangxiao_fish01_wuyu", true, true);
  EXPECT_FALSE(box.candySprite->enabled());
  // The length is read from the clip itself, so a new animation does not break the test; the two
  // extra frames cover rounding.
  const double clip = fish[0]->GetComponent<engine::SkeletonAnimator>()->current()->duration();
  Frames(static_cast<int>(clip * 60) + 2);
  EXPECT_TRUE(box.candySprite->enabled());
  EXPECT_FALSE(last.candySprite->enabled());
}

TEST_F(EffectsTest, AHoneyJarStageAndTheBreadMakerShowTheirOwnEffects) {
  BuildRow("MB MFG1\n");
  EXPECT_EQ(AddedNames([&] { fx().PlayCandyRemoveMFG(Piece(0, 1), 2); }), Names{"fx_mifengguan_02"});
  CandyObj& maker = Piece(0, 0);
  auto* skeleton = maker.Anim ? maker.Anim->GetComponent<engine::SkeletonAnimator>() : nullptr;
  if (!skeleton) {
    // The test piece table gives the bread maker no animation: give it one.
    maker.Anim =
        &GameObjectManager::CreateGameObject("GameScene/GameObj/Anim/Breadmaker/breadmaker", maker.fxParent.get());
    skeleton = maker.Anim->GetComponent<engine::SkeletonAnimator>();
  }
  // The bread maker adds no object under the effect parent; the call switches the clip on the
  // skeleton the piece already has.
  EXPECT_TRUE(AddedNames([&] { fx().PlayBreadmaker(maker, "breadmaker_02"); }).empty());
  EXPECT_EQ(skeleton->currentClipName(), "breadmaker_02");
}

TEST_F(EffectsTest, AnEffectCreatedAtACellIsDestroyedAfterItsTime) {
  BuildRow("A\n");
  const auto added = Added([&] { fx().PlayJellyRemove(0, 0); });
  ASSERT_EQ(added.size(), 1u);
  engine::Handle<engine::GameObject> jelly(added[0]);
  // The effect lives 2 s: 118 frames are 1.967 s and 122 are 2.033 s. The handle turns empty
  // because this effect is destroyed and not pooled.
  Frames(118);
  EXPECT_TRUE(jelly);
  Frames(4);
  EXPECT_FALSE(jelly);
}

TEST_F(EffectsTest, AnIdOutsideAnEffectArrayLogsAndShowsNothing) {
  BuildRow("A\n");
  CandyObj& p = Piece(0, 0);
  // The id is used as an index into the texture arrays, so one without an entry has to be caught
  // before the access. The call then logs the array and the id and leaves no half-made effect.
  p.candyType = 7;  // no removal light or colour texture for it
  EXPECT_TRUE(AddedNames([&] { fx().PlayCandyRemove(p); }).empty());
  EXPECT_TRUE(Logged("ParticleTexture has no entry 7"));
  EXPECT_TRUE(AddedNames([&] { fx().PlaySkillEff_H(0, 0, 6); }).empty());
  EXPECT_TRUE(Logged("Skill_H_di has no entry 6"));
}

TEST_F(EffectsTest, UnderLayerAndCoverHitsShowTheirKindsEffect) {
  BuildRow("A\n");
  struct Case {
    int type;
    Names effects;
  };
  // Types 1 to 4 have an effect; 0 and 5 lie just outside and show nothing.
  const Case down[] = {{0, {}}, {1, {"skill_xue01"}}, {4, {"skill_xue04"}}, {5, {}}};
  for (const Case& c : down) EXPECT_EQ(AddedNames([&] { fx().PlayDownRemove(0, 0, c.type); }), c.effects) << c.type;

  // The cover is in no cell of the board; changing its key is enough to choose the effect.
  auto& top = eng().CreateObject("cover").AddComponent<Top>();
  struct TopCase {
    const char* key;
    Names effects;
  };
  const TopCase tops[] = {
      {"A3", {"jelly_remove"}}, {"B", {"net_remove"}}, {"B2", {"fx_xiangzi_lizi_2", "fx_xiangzi"}}, {"B6", {}}};
  for (const TopCase& c : tops) {
    top.key = c.key;
    EXPECT_EQ(AddedNames([&] { fx().PlayTopRemove(top); }), c.effects) << c.key;
  }
  // The box's animation object goes when its clip ends.
  top.key = "B5";
  const auto box = Added([&] { fx().PlayTopRemove(top); });
  ASSERT_EQ(box.size(), 2u);
  // The particles are added first and the box animation second, so index 1 is the one that goes
  // with its clip.
  engine::Handle<engine::GameObject> anim(box[1]);
  EXPECT_EQ(anim->GetComponent<engine::SkeletonAnimator>()->currentClipName(), "dengji_5b");
  const double length = anim->GetComponent<engine::SkeletonAnimator>()->current()->duration();
  Frames(static_cast<int>(length * 60) + 3);
  EXPECT_FALSE(anim);
}

TEST_F(EffectsTest, LineSpecialsOffTheBoardShowNothingAndOnItCarryTheirColour) {
  BuildRow("A B C\n");
  const DataManage& size = DataManage::Instance();
  // Each of these calls is one step outside: below row 0, above the last row, right of the last
  // column and left of column 0. A line special next to the edge can ask for such rows and
  // columns, so they have to be ignored quietly.
  EXPECT_TRUE(AddedNames([&] { fx().PlaySkillEff_H(-1, 0, 1); }).empty());
  EXPECT_TRUE(AddedNames([&] { fx().PlaySkillEff_H(size.GribHeight, 0, 1); }).empty());
  EXPECT_TRUE(AddedNames([&] { fx().PlaySkillEff_V(0, size.GribWidth, 1); }).empty());
  EXPECT_TRUE(AddedNames([&] { fx().PlaySkillEff_3V(0, -1, 1); }).empty());
  // Colour 2 selects both the base picture and the arrow from their arrays, so the two lists have
  // to keep the same order.
  const auto h = Added([&] { fx().PlaySkillEff_H(0, 1, 2); });
  ASSERT_EQ(h.size(), 1u);
  EXPECT_FLOAT_EQ(h[0]->transform().localRotationZ(), 0);
  EXPECT_EQ(h[0]->transform().Find("cjb")->gameObject().GetComponent<engine::SpriteRenderer>()->sprite,
            fx().Skill_H_di.at(2));
  EXPECT_EQ(
      h[0]->transform().Find("jiantou_R/huang_jiantou_R")->gameObject().GetComponent<engine::SpriteRenderer>()->sprite,
      fx().Skill_H_Arrow.at(2));
  const auto v = Added([&] { fx().PlaySkillEff_V(0, 2, 2); });
  ASSERT_EQ(v.size(), 1u);
  // The vertical line is turned by 90 degrees, while the horizontal one stays at 0.
  EXPECT_FLOAT_EQ(v[0]->transform().localRotationZ(), 90);
}

TEST_F(EffectsTest, TheSwapEffectTurnsTowardsThePartner) {
  BuildRow("A B\n");
  // Each pair is a direction and the rotation expected for it. Direction 0 is not turned, just
  // like 2.
  const std::pair<int, float> cases[] = {{1, 180}, {2, 0}, {3, 270}, {4, 90}, {0, 0}};
  for (auto [direction, angle] : cases) {
    const auto added = Added([&] { Piece(0, 0).PlaySwop(direction); });
    ASSERT_EQ(added.size(), 1u) << direction;
    EXPECT_FLOAT_EQ(added[0]->transform().localRotationZ(), angle) << direction;
    EXPECT_EQ(added[0]->transform().localPosition(), GameManage::GetPositionByRowCol(0, 0));
    Frames(61);  // back to the pool: the next direction reuses it
  }
  // Five plays leave one parked object, so each play took back the one before it. The rotation
  // therefore has to be set every time, even for 0, or the last angle would remain.
  EXPECT_EQ(GameObjectManager::ParkedCount("Candy_Swop"), 1);
}

TEST_F(EffectsTest, ASpecialsCreationGlowsInItsColourAndAColourBombsStays) {
  BuildRow("B C\n");
  // "B" is colour 1, the index expected in both texture lists below.
  CandyObj& b = Piece(0, 0);
  const auto glow = Added([&] { fx().PlayCandyCompose(b); }, b.fxParent.get());
  ASSERT_EQ(glow.size(), 1u);
  EXPECT_EQ(glow[0]
                ->transform()
                .Find("Candy_compose_circle_kuosan")
                ->gameObject()
                .GetComponent<engine::Renderer>()
                ->material()
                .mainTexture(),
            fx().pic_candy_kuosan_02.at(1));
  EXPECT_EQ(glow[0]
                ->transform()
                .Find("Candy_compose_light")
                ->gameObject()
                .GetComponent<engine::Renderer>()
                ->material()
                .mainTexture(),
            fx().Candy_Compose.at(1));
  CandyObj& c = Piece(0, 1);
  // Has to be set before the call, because PlayCandyCompose picks the effect by the special the
  // piece is turning into.
  c.changeToSkillType = SkillType::SkillC;
  const auto light = Added([&] { fx().PlayCandyCompose(c); }, c.fxParent.get());
  ASSERT_EQ(light.size(), 1u);
  EXPECT_EQ(light[0]->name(), "Caiqiu_static_light");
  engine::Handle<engine::GameObject> stays(light[0]);
  // After 5 s the colour bomb's light is still there, while the ordinary glow from the first piece
  // has gone back to the pool.
  Frames(300);
  EXPECT_TRUE(stays);
  EXPECT_EQ(GameObjectManager::ParkedCount("Candy_compose"), 1);
}

TEST_F(EffectsTest, APairBurstComesAfterItsDelayAtTheFirstPiece) {
  BuildRow("A B\n");
  CandyObj& a = Piece(0, 0);
  CandyObj& b = Piece(0, 1);
  // The line between the pieces and a light on each of them come at once; the burst waits for the
  // 0.5 s.
  const auto now = Added([&] { fx().PlayBBoom(a, b, 0.5f); });
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0]->name(), "Candy_skill_3HV_compose_line");
  EXPECT_FLOAT_EQ(now[0]->transform().localRotationZ(), 0);  // towards the right
  EXPECT_EQ(Children(*a.fxParent).size(), 1u);
  EXPECT_EQ(Children(*b.fxParent)[0]
                ->transform()
                .Find("fx_candy_compose_zi_light_01")
                ->gameObject()
                .GetComponent<engine::SpriteRenderer>()
                ->sprite,
            fx().Skill_Compose.at(1));
  // 31 frames are just over the 0.5 s delay, so the burst is the one object added in this span.
  const auto later = Added([&] { Frames(31); });
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0]->name(), "Candy_skill_3HV_compose_boom");
  EXPECT_EQ(later[0]->transform().localPosition(), GameManage::GetPositionByRowCol(0, 0));
}

TEST_F(EffectsTest, ThePushOutMovesThreeRingsOutAndBackAndHoldsTheBoard) {
  BoardLayout layout;
  layout.obj = kNineByNine;
  Build(layout);
  // One piece of each ring around (2, 2): 3, 4 and 5 (ring 5 is partly off the board).
  struct Sample {
    int r, c;
    int pushFrame;  // the ring starts at 0.25, 0.30 and 0.35 s
    int backFrame;  // and is pulled back at 0.35, 0.40 and 0.45 s
  };
  // The ring is the larger of the row and column distances from (2, 2): (5, 2) is 3 away, (6, 6)
  // is 4 and (7, 3) is 5. At 60 frames a second, 0.25 s is frame 15 and 0.35 s is frame 21; each
  // further ring comes three frames later.
  const Sample rings[] = {{5, 2, 15, 21}, {6, 6, 18, 24}, {7, 3, 21, 27}};
  CandyObj& falling = Piece(5, 4);  // on ring 3, moving when its time comes
  falling.moveState = CandyMoveState::Move;
  CandyObj& inner = Piece(3, 3);
  const double now = eng().clock().time();
  fx().PlayBoomAnim2(Piece(2, 2), 0.2f);
  // The board is held for 0.81 s from the call, the 0.2 s delay included, so nothing falls into
  // the rings while they move.
  EXPECT_NEAR(board().delayTime, now + 0.81, 1e-5);
  for (int f = 1; f <= 30; ++f) {
    Frame();
    for (const Sample& s : rings) {
      const size_t tweens = engine::CountTweens(Sprite(Piece(s.r, s.c)));
      const std::string where = std::to_string(s.r) + "," + std::to_string(s.c) + " frame " + std::to_string(f);
      // One frame before the start there is no tween, then the push runs alone, and after the
      // pull-back starts both are counted. The start frames themselves are not checked, as
      // rounding may put the change on either side.
      if (f == s.pushFrame - 1) {
        EXPECT_EQ(tweens, 0u) << where;
      } else if (f == s.pushFrame + 1 || f == s.backFrame - 1) {
        EXPECT_EQ(tweens, 1u) << where;
      } else if (f == s.backFrame + 1) {
        EXPECT_EQ(tweens, 2u) << where;
      }
    }
  }
  // Together with the loop this makes 50 frames, or 0.833 s, just past the hold.
  Frames(20);
  for (const Sample& s : rings)
    EXPECT_EQ(Sprite(Piece(s.r, s.c)).localPosition(), (Vec3{0, 0, 1})) << s.r << "," << s.c;
  // Its z is still 0, while tweened pictures end at z 1, so neither the push nor the pull-back
  // touched the moving piece.
  EXPECT_EQ(Sprite(falling).localPosition(), Vec3{});
  // Inside the rings nothing is pushed out; the pull-back covers the whole square.
  EXPECT_EQ(Sprite(inner).localPosition(), (Vec3{0, 0, 1}));
}

TEST_F(EffectsTest, EachRingPushesByItsDistanceInItsEdgesDirection) {
  BoardLayout layout;
  layout.obj = kNineByNine;
  Build(layout);
  // A piece moves along the axis on which its distance equals the ring. (6, 0) is 4 rows up but 2
  // columns to the left, so it moves 0.3 in y and not in x; (6, 6) is 4 away on both axes and
  // moves 0.3 on each.
  struct Sample {
    int r, c;
    Vec3 out;
  };
  // Around (2, 2): ring 3 (0.4), ring 4 (0.3), ring 5 (0.2), edges and corners.
  const Sample samples[] = {{5, 2, {0, 0.4f, 1}},    {5, 5, {0.4f, 0.4f, 1}}, {3, 5, {0.4f, 0, 1}},
                            {6, 6, {0.3f, 0.3f, 1}}, {6, 0, {0, 0.3f, 1}},    {0, 6, {0.3f, 0, 1}},
                            {7, 3, {0, 0.2f, 1}},    {7, 7, {0.2f, 0.2f, 1}}, {1, 7, {0.2f, 0, 1}}};
  fx().PlayBoomAnim2(Piece(2, 2), 0.2f);
  // Once its ring has started, a piece that starts moving is not pulled back: it keeps the full push.
  for (int f = 1; f <= 40; ++f) {
    Frame();
    for (const Sample& s : samples) {
      CandyObj& p = Piece(s.r, s.c);
      // The first tween on a picture tells that its ring has started. Marking the piece as moving
      // any earlier would make the push skip it too.
      if (engine::CountTweens(Sprite(p)) > 0) p.moveState = CandyMoveState::Move;
    }
  }
  for (const Sample& s : samples) {
    const Vec3 at = Sprite(Piece(s.r, s.c)).localPosition();
    EXPECT_NEAR(at.x, s.out.x, 1e-5f) << s.r << "," << s.c;
    EXPECT_NEAR(at.y, s.out.y, 1e-5f) << s.r << "," << s.c;
  }
}

TEST_F(EffectsTest, OverlappingPushesHoldTheBoardUntilTheLaterEnds) {
  BoardLayout layout;
  layout.obj = kNineByNine;
  Build(layout);
  const double start = eng().clock().time();
  fx().PlayBoomAnim2(Piece(4, 4), 0.2f);
  // Six frames are 0.1 s, so the second hold ends at 0.1 + 0.81 = 0.91 s. The holds do not add up,
  // which would give 1.62 s.
  Frames(6);
  fx().PlayBoomAnim2(Piece(4, 4), 0.2f);
  EXPECT_NEAR(board().delayTime, start + 0.1 + 0.81, 1e-5);
}

TEST_F(EffectsTest, ABounceCalledTwiceRunsTwoSetsOfTweensAndEndsAtOne) {
  engine::GameObject& icon = eng().CreateObject("icon");
  fx().PlayScale(icon.transform());
  fx().PlayScale(icon.transform());
  // One bounce is five tweens, and a second call does not stop the first. Both sets write the same
  // scale, so they have to finish on exactly one for the icon to keep its size.
  EXPECT_EQ(engine::CountTweens(icon.transform()), 10u);
  Frames(12);
  EXPECT_NEAR(icon.transform().localScale().x, 1.1f, 1e-5f);
  Frames(22);
  EXPECT_EQ(icon.transform().localScale(), Vec3::One());
}

TEST_F(EffectsTest, PoolCountsAreTheSameAfterALevelLeftWithEffectsOut) {
  // Starts three pooled effects and one move to another piece, so that objects of each kind are
  // out when the level is left.
  auto play = [&] {
    BuildRow("A B C\n");
    fx().PlayCandyRemove(Piece(0, 0));
    Piece(0, 1).PlaySwop(2);
    fx().PlayCandyCompose(Piece(0, 2));
    Piece(0, 0).MoveTo(&Piece(0, 2).transform());
  };
  auto counts = [] {
    return std::vector<int>{
        GameObjectManager::ParkedCount("candy_remove"), GameObjectManager::ParkedCount("Candy_Swop"),
        GameObjectManager::ParkedCount("Candy_compose"), GameObjectManager::ParkedCount("CandyObj")};
  };
  play();
  Frames(120);
  board().ExitGame();
  const auto before = counts();
  // Three pieces stood on the board; the fourth parked CandyObj is the one MoveTo took for its
  // flight.
  EXPECT_EQ(before, (std::vector<int>{1, 1, 1, 4}));
  play();
  Frames(3);
  board().ExitGame();  // effects still out
  // With the timers gone, no effect can return itself to the pool any more. Whatever was still
  // playing has to be recovered by leaving the level and changing the scene, or the counts would
  // come out lower than before.
  Timer::DestroyAllTimer();
  eng().LoadSceneImmediate("GameScene");
  EXPECT_EQ(counts(), before);
}

TEST_F(EffectsTest, APooledEffectOnAPieceGoesBackWithThePieceAndOutlivesItsNextUse) {
  BuildRow("A\n");
  CandyObj& p = Piece(0, 0);
  fx().PlayCandyCompose(p);
  // The glow hangs under the piece, so it is parked together with it, well before its own second
  // is over.
  GameScene::DestroyCandyObject(p, 0);
  EXPECT_EQ(GameObjectManager::ParkedCount("Candy_compose"), 1);
  ASSERT_EQ(&CandyManage::Instance().CandyInstantiate(0, 0, "B", true, true), &p);
  // 70 frames go past the time at which the glow would have returned by itself. The count stays 1,
  // so that late return neither parks it twice nor disturbs the piece in its new use.
  Frames(70);
  EXPECT_EQ(GameObjectManager::ParkedCount("Candy_compose"), 1);
}

TEST_F(EffectsTest, TheManagerOfANewSceneHandsOverAndGoes) {
  EffectManage* first = EffectManage::Instance();
  ASSERT_TRUE(first);
  engine::Handle<engine::GameObject> oldParent = first->FxParent();
  eng().LoadSceneImmediate("GameScene");
  // The new scene brings a manager of its own; one frame lets it hand over and be destroyed before
  // the count.
  Frames(1);
  EXPECT_EQ(EffectManage::Instance(), first);
  EXPECT_EQ(eng().CountObjectsOfType<EffectManage>(true), 1);
  EXPECT_FALSE(oldParent);
  // The surviving manager has to take the effect parent of the new scene, because its old one went
  // with the old scene and later effects would have no place to go.
  EXPECT_EQ(first->ParticleParent.get(), eng().Find("-FXobJ"));
}

TEST_F(EffectsTest, TheCameraShakeJittersAndPutsTheTransformBack) {
  engine::GameObject& cam = eng().CreateObject("cam");
  cam.transform().SetPosition({1, 2, -10});
  CameraTool::shake(cam.transform(), 0.3f, 1.0f);  // 0.3 s of 0.01 s steps
  bool moved = false;
  for (int f = 0; f < 20; ++f) {
    Frame();
    // The flag collects over the frames, so a single frame in which the offset happens to be zero
    // does not matter.
    moved = moved || cam.transform().position() != Vec3{1, 2, -10};
  }
  EXPECT_TRUE(moved);
  Frames(20);  // 31 steps, one a frame
  EXPECT_EQ(cam.transform().position(), (Vec3{1, 2, -10}));
  // Counted after the shake has ended; the same number five frames later shows that it leaves no
  // timer that would go on moving the transform.
  const size_t timers = Timer::m_timers().size();
  Frames(5);
  EXPECT_EQ(cam.transform().position(), (Vec3{1, 2, -10}));
  EXPECT_EQ(Timer::m_timers().size(), timers);
}

// --- lines ---

class LineTest : public EffectsTest {
 protected:
  // The line comes from the pool like in the game, so Init has to set everything that an earlier
  // use may have changed.
  LineAnim& Line(engine::Transform& from, engine::Transform& to, float time, bool mq = false) {
    engine::GameObject& obj =
        GameObjectManager::CreateGameObject(mq ? fx().moqiu_line : fx().caiqiu_line, fx().FxParent());
    LineAnim& l = *obj.GetComponent<LineAnim>();
    l.Init(from, to, time);
    return l;
  }
  // A bare object at a world position is enough, as Init takes transforms and not pieces.
  engine::Transform& Point(Vec3 at) {
    engine::GameObject& o = eng().CreateObject("point");
    o.transform().SetPosition(at);
    return o.transform();
  }
};

TEST_F(LineTest, TheWidthGrowsWithTheDistanceUpTo14AndSwellsWhileTheEndTravels) {
  BuildRow("A\n");
  LineAnim& far = Line(Point({0, 0, 0}), Point({50, 0, 0}), 0.5f);
  EXPECT_FLOAT_EQ(far.Width, 1.4f);
  EXPECT_FLOAT_EQ(far.line->startWidth, 1.4f);
  // The distance is 10 (6, 8, 10), which gives 1.3; at a distance of 50 the width stops at 1.4.
  LineAnim& near = Line(Point({0, 0, 0}), Point({6, 8, 0}), 0.5f);
  EXPECT_FLOAT_EQ(near.Width, 1.3f);
  Frame();
  // During the travel the line starts thinner than its full width and swells to it. After 21
  // frames, 0.35 s of the 0.5 s, it has already reached 1.3 and stays there.
  EXPECT_NEAR(near.line->startWidth, 0.935f, 1e-5f);
  EXPECT_NEAR(near.line->endWidth, 0.935f, 1e-5f);
  Frames(20);
  EXPECT_FLOAT_EQ(near.line->startWidth, 1.3f);  // never wider than its width
  // Two lines were fired in the same frame, yet the clip plays once.
  EXPECT_EQ(SoundCount("magic_blast"), 1);
}

TEST_F(LineTest, WithNoTravelTimeTheLineThinsFromItsFirstFrameAndGoesBelowHalf) {
  BuildRow("A\n");
  LineAnim& l = Line(Point({0, 0, 0}), Point({50, 0, 0}), 0);
  engine::Handle<engine::GameObject> obj(&l.gameObject());
  Frame();
  // One frame takes off 0.025. At that pace 37 frames leave 1.4 - 0.925 = 0.475, which is below
  // half the width of 0.7, before the object goes.
  EXPECT_NEAR(l.line->startWidth, 1.375f, 1e-5f);
  int frames = 1;
  // The handle ends the loop when the line is destroyed; the limit of 100 keeps a line that never
  // goes from hanging the test.
  while (obj && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 37, 1);
}

TEST_F(LineTest, AfterArrivalTheFarEndFollowsTheTargetAndTheNearEndTheFiringPiece) {
  BuildRow("A\n");
  engine::Transform& from = Point({0, 0, 0});
  engine::Transform& to = Point({3, 0, 0});
  LineAnim& l = Line(from, to, 0.1f);
  // The travel of 0.1 s takes six frames, so after eight the end has arrived and is tied to the
  // target.
  Frames(8);
  to.SetPosition({3, 2, 5});
  from.SetPosition({-1, 1, 0});
  Frame();
  EXPECT_EQ(l.obj->transform().position(), (Vec3{3, 2, 5}));
  // The end object takes the target's z of 5, but the drawn point stays at z 0, so the line
  // remains flat.
  EXPECT_EQ(l.line->GetPosition(1), (Vec3{3, 2, 0}));
  EXPECT_EQ(l.line->GetPosition(0), (Vec3{-1, 1, 0}));
}

TEST_F(LineTest, OnArrivalTheTargetShakesAndShowsItsHit) {
  BuildRow("A B C\n");
  CandyObj& bomb = Piece(0, 0);
  CandyObj& hit = Piece(0, 1);
  CandyObj& ball = Piece(0, 2);
  hit.state = CandyState::ShakeRemove;
  ball.state = CandyState::ShakeRemove;
  fx().PlaySkillCEff(bomb, hit, 0.1f, 0.2f);
  fx().PlaySkillMQEff(bomb, ball, 0.1f, 0.2f);
  Frames(5);
  EXPECT_TRUE(AddedNames([] {}).empty());
  // The delay of 0.1 s ends at the sixth frame; five have passed, so both lines appear within
  // these two.
  const auto lines = Added([&] { Frames(2); });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(hit.onShaking);
  // Makes 20 frames, or 0.333 s, past the arrival at 0.3 s. Each target then has exactly one hit
  // effect, and its kind follows the line that struck it.
  Frames(13);  // 0.1 + 0.2 s
  EXPECT_TRUE(hit.onShaking);
  EXPECT_TRUE(ball.onShaking);
  ASSERT_EQ(Children(*hit.fxParent).size(), 1u);
  EXPECT_EQ(Children(*hit.fxParent)[0]->name(), "caiqiu_hit");
  EXPECT_EQ(Children(*ball.fxParent)[0]->name(), "moqiu_hit");
  EXPECT_EQ(SoundCount("magic_shake"), 1);  // two at once: the sound guard lets one through
}

TEST_F(LineTest, ALineWhosePieceWasParkedOrReusedActsOnNothing) {
  BuildRow("A B\n");
  CandyObj& target = Piece(0, 1);
  Line(Piece(0, 0).transform(), target.transform(), 0.2f);
  Frames(3);
  GameScene::DestroyCandyObject(target, 0);
  Candy& again = CandyManage::Instance().CandyInstantiate(0, 1, "C", true, true);
  // The pool hands back the very same object, so comparing pointers cannot tell the line that its
  // target has changed.
  ASSERT_EQ(&again, &target);
  // The new piece gets the state in which the targets of the test above shook, so it stays still
  // because the line has let go of it and not because of its state.
  again.state = CandyState::ShakeRemove;
  // 18 frames are 0.3 s, well past the arrival at 0.2 s, so a shake, a hit effect or a sound would
  // have shown by now.
  Frames(15);
  EXPECT_FALSE(target.onShaking);
  EXPECT_TRUE(Children(*target.fxParent).empty());
  EXPECT_EQ(SoundCount("magic_shake"), 0);
}

}  // namespace
