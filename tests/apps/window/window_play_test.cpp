// A level played in a real window (run under xvfb-run with the software renderer and the dummy audio driver;
// see tests/CMakeLists.txt): SDL mouse events swap pieces, and the picture read back from the renderer shows
// the board the model holds. The last picture is kept as build/test/artefacts/window_play.png.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/window/SceneDraw.h"
#include "engine/window/Window.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/GameManage.h"
#include "tests/support/TurnLoop.h"

namespace {

using engine::Color;
using engine::Vec2;
using testsupport::BoardLayout;

// Rows top first as written (the board counts its rows from the bottom: the second row is row 2); the A at
// (2, 0) dragged right makes "B A A A"; X is a hole. The refill list is fixed, so the pieces that fall in are
// always the same.
constexpr const char* kBoard =
    "C D C D E\n"
    "A B A A F\n"
    "D C . C E\n"
    "E F E F D\n";
constexpr const char* kFloor =
    "N N N N N\n"
    "N N N N N\n"
    "N N X N N\n"
    "N N N N N\n";

bool Near(Color a, Color b, float tol = 0.03f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Describe(Color c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

class WindowPlayTest : public testsupport::TurnLoopFixture {
 protected:
  void SetUp() override {
    engine::WindowOptions o;
    o.softwareRenderer = true;
    o.fixedStep = true;
    std::string why;
    window_ = engine::Window::Open(eng(), o, &why);
    ASSERT_TRUE(window_) << why;
    window_->PumpEvents();
  }
  void TearDown() override {
    if (window_) {
      std::filesystem::create_directories("artefacts");
      window_->draw().SavePng("artefacts/window_play.png");
    }
    window_.reset();
  }

  // One frame with the window's events read first.
  void WindowFrame() {
    window_->PumpEvents();
    Frame();
  }

  // A screen point (origin bottom-left) in window coordinates.
  SDL_Point WindowPoint(Vec2 screen) {
    return {static_cast<int>(std::lround(screen.x)),
            static_cast<int>(std::lround(static_cast<float>(eng().app().screenHeight) - screen.y))};
  }
  void PushButton(Uint32 type, SDL_Point p) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window_->sdlWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
  }
  void PushMotion(SDL_Point p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_->sdlWindow());
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = p.x;
    e.motion.y = p.y;
    SDL_PushEvent(&e);
  }
  // Presses on (row, col), then moves by (dx, dy) window pixels (y down, as SDL counts), one frame each.
  void SdlDrag(int row, int col, int dx, int dy) {
    const SDL_Point start = WindowPoint(ScreenOf(row, col));
    PushButton(SDL_MOUSEBUTTONDOWN, start);
    WindowFrame();
    PushMotion({start.x + dx, start.y + dy});
    WindowFrame();
  }
  void SdlRelease(int row, int col) {
    PushButton(SDL_MOUSEBUTTONUP, WindowPoint(ScreenOf(row, col)));
    WindowFrame();
    Settle();
  }

  // A cell's centre in the world: the board places its pieces under the pieces' parent.
  engine::Vec3 CellWorld(int row, int col) {
    const engine::Vec3 local = GameManage::GetPositionByRowCol(row, col);
    return board().CandyObjParent ? board().CandyObjParent->transform().TransformPoint(local) : local;
  }
  Vec2 CellScreen(int row, int col) {
    const engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(CellWorld(row, col));
    return {s.x, s.y};
  }
  // The generated piece picture's own colour at its centre.
  Color PieceColour(int candyType) {
    auto tex = eng().assets().LoadTexture("GameScene/GameObj/Element/Candy/candy_" + std::to_string(candyType + 1));
    if (!tex || !tex->readable) return Color::Clear();
    return tex->GetPixel(tex->width / 2, tex->height / 2);
  }

  // The underframe tile's centre: an empty cell that is not a hole.
  Color TileColour() {
    auto tex = eng().assets().LoadTexture("GameScene/GameObj/Element/Cell/game_underframe_1");
    return tex && tex->readable ? tex->GetPixel(tex->width / 2, tex->height / 2) : Color::Clear();
  }

  std::unique_ptr<engine::Window> window_;
};

BoardLayout Layout() {
  BoardLayout layout;
  layout.obj = kBoard;
  layout.floor = kFloor;
  layout.moves = 10;
  layout.refill = {{"A", "B"}, {"C", "D"}, {"E"}, {"F", "A"}, {"B"}};
  return layout;
}

TEST_F(WindowPlayTest, AMouseDragOfFortyOnePixelsSwapsAndUpwardsReachesTheNextRow) {
  StartAndWait(Layout());
  // Right: (2, 0) and (2, 1) change places.
  Candy* right = board().GetCandy(2, 1);
  SdlDrag(2, 0, 41, 0);
  EXPECT_TRUE(CandyChange::Instance().isSwitch);
  EXPECT_EQ(CandyChange::Instance().ChangeCandy, right);
  SdlRelease(2, 1);
  EXPECT_EQ(board().GetCandy(2, 0), right);  // the B, moved left
  // The three A's it lined up are removed, the pieces above fall and the refill list tops the columns up.
  EXPECT_EQ(Print("obj"), Normalise("C C E F E\nB D C D F\nD C . C E\nE F E F D\n"));

  // Up on the screen (SDL's y falls) reaches row + 1; 40 px reaches nothing.
  const Vec2 start = ScreenOf(1, 1);
  Candy* above = board().GetCandy(2, 1);
  SdlDrag(1, 1, 0, -40);
  EXPECT_EQ(CandyChange::Instance().ChangeCandy, nullptr);
  PushMotion(WindowPoint({start.x, start.y + 41}));
  WindowFrame();
  EXPECT_EQ(CandyChange::Instance().ChangeCandy, above);
  SdlRelease(1, 1);
}

TEST_F(WindowPlayTest, ThePictureShowsTheModelAtEveryCellCentre) {
  StartAndWait(Layout());
  // After a swap that removes three pieces, so that moved, fallen and refilled pieces are checked too (an
  // empty cell would show the underframe).
  SdlDrag(2, 0, 41, 0);
  SdlRelease(2, 1);
  WindowFrame();
  const Color background = engine::Camera::Main()->backgroundColor;
  int checked = 0;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 5; ++col) {
      SCOPED_TRACE(testing::Message() << "cell (" << row << ", " << col << ")");
      const Vec2 at = CellScreen(row, col);
      const Color got = window_->draw().PixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
      Candy* piece = board().GetCandy(row, col);
      const bool hole = row == 1 && col == 2;  // counted from the bottom row
      const Color want = piece ? PieceColour(piece->candyType) : hole ? background : TileColour();
      EXPECT_TRUE(Near(got, want)) << "got " << Describe(got) << " want " << Describe(want);
      ++checked;
    }
  EXPECT_EQ(checked, 20);
}

