// Covers, under-layers and collectables on scripted boards, driven through the layers' own calls: peels and
// removals by table key, the once-per-pass limit of hits from beside, hit sounds, the held piece freed by its
// cover, jam spread, collection of multi-cell pieces, and the level's end.

#include "game/board_rules/Layers.h"

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/ui/Graphic.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/level/GameScene.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

// Puts covers, under-layers and collectables on small boards and hits them through TopManage and
// DownManage directly, so no swap or match is needed. Results are read back as printed layers of
// keys, and also from the scene's target counters, the pool counts and the mixer's records.
// HeldPiece and JamCountingBoard replace a piece and the board to record calls. Order matters: a
// side hit locks its cover, and a repeated clip needs a pause before it is played again. The
// shipped-level test at the end uses the base fixture, without the cover table registered here.
class LayersTest : public testsupport::ScriptedBoardFixture {
 protected:
  LayersTest() { eng().assets().RegisterText("Data/GameData/GameTop", testsupport::TestGameTopTable()); }

  Top& TopAt(int r, int c) {
    Top* t = board().GetTop(r, c);
    if (!t) throw std::logic_error("no cover");
    return *t;
  }
  // An empty name means the cover has no renderer or no sprite; a missing cover throws in TopAt.
  std::string TopSprite(int r, int c) {
    engine::SpriteRenderer* s = TopAt(r, c).sprite.get();
    return s && s->sprite ? s->sprite->name : "";
  }
  // The clips played since the last call.
  std::vector<std::string> NewSounds() {
    std::vector<std::string> out;
    const auto& records = eng().System<engine::AudioMixer>().records();
    for (; soundsRead_ < records.size(); ++soundsRead_)
      if (records[soundsRead_].action == engine::AudioRecord::Action::Play)
        out.push_back(records[soundsRead_].clip.substr(records[soundsRead_].clip.rfind('/') + 1));
    return out;
  }
  GameScene& scene() {
    GameScene* s = GameScene::Instance();
    if (!s) throw std::logic_error("no level scene");
    return *s;
  }

 private:
  // Index of the first record not yet read; gtest builds a fresh fixture for each test, so it
  // starts at 0.
  size_t soundsRead_ = 0;
};

// A piece held under a cover that records what the cover asks of it.
class HeldPiece : public CandyObj {
 public:
  struct Call {
    bool delayRemove;
    int byCandyType;
    float delayTime;
    bool isAffectD;
  };
  std::vector<Call> waitRemoves;
  int refreshes = 0;
  // The base method is not called, so the piece stays in its cell and any change of state seen by
  // a test was made by the caller.
  void WaitRemove(bool delayRemove, int byCandyType, float delayTime, bool isAffectD) override {
    waitRemoves.push_back({delayRemove, byCandyType, delayTime, isAffectD});
  }
  void RefreshAnim() override { ++refreshes; }
};

// Registers a recorder in place of the piece Build put in the cell, so it must be called after
// Build. It starts locked, so that a test can see whether the cover unlocks it; candyType is 40
// for J and 0 for other keys.
HeldPiece& PutHeldPiece(GameManage& board, int r, int c, const std::string& key) {
  auto& piece = board.engine().CreateObject("held").AddComponent<HeldPiece>();
  piece.key = key;
  piece.objKey = ParseTableEnum<GameObjKey>(key);
  piece.candyType = key == "J" ? 40 : 0;
  piece.row = r;
  piece.col = c;
  piece.isLock = true;
  board.SetCandy(r, c, &piece);
  return piece;
}

// --- covers ---

