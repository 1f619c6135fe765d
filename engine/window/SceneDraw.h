#pragma once
// Draws an engine's objects with an SDL renderer: the window front end's picture, and the same drawing on a
// software renderer over a memory surface for tests and benchmarks.
//
// Order of one frame: every camera in depth order (the first clears the target with its background colour)
// draws the world renderers it sees (its culling mask against the object's layer), by sorting layer
// (SortingLayers), then sortingOrder, then creation order: sprites, lines as quads, world text, and a pulsing
// disc for each playing skeleton and particle effect. The camera's transform carries the camera shake's offset.
// Then the canvases: camera and world canvases by sorting layer and order, overlay canvases last; a nested
// canvas that overrides sorting (the tutorial's raised elements) sorts on its own. Inside a canvas, graphics
// draw in hierarchy order, clipped to every RectMask above them.
//
// Sprite masks: a sprite whose maskInteraction is not None is drawn through the union of the opaque parts of the
// active masks' sprites (alpha above the mask's cutoff), taken as rectangles of texels (a readable mask
// texture is split into runs of opaque texels; an unreadable one counts whole). So a mask made of cell squares is
// exact; a rotated or round mask is approximated by its rectangles.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Engine;
class Camera;
class Canvas;
class Graphic;
class GameObject;
class Renderer;
class SpriteMask;
class Text;
class TextMesh;
struct Sprite;
struct Texture;

// A clip in SDL pixels (origin top-left).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  constexpr bool operator==(const PixelRect&) const = default;
};

class SceneDraw {
 public:
  // The renderer is not owned. A font that cannot be opened is logged once; text is then skipped.
  SceneDraw(Engine& engine, SDL_Renderer* renderer, std::string fontPath);
  ~SceneDraw();
  SceneDraw(const SceneDraw&) = delete;
  SceneDraw& operator=(const SceneDraw&) = delete;

  // Draws the whole frame (does not present).
  void Draw();

  // The colour at a screen point (pixels, origin bottom-left) of what was drawn last, read back from the renderer.
  Color PixelAt(int x, int y) const;
  // The whole picture, top row first, RGBA bytes; written to `path` as a PNG by SavePng.
  std::vector<uint8_t> ReadPixels(int& width, int& height) const;
  bool SavePng(const std::string& path) const;

  // What the last frame drew.
  struct Stats {
    int sprites = 0, lines = 0, graphics = 0, texts = 0, glyphTextures = 0, pulses = 0;
  };
  const Stats& stats() const { return stats_; }
  bool fontMissing() const { return fontFailed_; }

 private:
  struct CachedTexture;
  struct CachedText;
  struct Vertex {
    float x, y;  // SDL pixels
    Color color;
    float u, v;
  };
  void DrawCamera(Camera& cam);
  void DrawSprite(Camera& cam, const class SpriteRenderer& r);
  void DrawLine(Camera& cam, const class LineRenderer& r);
  void DrawTextMesh(Camera& cam, const TextMesh& t);
  void DrawPulse(Camera& cam, const GameObject& obj, double time);
  void DrawCanvas(Canvas& canvas, const std::vector<Canvas*>& sortingRoots);
  void DrawCanvasObject(Canvas& canvas, GameObject& obj, std::optional<PixelRect> clip,
                        const std::vector<Canvas*>& sortingRoots);
  void DrawGraphic(Canvas& canvas, Graphic& g, std::optional<PixelRect> clip);
  void DrawUiText(Canvas& canvas, Text& t, std::optional<PixelRect> clip);
  // Vertices in SDL pixels as quads (four each: lower-left, upper-left, upper-right, lower-right).
  void Quads(const std::vector<Vertex>& v, SDL_Texture* tex, std::optional<PixelRect> clip);
  void Geometry(const std::vector<Vertex>& v, const std::vector<int>& indices, SDL_Texture* tex,
                std::optional<PixelRect> clip);
  SDL_Texture* TextureOf(const std::shared_ptr<Texture>& t);
  SDL_Texture* PulseTexture();
  SDL_Texture* TextTexture(const std::string& text, int pixelSize, Color color, int wrapWidth, int outline, int& w,
                           int& h);
  TTF_Font* Font(int pixelSize, int outline);
  // The active masks' opaque parts, in SDL pixels for this camera.
  std::vector<PixelRect> MaskRects(Camera& cam);
  const std::vector<Rect>& MaskTexels(const SpriteMask& m);
  void EndFrame();

  Engine& engine_;
  SDL_Renderer* renderer_;
  std::string fontPath_;
  bool fontFailed_ = false;
  int outW_ = 0, outH_ = 0;
  uint64_t frame_ = 0;
  Stats stats_;
  std::map<const Texture*, std::unique_ptr<CachedTexture>> textures_;
  std::map<std::string, std::unique_ptr<CachedText>> texts_;
  std::map<int, TTF_Font*> fonts_;  // by pixel size * 16 + outline
  struct MaskCache {
    std::weak_ptr<Texture> tex;
    int version = -1;
    float cutoff = 0;
    std::vector<Rect> rects;
    uint64_t usedFrame = 0;
  };
  std::map<const Texture*, MaskCache> maskCache_;
  std::optional<std::vector<PixelRect>> cameraMasks_;  // the current camera's, found at the first masked sprite
  SDL_Texture* pulse_ = nullptr;
  std::vector<Vertex> scratch_;
};

}  // namespace engine
