// Drawing on SDL's software renderer over a memory surface: no display needed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "engine/window/SceneDraw.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// The world origin lands on pixel (100, 100), so a world point (x, y) is read at pixel (100 +
// 100x, 100 + 100y).
constexpr int kW = 200, kH = 200;  // 100 px a world unit: the camera shows 2 units up and down

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBack{0, 0, 0, 1};

// Each test gets its own engine, memory surface, renderer and main camera. No window sets the
// app's screen size here, so the constructor does, and it must match the surface for the pixel
// positions in the tests to hold.
class DrawTest : public testsupport::EngineFixture {
 protected:
  DrawTest() {
    eng().app().screenWidth = kW;
    eng().app().screenHeight = kH;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    // The renderer writes straight into the surface's pixels, so the surface has to outlive it.
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    draw_ = std::make_unique<SceneDraw>(eng(), renderer_, MATCH3_FONT_PATH);
    GameObject& cam = eng().CreateObject("Main Camera");
    cam.tag = std::string(Camera::kMainCameraTag);
    cam.transform().SetPosition({0, 0, -10});
    camera_ = &cam.AddComponent<Camera>();
    // This is half the visible height: 2 units over 200 pixels give the 100 pixels a unit that the
    // tests count on.
    camera_->orthographicSize = 1;
    camera_->backgroundColor = kBack;
  }
  ~DrawTest() override {
    // Members are destroyed only after this body has run, so without the reset SceneDraw would
    // outlive the renderer it was given.
    draw_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  // A sprite of w x h pixels of one colour, its pivot at the centre.
  static std::shared_ptr<Sprite> Solid(int w, int h, Color c) {
    auto tex = std::make_shared<Texture>();
    tex->Resize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) tex->SetPixel(x, y, c);
    // The tests rely on one texture pixel covering one screen pixel: a 40 pixel sprite at x 150
    // spans 130 to 170.
    return Sprite::Create(tex, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f});
  }

  // The sprite is centred on the given world point. The returned reference lets a test change the
  // tint or the mask interaction before the next draw.
  SpriteRenderer& Put(const std::string& name, Color c, Vec3 at, int order = 0, std::string layer = "Default",
                      int size = 40) {
    GameObject& o = eng().CreateObject(name);
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = Solid(size, size, c);
    r.sortingOrder = order;
    r.sortingLayerName = std::move(layer);
    return r;
  }

  // Draws a frame and reads one pixel (origin bottom-left).
  Color At(int x, int y) {
    // A change to the scene shows only after a draw, so a test calls At first and then reads more
    // points of the same frame with Pixel.
    draw_->Draw();
    return draw_->PixelAt(x, y);
  }
  Color Pixel(int x, int y) const { return draw_->PixelAt(x, y); }

  SceneDraw& draw() { return *draw_; }
  Camera& camera() { return *camera_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneDraw> draw_;
  Camera* camera_ = nullptr;
};

