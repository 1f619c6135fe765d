// The board frame: the underframe picture composed from the tile (transparent on holes) that floors and masks
// the board, and the border pieces laid by the pattern of each cell's neighbours.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/Render.h"
#include "game/board/GameManage.h"
#include "game/board_rules/Floor.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

// Builds small boards and checks what the frame code left in the scene: the sprites under
// CornerObjParent, and the composed picture shared by the floor renderer and the mask. Pieces
// reads the active border children into Piece records, Count groups them by kind, and Named finds
// the floor and mask objects. Expected distances come from a cell of 0.76 units, drawn as 76
// pixels at 100 pixels per unit.
struct Piece {
  std::string kind;  // the sprite's name without its direction: line, interior, outside
  engine::Vec3 at;
};

class FrameTest : public testsupport::ScriptedBoardFixture {
 protected:
  std::vector<Piece> Pieces() {
    std::vector<Piece> out;
    for (auto* child : board().CornerObjParent->transform().children()) {
      if (!child->gameObject().activeSelf()) continue;
      auto* renderer = child->gameObject().GetComponent<engine::SpriteRenderer>();
      if (!renderer || !renderer->sprite) continue;
      const std::string& name = renderer->sprite->name;
      // The name is cut at its last underscore, so the kind keeps any earlier ones; a name with
      // none is kept whole.
      out.push_back({name.substr(0, name.rfind('_')), child->localPosition()});
    }
    return out;
  }
  // A kind that was not laid has no entry, so comparing the whole map also fails on an unexpected
  // kind.
  std::map<std::string, int> Count() {
    std::map<std::string, int> n;
    for (const Piece& p : Pieces()) ++n[p.kind];
    return n;
  }
  engine::GameObject* Named(const engine::Handle<engine::GameObject>& parent, const std::string& name) {
    for (auto* child : parent->transform().children())
      if (child->gameObject().name() == name) return &child->gameObject();
    return nullptr;
  }
};

TEST_F(FrameTest, AFullBoardGetsFourOuterCornersAndTwoEdgesASideCell) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{2, 2}, Size{4, 3}, Size{3, 5}}) {
    BoardLayout layout;
    std::string row;
    for (int c = 0; c < s.w; ++c) row += c ? " A" : "A";
    for (int r = 0; r < s.h; ++r) layout.obj += row + "\n";
    Build(layout);
    // Two lines for each cell side on the perimeter, less two at each corner: 4 x 3 gives 2 * 14 -
    // 8 = 20 lines.
    EXPECT_EQ(Count(), (std::map<std::string, int>{{"line", 4 * (s.w - 1) + 4 * (s.h - 1)}, {"outside", 4}}))
        << s.w << " x " << s.h;
    board().ExitGame();
    // Count reads every active child of this parent, so borders left from one size would be added
    // to the next; the frame run afterwards lets the destruction finish before the next Build.
    engine::GameObject& parent = *board().CornerObjParent;
    eng().DestroyChildren(parent);
    Frame();
  }
}

