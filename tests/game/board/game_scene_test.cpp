// What the board asks of the level scene's controller: its instance, returning pieces to their pool, and
// counting a type-4 target piece that has come to rest below the collection row.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/level/GameScene.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

// Drives the level scene's controller through the calls the board makes to it. Piece fetches a
// board piece, Parked counts those back in the pool, and the last test calls MoveEnd by hand in
// place of a finished fall, then reads the scene's counters, the board's request flag and the
// effect layer. The counters live in the scene and not in the piece, so target and counts are set
// again before each landing.
class GameSceneTest : public testsupport::ScriptedBoardFixture {
 protected:
  // A cell that is empty or holds another class of piece throws, which ends the test instead of
  // dereferencing null.
  CandyObj& Piece(int r, int c) {
    auto* p = dynamic_cast<CandyObj*>(board().GetCandy(r, c));
    if (!p) throw std::logic_error("no piece");
    return *p;
  }
  int Parked() { return GameObjectManager::ParkedCount("CandyObj"); }
};

TEST_F(GameSceneTest, TheControllerExistsOnlyWithTheLevelScene) {
  GameScene* scene = GameScene::Instance();
  ASSERT_TRUE(scene);
  EXPECT_TRUE(scene->TargetMoveParent);
  eng().LoadSceneImmediate("LevelScene");
  EXPECT_EQ(GameScene::Instance(), nullptr);
  eng().LoadSceneImmediate("GameScene");
  EXPECT_TRUE(GameScene::Instance());
}

TEST_F(GameSceneTest, APieceGoesBackToItsPoolAtOnceOrAfterItsTime) {
  BoardLayout layout;
  layout.obj = "A B\n";
  Build(layout);
  GameScene::DestroyCandyObject(Piece(0, 0), 0);
  EXPECT_EQ(Parked(), 1);
  GameScene::DestroyCandyObject(Piece(0, 1), 0.5f);
  // 29 frames at 60 a second are 0.48 s, still short of 0.5 s; two more make 0.52 s.
  Frames(29);
  EXPECT_EQ(Parked(), 1);
  Frames(2);
  EXPECT_EQ(Parked(), 2);
}

TEST_F(GameSceneTest, ATypeFourTargetPieceAtRestBelowTheCollectionRowIsCountedAndRemoved) {
  struct Case {
    const char* what;
    int levelType;
    const char* key;
    int row;
    bool shaking;
    bool counted;
  };
  // The first case is counted; each of the others changes a single condition of it and must stay
  // uncounted.
  const Case cases[] = {
      {"target below the row", 4, "H", 0, false, true},
      {"target on the row", 4, "H", 1, false, false},
      {"other key", 4, "A", 0, false, false},
      {"other level type", 5, "H", 0, false, false},
      {"target landing while shaking", 4, "H", 0, true, false},
  };
  for (const Case& c : cases) {
    BoardLayout layout;
    layout.obj = "A H\nH A\n";
    layout.levelType = c.levelType;
    layout.target = {"H", 3};
    layout.downCollectIndex = 1;
    Build(layout);
    GameScene& scene = *GameScene::Instance();
    scene.target = {"H", 3};
    scene.iTargetNum = scene.iTargetMoveNum = 0;
    board().bCheckCreateTarget = false;
    // The text's last line is row 0, so H stands at (0, 0) and (1, 1) and A at (0, 1): a row 0
    // case picks its column by key.
    CandyObj& piece = Piece(c.row, c.row == 0 ? (std::string(c.key) == "H" ? 0 : 1) : 1);
    ASSERT_EQ(piece.key, c.key) << c.what;
    piece.onShaking = c.shaking;
    engine::GameObject& fxParent = *EffectManage::Instance()->FxParent();
    // Effects of an earlier case may still be children here, so those present before the landing
    // are set aside.
    std::vector<engine::Transform*> before = fxParent.transform().children();
    piece.MoveEnd(1);
    EXPECT_EQ(scene.iTargetNum, c.counted ? 1 : 0) << c.what;
    EXPECT_EQ(scene.iTargetMoveNum, c.counted ? 1 : 0) << c.what;
    EXPECT_EQ(board().bCheckCreateTarget, c.counted) << c.what;
    // A counted piece is marked and its removal has begun (it leaves after 0.5 s).
    EXPECT_EQ(piece.state, c.counted ? CandyState::Remove : CandyState::None) << c.what;
    // A new effect of that name on the collection row, in the piece's column.
    auto named = [&](std::string_view name) {
      for (engine::Transform* t : fxParent.transform().children())
        if (t->gameObject().name() == name && std::find(before.begin(), before.end(), t) == before.end())
          return t->localPosition() == GameManage::GetPositionByRowCol(0, piece.col);
      return false;
    };
    EXPECT_EQ(named("jam_lianyi"), c.counted) << c.what;
    if (c.counted) {
      Frames(2);
      EXPECT_EQ(piece.candySprite->transform().localScale().x, 0) << c.what;
      EXPECT_FALSE(named("jam_lianyi_baodian"));
      // 43 frames, about 0.72 s, have passed since the landing when the second effect is looked
      // for.
      Frames(41);
      EXPECT_TRUE(named("jam_lianyi_baodian")) << c.what;
    }
    board().ExitGame();
  }
}

}  // namespace