TEST_F(LayersTest, ATwoLevelCoverPeelsOnceFromBesideUntilUnlockedAndGoesAfterTwoDirectHits) {
  BoardLayout layout;
  layout.obj = "A B\n";
  layout.top = "A2 A2\n";
  Build(layout);
  EXPECT_EQ(Print("top"), "A2 A2\n");

  TopManage::CheckRemoveByGround(0, 0, false);
  TopManage::CheckRemoveByGround(0, 0, false);
  EXPECT_EQ(Print("top"), "A1 A2\n") << "the second hit from beside in one pass is ignored";
  EXPECT_TRUE(TopAt(0, 0).isLock);
  // The removal pass clears the lock: the next side hit counts.
  TopAt(0, 0).isLock = false;
  TopManage::CheckRemoveByGround(0, 0, false);
  EXPECT_EQ(Print("top"), "N A2\n");

  const int parked = GameObjectManager::ParkedCount("TopObj");
  // The reference stays usable after the last hit because a cover goes back to the pool and is not
  // destroyed.
  Top& cover = TopAt(0, 1);
  cover.isLock = true;  // direct hits are not limited by the lock
  TopManage::CheckRemove(0, 1);
  EXPECT_EQ(&TopAt(0, 1), &cover) << "a peel keeps the object";
  TopManage::CheckRemove(0, 1);
  EXPECT_EQ(Print("top"), "N N\n");
  EXPECT_EQ(GameObjectManager::ParkedCount("TopObj"), parked + 1);
  EXPECT_FALSE(cover.gameObject().activeSelf());
  EXPECT_EQ(board().GetCandy(0, 1)->key, "B") << "the piece under a cover stays";
}

// Each key stands in two cells that differ in the last argument, so a result can be traced to the
// flag. B2 has a single level, which one accepted hit clears.
TEST_F(LayersTest, HitsFromBesideFollowTheGroundFlags) {
  BoardLayout layout;
  layout.obj = "A B C D\n";
  layout.top = "B2 B2 B3 B3\n";
  Build(layout);
  TopManage::CheckRemoveByGround(0, 0, true);   // a special's side hit: B2 does not take those
  TopManage::CheckRemoveByGround(0, 1, false);  // a plain side hit: it does
  TopManage::CheckRemoveByGround(0, 2, true);   // B3 takes no side hits at all
  TopManage::CheckRemoveByGround(0, 3, false);
  EXPECT_EQ(Print("top"), "B2 N B3 B3\n");
  EXPECT_FALSE(TopAt(0, 0).isLock) << "an ignored hit locks nothing";
  TopManage::CheckRemove(0, 3);
  EXPECT_EQ(Print("top"), "B2 N B3 N\n") << "a direct hit takes any cover";
  // Out of the board: nothing, and matching is allowed.
  TopManage::CheckRemove(0, 9);
  TopManage::CheckRemoveByGround(-1, 0, false);
  EXPECT_TRUE(TopManage::CheckObjMatch(0, 9));
  EXPECT_FALSE(TopManage::CheckObjMatch(0, 0)) << "a box hides its piece from matches";
}

TEST_F(LayersTest, TheHitSoundFollowsTheCoverType) {
  // type 4, 5, 7, 8, 9, 10, 11
  BoardLayout layout;
  layout.obj = "A B C D E F A\n";
  layout.top = "A1 B1 B2 B3 B4 B B5\n";
  Build(layout);
  const char* expected[] = {
      "obj_jelly",        "obstacle_woodbox", "obstacle_woodbox", "obstacle_woodbox_top", "obstacle_woodbox_top",
      "Cobwe_eliminateb", "Cobwe_eliminateb"};
  NewSounds();
  for (int c = 0; c < 7; ++c) {
    // The same clip is played once within 300 ms: one hit at a time.
    RunUntil(eng().clock().time() + 0.35);
    // Whatever played while the time ran is discarded, so that the list below holds just this
    // hit's clip.
    NewSounds();
    TopManage::CheckRemove(0, c);
    EXPECT_EQ(NewSounds(), std::vector<std::string>{expected[c]}) << "column " << c;
  }
}

// Pictures over J by level: A1 shows jelly_6, A2 jelly_5, A3 its table picture jelly_3. Two hits
// on column 2 walk from A3 to A1, so the picture must be chosen again at each peel.
TEST_F(LayersTest, JellyOverAHeldPieceShowsItsOwnPictureAgainAfterAPeel) {
  BoardLayout layout;
  layout.obj = "J J J A\n";
  layout.top = "A1 A2 A3 A1\n";
  Build(layout);
  EXPECT_EQ(TopSprite(0, 0), "jelly_6");
  EXPECT_EQ(TopSprite(0, 1), "jelly_5");
  EXPECT_EQ(TopSprite(0, 2), "jelly_3") << "thicker jelly keeps the table picture";
  EXPECT_EQ(TopSprite(0, 3), "jelly_1") << "over a plain piece";
  TopManage::CheckRemove(0, 2);
  EXPECT_EQ(TopSprite(0, 2), "jelly_5");
  TopManage::CheckRemove(0, 2);
  EXPECT_EQ(TopSprite(0, 2), "jelly_6");
}