// Alpha is not compared. The default tolerance is about 5 steps of an 8-bit channel (0.02 x 255 =
// 5.1), which absorbs rounding in the blending.
bool Near(Color a, Color b, float tol = 0.02f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Each argument is evaluated once, which matters because At draws a whole frame. The loop that
// runs once makes the macro a single statement, usable after an if without braces.
#define EXPECT_COLOR(actual, expected)                                                                           \
  do {                                                                                                           \
    const Color a_ = (actual), e_ = (expected);                                                                  \
    EXPECT_TRUE(Near(a_, e_)) << "got " << a_.r << "," << a_.g << "," << a_.b << " want " << e_.r << "," << e_.g \
                              << "," << e_.b;                                                                    \
  } while (0)

// The texture is white, so the green read back can only come from the renderer's tint.
TEST_F(DrawTest, SpritesLandWhereTheCameraSeesThemWithTheirTint) {
  SpriteRenderer& r = Put("a", Color::White(), {0.5f, -0.5f, 0});  // 150, 50 in screen pixels
  r.color = kGreen;
  EXPECT_COLOR(At(150, 50), kGreen);
  EXPECT_COLOR(Pixel(100, 100), kBack);
  EXPECT_COLOR(Pixel(150, 75), kBack);  // the sprite is 40 px: its top edge is at 70
  // The camera moves and the sprite with it on screen (so does the camera shake's offset).
  camera().transform().SetPosition({0.5f, -0.5f, -10});
  EXPECT_COLOR(At(100, 100), kGreen);
  EXPECT_COLOR(Pixel(150, 50), kBack);
}

TEST_F(DrawTest, OverlappingSpritesDrawByLayerThenOrderThenCreation) {
  eng().System<SortingLayers>().Define("Board");
  // Same layer and order: the later created is on top.
  Put("first", kRed, {-0.5f, 0.5f, 0});
  Put("second", kGreen, {-0.5f, 0.5f, 0});
  // A higher order wins over creation.
  Put("high", kBlue, {0.5f, 0.5f, 0}, 5);
  // Created after the blue one, so creation order alone would put red on top.
  Put("low", kRed, {0.5f, 0.5f, 0}, 1);
  // A higher layer wins over order.
  Put("layered", kGreen, {0, -0.5f, 0}, -100, "Board");
  // Red has both the later creation and the higher order here, so green at this spot can only come
  // from its layer.
  Put("ordered", kRed, {0, -0.5f, 0}, 100);
  EXPECT_COLOR(At(50, 150), kGreen);
  EXPECT_COLOR(Pixel(150, 150), kBlue);
  EXPECT_COLOR(Pixel(100, 50), kGreen);
}

TEST_F(DrawTest, SpriteMasksClipByInteraction) {
  // The mask: a 100 x 40 texture whose right half is clear, over screen x 50..150 (opaque part 50..100).
  GameObject& m = eng().CreateObject("mask");
  auto tex = std::make_shared<Texture>();
  // Only the right half is written below; the left half keeps the pixels Resize gives it, which
  // the cases count on being opaque.
  tex->Resize(100, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 50; x < 100; ++x) tex->SetPixel(x, y, Color::Clear());
  m.AddComponent<SpriteMask>().sprite = Sprite::Create(tex, Rect{0, 0, 100, 40}, {0.5f, 0.5f});

  // The three points read for each interaction: over the mask's opaque half, over its clear half,
  // and above the mask, whose rows end at y 120. A clear mask pixel has to count as outside.
  struct Case {
    MaskInteraction interaction;
    Color insideOpaque, insideClear, outside;
  };
  const Case cases[] = {
      {MaskInteraction::None, kRed, kRed, kRed},
      {MaskInteraction::VisibleInsideMask, kRed, kBack, kBack},
      {MaskInteraction::VisibleOutsideMask, kBack, kRed, kRed},
  };
  // At 180 pixels the sprite spans 10 to 190 both ways, so all three points lie on it and a
  // background colour there means it was clipped.
  SpriteRenderer& r = Put("piece", kRed, {0, 0, 0}, 0, "Default", 180);
  for (const Case& c : cases) {
    r.maskInteraction = c.interaction;
    SCOPED_TRACE(static_cast<int>(c.interaction));
    EXPECT_COLOR(At(75, 100), c.insideOpaque);
    EXPECT_COLOR(Pixel(125, 100), c.insideClear);
    EXPECT_COLOR(Pixel(75, 150), c.outside);
  }
}

TEST_F(DrawTest, LinesAreQuadsOfTheirWidthAndColours) {
  GameObject& o = eng().CreateObject("line");
  auto& l = o.AddComponent<LineRenderer>();
  // The ends are at x 20 and 180 on screen. With a width of 10 pixels the line covers y 95 to 105,
  // so 103 is on it and 108 is not.
  l.SetPosition(0, {-0.8f, 0, 0});
  l.SetPosition(1, {0.8f, 0, 0});
  l.SetWidth(0.1f);  // 10 px
  l.startColor = l.endColor = kBlue;
  EXPECT_COLOR(At(100, 103), kBlue);
  EXPECT_COLOR(Pixel(100, 108), kBack);
  EXPECT_COLOR(Pixel(10, 100), kBack);  // past its end
}

// A root overlay canvas of the screen's size with one image.
Image& OverlayImage(Engine& eng, const std::string& name, Color c, Vec2 at, Vec2 size, int order = 0) {
  // The canvas sits on a root object and the image on its child. The image is returned so that
  // callers can change it or use its object as a parent.
  GameObject& root = eng.CreateObject(name);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = order;
  GameObject& pic = eng.CreateObject(name + "_image", &root.transform());
  UIRect& r = RectOf(pic);
  // With both anchors in the bottom-left corner, the anchored position is the image's centre in
  // screen pixels: 100 with a width of 80 spans 60 to 140.
  r.SetAnchors({0, 0}, {0, 0});
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(at);
  auto& img = pic.AddComponent<Image>();
  img.SetColor(c);
  return img;
}

TEST_F(DrawTest, CanvasesDrawOverTheWorldInOrderAndImagesFill) {
  // This sprite covers the whole screen with a high sorting order, yet any canvas must still draw
  // over it.
  Put("world", kRed, {0, 0, 0}, 1000, "Default", 200);
  // Created before the lower canvas, so blue in the middle comes from the sorting order and not
  // from creation.
  OverlayImage(eng(), "top", kBlue, {100, 100}, {40, 40}, 2);
  OverlayImage(eng(), "under", kGreen, {100, 100}, {80, 80}, 1);
  EXPECT_COLOR(At(100, 100), kBlue);
  EXPECT_COLOR(Pixel(70, 100), kGreen);
  EXPECT_COLOR(Pixel(20, 20), kRed);

  // A filled image shows the filled part only (horizontal from the left: half of 80 px from x 60).
  Image& fill = OverlayImage(eng(), "fill", Color::White(), {100, 40}, {80, 20}, 3);
  fill.SetType(Image::Type::Filled);
  fill.SetFillAmount(0.5f);
  EXPECT_COLOR(At(80, 40), Color::White());
  // Pixel 120 is in the unfilled half, 100 to 140. The green image starts at y 60, so the red
  // sprite shows through at y 40.
  EXPECT_COLOR(Pixel(120, 40), kRed);
}

TEST_F(DrawTest, ARectMaskClipsTheImagesBelowIt) {
  Image& img = OverlayImage(eng(), "view", kGreen, {100, 100}, {160, 160});
  GameObject& viewport = img.gameObject();
  viewport.AddComponent<RectMask>();
  GameObject& content = eng().CreateObject("content", &viewport.transform());
  UIRect& r = RectOf(content);
  // Centred in the viewport, the content spans x 10 to 190 and y 80 to 120, so it sticks out 10
  // pixels on either side.
  r.SetSizeDelta({180, 40});
  content.AddComponent<Image>().SetColor(kBlue);
  EXPECT_COLOR(At(100, 100), kBlue);
  EXPECT_COLOR(Pixel(15, 100), kBack);  // the content reaches x 10, the viewport starts at 20
  EXPECT_COLOR(Pixel(25, 100), kBlue);
}

// Counts over a half-open range in the frame drawn last. The wider tolerance takes in nearly solid
// pixels, while the more blended edges of a glyph are left out.
int CountColoured(const SceneDraw& d, int x0, int y0, int x1, int y1, Color c) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += Near(d.PixelAt(x, y), c, 0.1f);
  return n;
}