TEST_F(WindowPlayTest, APieceAboveTheBoardIsClippedByTheBoardMaskUnlessItIsLiftedOut) {
  StartAndWait(Layout());
  Settle();
  const Color background = engine::Camera::Main()->backgroundColor;
  // Two pieces of the top row (row 3) two cells above it (clear of the board's border): one falling in (inside the
  // mask), one lifted out of the board at order 20 (no mask).
  Candy* falling = board().GetCandy(3, 0);
  Candy* lifted = board().GetCandy(3, 2);
  ASSERT_TRUE(falling && lifted);
  const engine::Vec3 above0 = CellWorld(5, 0), above2 = CellWorld(5, 2);
  falling->transform().SetPosition(above0);
  lifted->transform().SetPosition(above2);
  // The board's pieces show only inside its mask; their shadows, drawn below them, are hidden here.
  EXPECT_EQ(falling->candySprite->maskInteraction, engine::MaskInteraction::VisibleInsideMask);
  if (auto* shadow = falling->candyShadowSprite.get()) shadow->SetEnabled(false);
  // Lifted over the board mask as the stalemate's pieces are: shown regardless of masks.
  lifted->candySprite->maskInteraction = engine::MaskInteraction::None;
  lifted->candySprite->sortingOrder = 20;
  // Drawn now, before the board's frame moves them back.
  window_->DrawNow();
  auto pixel = [&](engine::Vec3 world) {
    const engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
    return window_->draw().PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  EXPECT_TRUE(Near(pixel(above0), background)) << Describe(pixel(above0));
  EXPECT_TRUE(Near(pixel(above2), PieceColour(lifted->candyType))) << Describe(pixel(above2));
  // Back on the board, inside the mask, the falling piece shows.
  falling->transform().SetPosition(CellWorld(3, 0));
  window_->DrawNow();
  EXPECT_TRUE(Near(pixel(CellWorld(3, 0)), PieceColour(falling->candyType)));
}

}  // namespace