TEST_F(LayersTest, TheLastLevelOverAHeldPieceFreesAndCountsItAndOverAPlainPieceOnlyRefreshesItsLook) {
  BoardLayout layout;
  layout.levelType = 3;
  layout.obj = "A A B\n";
  layout.top = "A2 A1 A1\n";
  Build(layout);
  HeldPiece& held = PutHeldPiece(board(), 0, 0, "J");
  HeldPiece& plain = PutHeldPiece(board(), 0, 2, "B");

  TopManage::CheckRemove(0, 0);
  EXPECT_TRUE(held.waitRemoves.empty()) << "a peel frees nothing";
  EXPECT_EQ(held.refreshes, 1);
  TopManage::CheckRemove(0, 0);
  ASSERT_EQ(held.waitRemoves.size(), 1u);
  EXPECT_FALSE(held.waitRemoves[0].delayRemove);
  EXPECT_EQ(held.waitRemoves[0].byCandyType, 40);
  EXPECT_FLOAT_EQ(held.waitRemoves[0].delayTime, 0.01f);
  EXPECT_FALSE(held.waitRemoves[0].isAffectD);
  EXPECT_EQ(held.state, CandyState::WaitRemove);
  EXPECT_FALSE(held.isLock);
  EXPECT_EQ(held.refreshes, 2);
  // Counted in the same call that frees the piece, as the recorder runs no removal that could
  // count it later.
  EXPECT_EQ(scene().iTargetMoveNum, 1);

  TopManage::CheckRemove(0, 2);
  EXPECT_TRUE(plain.waitRemoves.empty());
  EXPECT_EQ(plain.state, CandyState::None);
  EXPECT_TRUE(plain.isLock) << "a plain piece is left as it is";
  EXPECT_EQ(plain.refreshes, 1);
  EXPECT_EQ(scene().iTargetMoveNum, 1);
}

// --- under-layers ---

TEST_F(LayersTest, IcePeelsToItsNextKeyAndItsLastLevelIsDestroyedNotPooled) {
  BoardLayout layout;
  layout.obj = "A B C\n";
  layout.down = "ICE2 D N\n";
  Build(layout);
  Frame();  // the scene's first frame starts its music
  Down* ice = board().GetDown(0, 0);
  ASSERT_NE(ice, nullptr);
  NewSounds();
  DownManage::CheckRemove(0, 0);
  EXPECT_EQ(board().GetDown(0, 0), ice);
  EXPECT_EQ(Print("down"), "ICE1 D N\n");
  EXPECT_EQ(NewSounds(), std::vector<std::string>{"ice_1"});
  // A handle tests false once its object is destroyed, which the raw pointer ice could not show.
  engine::Handle<engine::GameObject> iceObj(&ice->gameObject());
  const int parked = GameObjectManager::ParkedCount("DownObj");
  // The first ice_1 was just played; the same clip within 300 ms would be dropped and leave the
  // list empty.
  RunUntil(eng().clock().time() + 0.35);
  DownManage::CheckRemove(0, 0);
  EXPECT_EQ(NewSounds(), std::vector<std::string>{"ice_1"});
  // Destruction takes effect with the frame, so the handle is tested after it.
  Frame();
  EXPECT_FALSE(iceObj) << "destroyed";
  EXPECT_EQ(GameObjectManager::ParkedCount("DownObj"), parked);
  // Jam is not hit by the removal above it.
  DownManage::CheckRemove(0, 1);
  DownManage::CheckRemove(0, 2);
  EXPECT_EQ(Print("down"), "N D N\n");
  EXPECT_TRUE(NewSounds().empty());
}