TEST_F(DrawTest, TextDrawsGlyphsInItsColourAndAlignment) {
  Image& back = OverlayImage(eng(), "label", kBack, {100, 100}, {180, 60});
  GameObject& label = eng().CreateObject("text", &back.gameObject().transform());
  UIRect& r = RectOf(label);
  r.SetSizeDelta({180, 60});
  auto& text = label.AddComponent<Text>();
  text.fontSize = 30;
  text.SetColor(Color::White());
  text.alignment = TextAnchor::MiddleLeft;
  text.SetText("Wl");
  draw().Draw();
  // Without a font the counts below would mean nothing, so the test stops here.
  ASSERT_FALSE(draw().fontMissing());
  // Glyph pixels on the left half, none on the right; a glyph is not a filled box.
  const int left = CountColoured(draw(), 10, 70, 100, 130, Color::White());
  EXPECT_GT(left, 50);
  // Half of the 90 x 60 region is 2700 pixels; a solid box in place of the glyphs would exceed it.
  EXPECT_LT(left, 90 * 60 / 2);
  EXPECT_EQ(CountColoured(draw(), 110, 70, 190, 130, Color::White()), 0);
  text.alignment = TextAnchor::MiddleRight;
  text.SetText("Wl");
  draw().Draw();
  EXPECT_EQ(CountColoured(draw(), 10, 70, 100, 130, Color::White()), 0);
  EXPECT_GT(CountColoured(draw(), 110, 70, 190, 130, Color::White()), 50);

  // An outline and a drop shadow draw behind the glyphs in their colours.
  EXPECT_EQ(CountColoured(draw(), 10, 10, 190, 190, kRed) + CountColoured(draw(), 10, 10, 190, 190, kGreen), 0);
  // The text is still aligned right, so the effects are looked for in the right half.
  label.AddComponent<Outline>().effectColor = kRed;
  draw().Draw();
  EXPECT_GT(CountColoured(draw(), 110, 70, 190, 130, kRed), 20);
  // The outline stays on the object but disabled, so the zero red count below also shows that a
  // disabled effect is not drawn.
  label.GetComponent<Outline>()->SetEnabled(false);
  Shadow& shadow = label.AddComponent<Shadow>();
  shadow.effectColor = kGreen;
  shadow.effectDistance = {3, -3};
  draw().Draw();
  EXPECT_EQ(CountColoured(draw(), 110, 70, 190, 130, kRed), 0);
  EXPECT_GT(CountColoured(draw(), 110, 70, 190, 130, kGreen), 20);
}

// The font path is given when SceneDraw is built and the fixture passes a real one, so this test
// sets up its own engine and renderer.
TEST(DrawFontTest, AMissingFontIsLoggedOnceAndTextIsSkipped) {
  testsupport::TempDir dir;
  EngineOptions o;
  o.persistentDataPath = dir.path().string();
  Engine eng(o);
  int errors = 0;
  // The callback runs when the queue is drained, so the error count stays 0 until then. It holds a
  // reference to the local counter.
  eng.logger().AddMainThreadCallback([&](const std::string& m, const std::string&, LogKind) {
    errors += m.find("cannot open the font") != std::string::npos;
  });
  eng.app().screenWidth = kW;
  eng.app().screenHeight = kH;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  {
    SceneDraw d(eng, r, (dir.path() / "no-such-font.ttf").string());
    Image& back = OverlayImage(eng, "label", kBack, {100, 100}, {180, 60});
    GameObject& label = eng.CreateObject("text", &back.gameObject().transform());
    label.AddComponent<Text>().SetText("Hello");
    // Two frames meet the same missing font, yet the count at the end must be 1.
    d.Draw();
    d.Draw();
    eng.logger().DrainMainThreadQueue();
    EXPECT_TRUE(d.fontMissing());
    EXPECT_EQ(d.stats().texts, 0);
  }
  EXPECT_EQ(errors, 1);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
}

}  // namespace