TEST_F(FrameTest, AnInnerHoleAddsFourInnerCornersAtItsCornersAndATransparentBlock) {
  BoardLayout layout;
  layout.obj =
      "A B C\n"
      "B . A\n"
      "C A B\n";
  layout.floor =
      "N N N\n"
      "N X N\n"
      "N N N\n";
  Build(layout);
  // The hole's diagonal neighbours, whose only void neighbour is the hole, add nothing.
  EXPECT_EQ(Count(), (std::map<std::string, int>{{"interior", 4}, {"line", 16}, {"outside", 4}}));
  const engine::Vec3 hole = GameManage::GetPositionByRowCol(1, 1);
  std::vector<std::pair<float, float>> inner;
  for (const Piece& p : Pieces())
    if (p.kind == "interior") inner.emplace_back(p.at.x - hole.x, p.at.y - hole.y);
  std::sort(inner.begin(), inner.end());
  const std::vector<std::pair<float, float>> corners{
      {-0.38f, -0.38f}, {-0.38f, 0.38f}, {0.38f, -0.38f}, {0.38f, 0.38f}};
  ASSERT_EQ(inner.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(inner[i].first, corners[i].first, 1e-5);
    EXPECT_NEAR(inner[i].second, corners[i].second, 1e-5);
  }

  engine::GameObject* floor = Named(board().FloorObjParent, "CreateFloor");
  engine::GameObject* mask = Named(board().MaskObjParent, "CreateMask");
  ASSERT_NE(floor, nullptr);
  ASSERT_NE(mask, nullptr);
  const auto& picture = floor->GetComponent<engine::SpriteRenderer>()->sprite;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(mask->GetComponent<engine::SpriteMask>()->sprite, picture) << "one picture, used twice";
  const engine::Texture& tex = *picture->texture;
  ASSERT_EQ(tex.width, 3 * 76);
  ASSERT_EQ(tex.height, 3 * 76);
  EXPECT_GT(tex.version, 0) << "applied";
  // The hole's block spans pixels 76 to 151 both ways: its first, an inner and its last pixel are
  // read.
  for (int x : {76, 113, 151})
    for (int y : {76, 113, 151}) EXPECT_EQ(tex.GetPixel(x, y), engine::Color::Clear()) << x << ", " << y;
  // Elsewhere the underframe tile's own pixels, block by block.
  auto tile = eng().assets().LoadTexture("GameScene/GameObj/Element/Cell/game_underframe_1");
  ASSERT_TRUE(tile && tile->readable);
  // Pixels 75 and 152 lie just outside the hole; the remainder by 76 maps each pixel back into the
  // tile, so 152 reads tile pixel 0.
  for (auto [x, y] : {std::pair{75, 100}, std::pair{152, 100}, std::pair{100, 75}, std::pair{100, 152}, std::pair{0, 0},
                      std::pair{227, 227}}) {
    EXPECT_EQ(tex.GetPixel(x, y), tile->GetPixel(x % 76, y % 76)) << x << ", " << y;
    // Opacity is checked on its own because a transparent tile would pass the comparison above.
    EXPECT_EQ(tex.GetPixel(x, y).a, 1.0f) << x << ", " << y;
  }
}

TEST_F(FrameTest, BothBoardObjectsStandOnTheLowerEdgeOfRowZero) {
  BoardLayout layout;
  layout.obj =
      "A B C D\n"
      "B C D A\n";
  Build(layout);
  const engine::Vec3 first = GameManage::GetPositionByRowCol(0, 0);
  for (auto [parent, name] :
       {std::pair{board().FloorObjParent, "CreateFloor"}, std::pair{board().MaskObjParent, "CreateMask"}}) {
    engine::GameObject* obj = Named(parent, name);
    ASSERT_NE(obj, nullptr) << name;
    EXPECT_TRUE(obj->activeSelf()) << name;
    const engine::Vec3 at = obj->transform().localPosition();
    EXPECT_FLOAT_EQ(at.x, 0) << name;
    EXPECT_NEAR(at.y, first.y - 0.38f, 1e-5) << name;
  }
  const auto& picture = Named(board().FloorObjParent, "CreateFloor")->GetComponent<engine::SpriteRenderer>()->sprite;
  // With the pivot at the bottom centre, standing on row 0's lower edge makes the picture rise
  // over the rows.
  EXPECT_EQ(picture->pivot, (engine::Vec2{0.5f, 0}));
  EXPECT_FLOAT_EQ(picture->pixelsPerUnit, 100);
  EXPECT_EQ(picture->texture->width, 4 * 76);
  EXPECT_EQ(picture->texture->height, 2 * 76);
  // The column comes first.
  EXPECT_FALSE(FloorManage::CheckSubNull(3, 1));
  // (3, 1) is on this board of four columns and two rows, but (1, 3) asks for row 3, which lies
  // above it.
  EXPECT_TRUE(FloorManage::CheckSubNull(1, 3));
  EXPECT_TRUE(FloorManage::CheckSubNull(-1, 0));
}

}  // namespace