// Counts the board's requests to refresh its target; the base method does not run. It has to be
// installed with UseBoard before Build, which places the layers on the board then in use.
class JamCountingBoard : public GameManage {
 public:
  int refreshes = 0;
  void RefreshTarget1() override { ++refreshes; }
};

TEST_F(LayersTest, JamSpreadsOnlyOntoCellsWithoutAnUnderLayer) {
  JamCountingBoard& counting = UseBoard<JamCountingBoard>();
  BoardLayout layout;
  layout.obj = "A B C\n";
  layout.down = "ICE1 N D\n";
  Build(layout);
  DownManage& downs = DownManage::Instance();
  // Column 0 has ice, column 2 already has jam and column 5 lies off the board: three refusals and
  // no refresh.
  downs.AffectD(0, 0);
  downs.AffectD(0, 2);
  downs.AffectD(0, 5);
  EXPECT_EQ(counting.refreshes, 0);
  downs.AffectD(0, 1);
  EXPECT_EQ(Print("down"), "ICE1 D D\n");
  EXPECT_EQ(counting.refreshes, 1);
  Down* jam = board().GetDown(0, 1);
  ASSERT_NE(jam, nullptr);
  EXPECT_TRUE(jam->isAffectByObj());
  EXPECT_FALSE(board().GetDown(0, 0)->isAffectByObj());
}

// --- collectables ---

TEST_F(LayersTest, AFourCellPieceIsCollectedOnceInTheCallThatRemovesItsLastUnderLayer) {
  // I4 covers the 2 x 2 block right and down from its key's cell (1, 0). Five hits are needed for
  // its four cells because (0, 0) carries two levels of ice, so the fourth hit leaves the piece in
  // place.
  BoardLayout layout;
  layout.levelType = 2;
  layout.obj =
      "A B C\n"
      "C D A\n";
  layout.collect =
      "I4 N N\n"
      "N N N\n";
  layout.down =
      "ICE1 ICE1 N\n"
      "ICE2 ICE1 N\n";
  Build(layout);
  Collect* piece = board().GetCollect(1, 0);
  ASSERT_NE(piece, nullptr);
  // Position and picture are copied now because the piece leaves the board in the last hit's call.
  const engine::Vec3 at = piece->transform().localPosition();
  const auto picture = piece->sprite->sprite;
  DownManage::CheckRemove(1, 0);
  DownManage::CheckRemove(1, 1);
  DownManage::CheckRemove(0, 1);
  DownManage::CheckRemove(0, 0);  // ICE2 -> ICE1
  EXPECT_EQ(Print("collect"), "I4 N N\nN N N\n");
  EXPECT_EQ(scene().iTargetMoveNum, 0);
  DownManage::CheckRemove(0, 0);
  EXPECT_EQ(Print("collect"), "N N N\nN N N\n");
  EXPECT_EQ(scene().iTargetMoveNum, 1);
  // The flight starts where the piece lay on the board, with its picture.
  std::vector<engine::Transform*> icons = scene().TargetMoveParent->transform().children();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0]->gameObject().GetComponent<engine::Image>()->sprite(), picture);
  // The icon lives in screen space, so the board position goes through the layer's transform and
  // then the main camera.
  const engine::Vec3 world = board().CollectObjParent->transform().TransformPoint(at);
  const engine::Vec3 screen = engine::Camera::Main(eng())->WorldToScreenPoint(world);
  EXPECT_NEAR(icons[0]->position().x, screen.x, 1e-3);
  EXPECT_NEAR(icons[0]->position().y, screen.y, 1e-3);
  // Later removals do not count it again.
  DownManage::Instance().AffectD(0, 2);
  RunUntil(eng().clock().time() + 0.35);
  // CheckRemove leaves jam alone, so the jam just laid is ended by a direct call.
  board().GetDown(0, 2)->RemoveEnd();
  EXPECT_EQ(scene().iTargetMoveNum, 1);
}

TEST_F(LayersTest, PiecesFreedTogetherAreBothCollectedAndAPieceWithoutIceWaitsForTheNextRemoval) {
  BoardLayout layout;
  layout.levelType = 2;
  layout.obj =
      "A B C D\n"
      "C D A B\n";
  // I2_2 stands in column 0 over rows 1 and 0; I1 at (1, 1) and at (0, 3); I2_2 at (0, 2) reaches row -1.
  layout.collect =
      "I2_2 I1 N N\n"
      "N    N  I2_2 I1\n";
  layout.down =
      "N    ICE1 N N\n"
      "ICE1 N    N N\n";
  Build(layout);
  EXPECT_EQ(Print("collect"), Normalise(layout.collect)) << "nothing is collected at placement";
  // (1, 3) lies under no piece; if placing jam ran the collection check, the free I1 at (0, 3)
  // would go already.
  DownManage::Instance().AffectD(1, 3);
  EXPECT_EQ(Print("collect"), Normalise(layout.collect)) << "placing an under-layer is no removal";
  // A removal checks pieces all over the board, not just over its own cell: the I1 pieces at (1,
  // 1) and (0, 3) and the I2_2 at (0, 2) go together, which makes 3.
  DownManage::CheckRemove(1, 1);
  EXPECT_EQ(Print("collect"), "I2_2 N N N\nN N N N\n")
      << "the free I1 and the I2_2 whose second cell lies below the board go with the ice at (1, 1)";
  EXPECT_EQ(scene().iTargetMoveNum, 3);
  // The last I2_2 covers rows 1 and 0 of column 0 and was held by the ice at (0, 0) alone.
  DownManage::CheckRemove(0, 0);
  EXPECT_EQ(Print("collect"), "N N N N\nN N N N\n");
  EXPECT_EQ(scene().iTargetMoveNum, 4);
}

TEST_F(LayersTest, APiecesShadowDrawsUnderItAndBothAreCentredOnTheBlock) {
  BoardLayout layout;
  layout.obj =
      "A B C\n"
      "C D A\n"
      "B A D\n";
  layout.collect =
      "I6_2 N N\n"
      "N    N N\n"
      "N    N N\n";
  layout.down =
      "ICE1 N N\n"
      "N    N N\n"
      "N    N N\n";
  Build(layout);
  auto* piece = dynamic_cast<CollectObj*>(board().GetCollect(2, 0));
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->checkList, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}));
  const engine::Vec3 anchor = GameManage::GetPositionByRowCol(2, 0);
  // The block's centre is half a cell right of the anchor, 0.76 / 2 = 0.38, and one whole cell
  // down.
  EXPECT_NEAR(piece->transform().localPosition().x, anchor.x + 0.38f, 1e-5);
  EXPECT_NEAR(piece->transform().localPosition().y, anchor.y - 0.76f, 1e-5);
  engine::SpriteRenderer* picture = piece->sprite.get();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->sortingOrder, 3);
  EXPECT_EQ(picture->sprite->name, "collect_2x3");
  engine::GameObject* shadow = piece->collectShadow.get();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->transform().parent(), picture->transform().parent());
  EXPECT_EQ(shadow->transform().parent()->children().front(), &shadow->transform()) << "drawn first";
  auto* shadowSprite = shadow->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(shadowSprite, nullptr);
  EXPECT_EQ(shadowSprite->sortingOrder, 2);
  EXPECT_EQ(shadowSprite->sprite->name, "collect_2x3_shadow");
  // A second orientation flown to the counter reports itself and becomes the first.
  EXPECT_EQ(piece->GetPosType(true), 0);
  EXPECT_EQ(piece->key, "I6_2") << "placed by the level";
  // The call with false changes the key as it reports, so the same call twice gives 2 and then 0;
  // with true the key is left alone.
  EXPECT_EQ(piece->GetPosType(false), 2);
  EXPECT_EQ(piece->key, "I6_1");
  EXPECT_EQ(piece->GetPosType(false), 0);
  piece->key = "I2_2";
  EXPECT_EQ(piece->GetPosType(false), 1);
  EXPECT_EQ(piece->key, "I2_1");
}

TEST_F(LayersTest, AKeyThatIsNoTableRowFailsTheBuildNamingKeyAndCell) {
  struct Case {
    const char* layer;
    const char* text;
    const char* key;
  };
  // The text's first line is the top row, so on these two-row boards A9 and I3 are named at row 1
  // and ICE7 at row 0.
  const Case cases[] = {{"top", "N A9\nN N\n", "\"A9\" at row 1, col 1"},
                        {"down", "N N\nICE7 N\n", "\"ICE7\" at row 0, col 0"},
                        {"collect", "I3 N\nN N\n", "\"I3\" at row 1, col 0"}};
  for (const Case& c : cases) {
    BoardLayout layout;
    layout.obj = "A B\nB A\n";
    (std::string(c.layer) == "top"    ? layout.top
     : std::string(c.layer) == "down" ? layout.down
                                      : layout.collect) = c.text;
    try {
      Build(layout);
      ADD_FAILURE() << c.layer << ": built";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.layer), std::string::npos) << e.what();
    }
    // Clears what the failed build left before the next case builds on the same board.
    board().ExitGame();
  }
}

TEST_F(LayersTest, AfterTheLevelCoversAndCollectablesAreParkedAndUnderLayersGone) {
  BoardLayout layout;
  layout.obj = "A B\nC D\n";
  layout.top = "A1 N\nB1 N\n";
  layout.down = "N ICE1\nN D\n";
  layout.collect = "N I1\nN N\n";
  Build(layout);
  engine::Handle<engine::GameObject> ice(&board().GetDown(1, 1)->gameObject());
  // Counts are taken after Build, which may have drawn from the pool, so the differences are this
  // board's own two covers and one collectable.
  const int tops = GameObjectManager::ParkedCount("TopObj");
  const int collects = GameObjectManager::ParkedCount("CollectObj");
  board().ExitGame();
  Frame();
  EXPECT_EQ(GameObjectManager::ParkedCount("TopObj"), tops + 2);
  EXPECT_EQ(GameObjectManager::ParkedCount("CollectObj"), collects + 1);
  EXPECT_FALSE(ice);
  // A parked piece's shadow is hidden with it, and a reused piece shows it again.
  Build(layout);
  auto* piece = dynamic_cast<CollectObj*>(board().GetCollect(1, 1));
  ASSERT_NE(piece, nullptr);
  ASSERT_NE(piece->collectShadow.get(), nullptr);
  EXPECT_TRUE(piece->collectShadow->activeSelf());
  EXPECT_EQ(Print("top"), "A1 N\nB1 N\n");
}

// The shipped levels with the shipped tables: every layer code is placed where the file puts it.
class ShippedLayersTest : public testsupport::ScriptedBoardFixture {};

TEST_F(ShippedLayersTest, EveryShippedLevelPlacesItsLayersAsItsFileGivesThem) {
  int placed = 0;
  for (int level = 1; level <= 60; ++level) {
    board().InitGame(level, 0, false);
    const LevelManage& data = LevelManage::Instance();
    const DataManage& size = DataManage::Instance();
    for (int r = 0; r < size.GribHeight; ++r) {
      for (int c = 0; c < size.GribWidth; ++c) {
        // Field 0 of a cell's code is the key; N stands for an empty cell, as it does for a
        // missing layer below.
        const auto code = [&](const LevelManage::CodeGrid& g) {
          return LevelManage::Field(g[static_cast<size_t>(r)][static_cast<size_t>(c)], 0);
        };
        Top* top = board().GetTop(r, c);
        Down* down = board().GetDown(r, c);
        Collect* collect = board().GetCollect(r, c);
        EXPECT_EQ(top ? top->key : "N", code(data.top)) << "level " << level << " (" << r << ", " << c << ")";
        EXPECT_EQ(down ? down->key : "N", code(data.down)) << "level " << level << " (" << r << ", " << c << ")";
        // A piece larger than one cell is registered at its anchor alone, as the file writes it,
        // so its other cells read N on both sides.
        EXPECT_EQ(collect ? collect->key : "N", code(data.collect))
            << "level " << level << " (" << r << ", " << c << ")";
        placed += (top != nullptr) + (down != nullptr) + (collect != nullptr);
      }
    }
    board().ExitGame();
  }
  // Guards against empty grids, on which every comparison above would hold with nothing placed.
  EXPECT_GT(placed, 200) << "the shipped levels carry layers";
}

}  // namespace
