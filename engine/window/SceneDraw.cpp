/*
 * Draws a frame through an SDL renderer: Draw() clears the output, draws the world once per camera
 * in depth order, then the sorted canvases, and ends by freeing cache entries that went unused.
 * Positions become output pixels with y flipped from bottom-up to SDL's top-down, which needs the
 * outH_ that Draw() reads first. Sprites, lines and pulses go through Quads, UI meshes through
 * Geometry, and text is rendered by SDL_ttf and copied as a texture. Textures, rendered text and
 * mask rectangles outlive the frame and are stamped with frame_ when used.
 */
#include "engine/window/SceneDraw.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/Skeleton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

namespace engine {

// The SDL copy of one engine texture. The weak pointer does not keep the source alive and tells a
// new texture at a reused address from the old one; version is the source version last uploaded.
struct SceneDraw::CachedTexture {
  std::weak_ptr<Texture> source;
  SDL_Texture* sdl = nullptr;
  int version = -1;
  uint64_t usedFrame = 0;
  ~CachedTexture() {
    if (sdl) SDL_DestroyTexture(sdl);
  }
};

struct SceneDraw::CachedText {
  SDL_Texture* sdl = nullptr;
  int w = 0, h = 0;
  uint64_t usedFrame = 0;
  ~CachedText() {
    if (sdl) SDL_DestroyTexture(sdl);
  }
};

namespace {

constexpr uint64_t kKeepUnusedFrames = 120;  // cached textures nobody drew for two seconds are freed

SDL_Color ToSdl(Color c) {
  // Clamping comes first because a value outside 0..255 does not fit a Uint8. For example 0.5
  // gives 127.5, rounded to 128.
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// An empty optional means no clipping, so rectangles that do not meet must answer a zero-size
// rectangle instead. For x ranges 0..10 and 20..30, x0 is 20 and x1 is 10, and the width is held
// at 0.
std::optional<PixelRect> Intersect(std::optional<PixelRect> a, PixelRect b) {
  if (!a) return b;
  const int x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const int x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
  return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The bounding box, in whole pixels, of SDL points.
PixelRect Bounds(const SDL_FPoint* p, int n) {
  // Needs at least one point.
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].x);
    x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  // The edges are rounded, not the size, so two boxes sharing an edge still share it in pixels.
  // Edges at 10.6 and 20.4 become 11 and 20, a width of 9.
  const int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
  return {ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0};
}

// The pieces of `area` outside every rectangle of `holes`: the grid their edges make, cell by cell.
std::vector<PixelRect> Outside(PixelRect area, const std::vector<PixelRect>& holes) {
  // Hole edges strictly inside the area cut it. An area of x 0..10 with a full-height hole at 3..6
  // gives the columns 0..3, 3..6 and 6..10, and the middle one is dropped below.
  std::vector<int> xs{area.x, area.x + area.w}, ys{area.y, area.y + area.h};
  for (const PixelRect& h : holes) {
    for (int x : {h.x, h.x + h.w})
      if (x > area.x && x < area.x + area.w) xs.push_back(x);
    for (int y : {h.y, h.y + h.h})
      if (y > area.y && y < area.y + area.h) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  // Edges shared by several holes would otherwise make cells of zero size. An area of zero width
  // is left with a single x and so yields no cells.
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<PixelRect> out;
  for (size_t j = 0; j + 1 < ys.size(); ++j)
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      const PixelRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      // No hole edge runs through the inside of a cell, so a cell lies wholly inside or wholly
      // outside each hole and testing for containment is enough.
      const bool covered = std::any_of(holes.begin(), holes.end(), [&](const PixelRect& h) {
        return cell.x >= h.x && cell.y >= h.y && cell.x + cell.w <= h.x + h.w && cell.y + cell.h <= h.y + h.h;
      });
      if (!covered) {
        // Join a cell to the one left of it on the same row, to keep the number of draws down.
        if (!out.empty() && out.back().y == cell.y && out.back().h == cell.h && out.back().x + out.back().w == cell.x)
          out.back().w += cell.w;
        else
          out.push_back(cell);
      }
    }
  return out;
}

// Only the horizontal part matters to SDL_ttf, which aligns the lines of a block with each other;
// the block's own place in its box comes from AnchorFractions.
int TtfStyleAlign(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return TTF_WRAPPED_ALIGN_CENTER;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return TTF_WRAPPED_ALIGN_RIGHT;
    default:
      return TTF_WRAPPED_ALIGN_LEFT;
  }
}

// Where a block of w x h sits in a box: fractions of the free space, x from the left and y from the top.
void AnchorFractions(TextAnchor a, float& fx, float& fy) {
  // Relies on the enum running row by row, upper to lower, with left, centre and right in each
  // row. Value 5 is column 2 of row 1, so fx is 1 and fy is 0.5.
  const int i = static_cast<int>(a);
  fx = (i % 3) * 0.5f;
  fy = (i / 3) * 0.5f;
}

}  // namespace

SceneDraw::SceneDraw(Engine& engine, SDL_Renderer* renderer, std::string fontPath)
    : engine_(engine), renderer_(renderer), fontPath_(std::move(fontPath)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    engine_.logger().Write(LogKind::Error, std::string("text is not drawn: ") + TTF_GetError());
    // With this set Font() answers null, so the scene is still drawn, only without text.
    fontFailed_ = true;
  }
}

SceneDraw::~SceneDraw() {
  // The renderer is not owned here but must still exist at this point, since SDL_DestroyRenderer
  // frees the textures made from it.
  textures_.clear();
  texts_.clear();
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (pulse_) SDL_DestroyTexture(pulse_);
}

// --- textures ---

SDL_Texture* SceneDraw::TextureOf(const std::shared_ptr<Texture>& t) {
  if (!t || t->pixels.empty() || t->width <= 0 || t->height <= 0) return nullptr;
  auto& slot = textures_[t.get()];
  if (slot && slot->source.lock() != t) slot.reset();  // another texture at a freed one's address
  if (!slot) slot = std::make_unique<CachedTexture>();
  slot->usedFrame = frame_;
  // The upload is skipped while the version is unchanged. A new version writes fresh pixels into
  // the same SDL texture, which keeps the size it was created with.
  if (slot->sdl && slot->version == t->version) return slot->sdl;
  if (!slot->sdl) {
    slot->sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
    // The slot stays without a texture, so the next call tries to create it again.
    if (!slot->sdl) return nullptr;
    SDL_SetTextureBlendMode(slot->sdl, SDL_BLENDMODE_BLEND);
    slot->source = t;
  }
  // Texture rows are kept bottom row first; SDL's go top first.
  std::vector<Uint8> bytes(static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4);
  for (int y = 0; y < t->height; ++y) {
    const Color* row = t->pixels.data() + static_cast<size_t>(t->height - 1 - y) * static_cast<size_t>(t->width);
    Uint8* out = bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(t->width) * 4;
    for (int x = 0; x < t->width; ++x) {
      const SDL_Color c = ToSdl(row[x]);
      out[x * 4] = c.r;
      out[x * 4 + 1] = c.g;
      out[x * 4 + 2] = c.b;
      out[x * 4 + 3] = c.a;
    }
  }
  SDL_UpdateTexture(slot->sdl, nullptr, bytes.data(), t->width * 4);
  slot->version = t->version;
  return slot->sdl;
}

// A soft white disc, the stand-in picture of skeletons and particle effects.
SDL_Texture* SceneDraw::PulseTexture() {
  if (pulse_) return pulse_;
  constexpr int n = 64;
  std::vector<Uint8> bytes(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pixel centres are mapped to -1..1 across the disc: column 0 gives 0.5 / 64 * 2 - 1, about
      // -0.98.
      const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      Uint8* p = &bytes[static_cast<size_t>(y * n + x) * 4];
      p[0] = p[1] = p[2] = 255;
      // Squaring makes the edge fade softly: halfway out a is 0.5 and the alpha 0.25 * 255,
      // rounded to 64. The colour stays white so that the vertex colour can tint it.
      p[3] = static_cast<Uint8>(std::lround(a * a * 255));
    }
  pulse_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, n, n);
  if (pulse_) {
    SDL_SetTextureBlendMode(pulse_, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(pulse_, nullptr, bytes.data(), n * 4);
  }
  return pulse_;
}

TTF_Font* SceneDraw::Font(int pixelSize, int outline) {
  if (fontFailed_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  // The outline takes the low 16 values of the key, so it must stay below 16 for keys to be
  // unique: size 20 with outline 3 gives 323. DrawUiText caps it at 15 for this reason.
  const int key = pixelSize * 16 + outline;
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (!f) {
    engine_.logger().Write(LogKind::Error,
                           "text is not drawn: cannot open the font " + fontPath_ + ": " + TTF_GetError());
    // One failed open turns off text for good, which also keeps the error from being logged again
    // on each draw.
    fontFailed_ = true;
    return nullptr;
  }
  TTF_SetFontOutline(f, outline);
  fonts_[key] = f;
  return f;
}

SDL_Texture* SceneDraw::TextTexture(const std::string& text, int pixelSize, Color color, int wrapWidth, int outline,
                                    int& w, int& h) {
  const SDL_Color c = ToSdl(color);
  // The text goes last, so a colon inside it cannot be mistaken for a separator. The colour enters
  // as bytes, so colours that round to the same bytes share a texture.
  const std::string key = std::to_string(pixelSize) + ':' + std::to_string(outline) + ':' + std::to_string(wrapWidth) +
                          ':' + std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ',' +
                          std::to_string(c.a) + ':' + text;
  auto& slot = texts_[key];
  if (!slot) {
    TTF_Font* font = Font(pixelSize, outline);
    if (!font) {
      // The empty slot must not stay in the map, because EndFrame() reads usedFrame through each
      // entry's pointer.
      texts_.erase(key);
      return nullptr;
    }
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255}, std::max(0, wrapWidth));
    // The entry is stored even when rendering fails. It then holds a null texture, and later calls
    // with the same key answer null without trying again while the entry is in use.
    slot = std::make_unique<CachedText>();
    if (surface) {
      slot->sdl = SDL_CreateTextureFromSurface(renderer_, surface);
      slot->w = surface->w;
      slot->h = surface->h;
      SDL_FreeSurface(surface);
      if (slot->sdl) {
        SDL_SetTextureBlendMode(slot->sdl, SDL_BLENDMODE_BLEND);
        // The glyphs were rendered with full alpha, so the colour's alpha is applied once, here,
        // as a property of the texture.
        SDL_SetTextureAlphaMod(slot->sdl, c.a);
      }
    }
  }
  slot->usedFrame = frame_;
  w = slot->w;
  h = slot->h;
  return slot->sdl;
}

// --- geometry ---

void SceneDraw::Geometry(const std::vector<Vertex>& v, const std::vector<int>& indices, SDL_Texture* tex,
                         std::optional<PixelRect> clip) {
  if (v.empty() || indices.empty()) return;
  if (clip && clip->empty()) return;
  std::vector<SDL_Vertex> sv(v.size());
  for (size_t i = 0; i < v.size(); ++i) sv[i] = {{v[i].x, v[i].y}, ToSdl(v[i].color), {v[i].u, v[i].v}};
  if (clip) {
    const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
  }
  SDL_RenderGeometry(renderer_, tex, sv.data(), static_cast<int>(sv.size()), indices.data(),
                     static_cast<int>(indices.size()));
  // The clip rectangle is renderer state and would cut off later draws if left set.
  if (clip) SDL_RenderSetClipRect(renderer_, nullptr);
}

namespace {

// A quad whose edges run along the axes, in one colour: drawn as a rectangle copy, which the software
// renderer does far faster than two triangles.
bool Plain(const SDL_Vertex* q) {
  const auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  // Corners 0 to 3 go around the quad, so edges 0-1 and 2-3 must be vertical and 1-2 and 0-3
  // horizontal. The comparison is exact: a slightly rotated quad takes the triangle path.
  return q[0].position.x == q[1].position.x && q[2].position.x == q[3].position.x &&
         q[1].position.y == q[2].position.y && q[0].position.y == q[3].position.y && same(q[0].color, q[1].color) &&
         same(q[0].color, q[2].color) && same(q[0].color, q[3].color);
}

}  // namespace

void SceneDraw::Quads(const std::vector<Vertex>& v, SDL_Texture* tex, std::optional<PixelRect> clip) {
  if (clip && clip->empty()) return;
  std::vector<Vertex> rest;
  std::vector<int> indices;
  int texW = 1, texH = 1;
  if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
  if (clip) {
    const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
  }
  // Each four vertices are one quad, and an incomplete group at the end is ignored. Plain quads
  // are drawn at once while the others collect in `rest` and are drawn after the loop, so in a
  // mixed list the collected ones come out on top.
  for (size_t q = 0; q + 3 < v.size(); q += 4) {
    SDL_Vertex sv[4];
    for (int i = 0; i < 4; ++i) {
      const Vertex& x = v[q + static_cast<size_t>(i)];
      sv[i] = {{x.x, x.y}, ToSdl(x.color), {x.u, x.v}};
    }
    if (!Plain(sv)) {
      const int base = static_cast<int>(rest.size());
      for (int i = 0; i < 4; ++i) rest.push_back(v[q + static_cast<size_t>(i)]);
      // Two triangles share the diagonal 0-2. The second collected quad has base 4 and gets 4, 5,
      // 6, 6, 7, 4.
      indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
      continue;
    }
    // In a plain quad corners 0 and 3 span the width and 0 and 1 the height. Min and max are
    // needed because a mirrored transform reverses the corners, and SDL wants a positive size.
    const float x0 = std::min(sv[0].position.x, sv[3].position.x), x1 = std::max(sv[0].position.x, sv[3].position.x);
    const float y0 = std::min(sv[0].position.y, sv[1].position.y), y1 = std::max(sv[0].position.y, sv[1].position.y);
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    const SDL_Color c = sv[0].color;
    if (!tex) {
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &dst);
      continue;
    }
    const float u0 = std::min(sv[0].tex_coord.x, sv[3].tex_coord.x),
                u1 = std::max(sv[0].tex_coord.x, sv[3].tex_coord.x);
    const float v0 = std::min(sv[0].tex_coord.y, sv[1].tex_coord.y),
                v1 = std::max(sv[0].tex_coord.y, sv[1].tex_coord.y);
    // The source is in whole texels: u 0.25..0.5 of a texture 64 wide gives x 16 and width 16. A
    // part that rounds to zero texels is skipped below.
    const SDL_Rect src{static_cast<int>(std::lround(u0 * texW)), static_cast<int>(std::lround(v0 * texH)),
                       static_cast<int>(std::lround((u1 - u0) * texW)),
                       static_cast<int>(std::lround((v1 - v0) * texH))};
    if (src.w <= 0 || src.h <= 0) continue;
    int flip = SDL_FLIP_NONE;
    // Min and max dropped the directions, so they are compared here: the copy is flipped when
    // position and texture coordinate run opposite ways. A mirrored transform together with flipX
    // reverses both, and the two cancel out.
    if ((sv[3].position.x > sv[0].position.x) != (sv[3].tex_coord.x > sv[0].tex_coord.x)) flip |= SDL_FLIP_HORIZONTAL;
    if ((sv[0].position.y > sv[1].position.y) != (sv[0].tex_coord.y > sv[1].tex_coord.y)) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  if (tex) {
    // Colour and alpha modulation belong to the texture, which the cache shares between draws.
    // They are reset so that the next use is not tinted, including the Geometry call below, whose
    // vertices carry their own colours.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  if (clip) SDL_RenderSetClipRect(renderer_, nullptr);
  Geometry(rest, indices, tex, clip);
}

// --- the world ---

const std::vector<Rect>& SceneDraw::MaskTexels(const SpriteMask& m) {
  static const std::vector<Rect> kNone;
  const auto& sprite = m.sprite;
  if (!sprite) return kNone;
  const Rect whole = sprite->rect;
  const std::shared_ptr<Texture>& tex = sprite->texture;
  auto& cache = maskCache_[tex.get()];
  cache.usedFrame = frame_;
  // The lock tells a live texture from a freed one whose address was reused. An entry without
  // rectangles counts as not computed, which is why an all-clear mask stores one zero-size
  // rectangle at the end.
  if (cache.tex.lock() == tex && cache.version == (tex ? tex->version : 0) && cache.cutoff == m.alphaCutoff &&
      !cache.rects.empty())
    return cache.rects;
  cache.tex = tex;
  cache.version = tex ? tex->version : 0;
  cache.cutoff = m.alphaCutoff;
  cache.rects.clear();
  // Without pixels to test, the sprite's full rectangle acts as the mask.
  if (!tex || tex->pixels.empty()) {
    cache.rects.push_back(whole);
    return cache.rects;
  }
  // Runs of opaque texels row by row; a run equal to one of the row below grows that rectangle.
  const int x0 = static_cast<int>(whole.x), y0 = static_cast<int>(whole.y);
  const int x1 = x0 + static_cast<int>(whole.width), y1 = y0 + static_cast<int>(whole.height);
  std::vector<size_t> open;  // rectangles that reach the previous row
  for (int y = y0; y < y1; ++y) {
    std::vector<size_t> next;
    int x = x0;
    while (x < x1) {
      while (x < x1 && tex->GetPixel(x, y).a <= m.alphaCutoff) ++x;
      if (x >= x1) break;
      const int start = x;
      while (x < x1 && tex->GetPixel(x, y).a > m.alphaCutoff) ++x;
      const float fx = static_cast<float>(start), fw = static_cast<float>(x - start);
      // Only a run with the same start and width continues a rectangle. Runs 2..5, 2..5 and 2..6
      // on three rows give one rectangle of width 3 and height 2, then a new one of width 4 and
      // height 1.
      auto it = std::find_if(open.begin(), open.end(),
                             [&](size_t i) { return cache.rects[i].x == fx && cache.rects[i].width == fw; });
      if (it != open.end()) {
        cache.rects[*it].height += 1;
        next.push_back(*it);
      } else {
        cache.rects.push_back({fx, static_cast<float>(y), fw, 1});
        next.push_back(cache.rects.size() - 1);
      }
    }
    // Rectangles not extended on this row drop out, so none can grow across a gap.
    open = std::move(next);
  }
  if (cache.rects.empty()) cache.rects.push_back({0, 0, 0, 0});  // all clear: a mask that shows nothing
  return cache.rects;
}

std::vector<PixelRect> SceneDraw::MaskRects(Camera& cam) {
  std::vector<PixelRect> out;
  for (SpriteMask* m : engine_.FindObjectsOfType<SpriteMask>()) {
    if (!m->sprite) continue;
    const Sprite& s = *m->sprite;
    // A pixelsPerUnit of zero or less would break the divisions below. DrawSprite uses the same
    // fallback of 100, which keeps a mask and a sprite of the same picture the same size.
    const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
    const Transform& tr = m->transform();
    for (const Rect& r : MaskTexels(*m)) {
      // Skips the zero-size rectangle that stands for an all-clear mask.
      if (r.width <= 0 || r.height <= 0) continue;
      // Texel rectangle (texture space) to the sprite's local units around its pivot.
      const float lx0 = (r.x - s.rect.x - s.pivot.x * s.rect.width) / ppu;
      // For a sprite 40 texels high starting at y 0, with its pivot at 0.5 and 100 pixels per
      // unit, texel row 10 lies at (10 - 0 - 20) / 100 = -0.1 units.
      const float ly0 = (r.y - s.rect.y - s.pivot.y * s.rect.height) / ppu;
      const float lx1 = lx0 + r.width / ppu, ly1 = ly0 + r.height / ppu;
      SDL_FPoint p[4];
      const Vec2 corners[4] = {{lx0, ly0}, {lx0, ly1}, {lx1, ly1}, {lx1, ly0}};
      for (int i = 0; i < 4; ++i) {
        const Vec3 screen = cam.WorldToScreenPoint(tr.TransformPoint(Vec3{corners[i].x, corners[i].y, 0}));
        p[i] = {screen.x, static_cast<float>(outH_) - screen.y};
      }
      // Clipping works on upright pixel rectangles, so a rotated mask covers the bounding box of
      // each of its pieces.
      out.push_back(Bounds(p, 4));
    }
  }
  return out;
}

void SceneDraw::DrawSprite(Camera& cam, const SpriteRenderer& r) {
  if (!r.sprite) return;
  const Sprite& s = *r.sprite;
  const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
  const float w = s.rect.width / ppu, h = s.rect.height / ppu;
  // Puts the pivot at the local origin: a sprite 100 texels wide at 100 pixels per unit is 1 unit
  // wide, and a pivot of 0.5 places it from -0.5 to 0.5.
  const float lx0 = -s.pivot.x * w, ly0 = -s.pivot.y * h;
  const Vec2 local[4] = {{lx0, ly0}, {lx0, ly0 + h}, {lx0 + w, ly0 + h}, {lx0 + w, ly0}};
  SDL_Texture* tex = TextureOf(s.texture);
  // Without a texture these stay 1, which keeps the divisions below valid, and the sprite is drawn
  // as a rectangle in its plain colour.
  float tw = 1, th = 1;
  if (tex) {
    tw = static_cast<float>(s.texture->width);
    th = static_cast<float>(s.texture->height);
  }
  float u0 = s.rect.x / tw, u1 = (s.rect.x + s.rect.width) / tw;
  // Sprite rectangles count rows from the bottom and SDL from the top. In a texture 64 high, a
  // rectangle at y 16 with height 32 gets v 0.75 at its bottom and 0.25 at its top.
  float v0 = 1 - s.rect.y / th, v1 = 1 - (s.rect.y + s.rect.height) / th;  // bottom, top in SDL's v
  if (r.flipX) std::swap(u0, u1);
  if (r.flipY) std::swap(v0, v1);
  const Vec2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  const Color color = Mul(r.color, r.material().color);
  if (!tex && s.texture && s.texture->pixels.empty()) return;  // a picture with no pixels shows nothing
  std::vector<Vertex> v(4);
  SDL_FPoint pts[4];
  const Transform& tr = r.transform();
  for (int i = 0; i < 4; ++i) {
    const Vec3 screen = cam.WorldToScreenPoint(tr.TransformPoint(Vec3{local[i].x, local[i].y, 0}));
    v[i] = {screen.x, static_cast<float>(outH_) - screen.y, color, uv[i].x, uv[i].y};
    pts[i] = {v[i].x, v[i].y};
  }
  ++stats_.sprites;
  if (r.maskInteraction == MaskInteraction::None) {
    Quads(v, tex, std::nullopt);
    return;
  }
  // The masks are worked out at the first masked sprite of a camera pass and reused by the rest;
  // DrawCamera clears them for the next camera.
  if (!cameraMasks_) cameraMasks_ = MaskRects(cam);
  const std::vector<PixelRect>& masks = *cameraMasks_;
  if (r.maskInteraction == MaskInteraction::VisibleInsideMask) {
    // The whole sprite is drawn once per mask rectangle, clipped to it. With no masks nothing is
    // drawn.
    for (const PixelRect& m : masks) Quads(v, tex, m);
  } else {
    // The pieces do not overlap, so a translucent sprite is not blended twice over the same pixel.
    // With no masks there is one piece, the sprite's whole box.
    for (const PixelRect& piece : Outside(Bounds(pts, 4), masks)) Quads(v, tex, piece);
  }
}

void SceneDraw::DrawLine(Camera& cam, const LineRenderer& r) {
  const int n = r.positionCount();
  if (n < 2) return;
  const Color tint = r.material().color;
  std::vector<Vertex> v;
  const float upp = cam.UnitsPerPixel();
  for (int i = 0; i + 1 < n; ++i) {
    // Width and colour follow the point's index, not the distance along the line: with three
    // points the middle one is at 0.5 however long the segments are. The check for two points
    // keeps n - 1 above zero.
    const float t0 = static_cast<float>(i) / (n - 1), t1 = static_cast<float>(i + 1) / (n - 1);
    Vec3 a = r.GetPosition(i), b = r.GetPosition(i + 1);
    if (!r.useWorldSpace) {
      a = r.transform().TransformPoint(a);
      b = r.transform().TransformPoint(b);
    }
    const Vec3 sa = cam.WorldToScreenPoint(a), sb = cam.WorldToScreenPoint(b);
    const float dx = sb.x - sa.x, dy = sb.y - sa.y, len = std::sqrt(dx * dx + dy * dy);
    // Points that fall on the same pixel position give no direction, and dividing by the length
    // would fail.
    if (len <= 0) continue;
    const float nx = -dy / len, ny = dx / len;
    // Half the width in pixels, laid off on either side: a width of 0.2 units at 0.01 units per
    // pixel is 20 pixels, so 10 each way.
    const float wa = (r.startWidth + (r.endWidth - r.startWidth) * t0) / upp / 2;
    const float wb = (r.startWidth + (r.endWidth - r.startWidth) * t1) / upp / 2;
    auto lerp = [&](float t) {
      const Color& c0 = r.startColor;
      const Color& c1 = r.endColor;
      return Mul(
          Color{c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t, c0.a + (c1.a - c0.a) * t},
          tint);
    };
    const Color ca = lerp(t0), cb = lerp(t1);
    const float H = static_cast<float>(outH_);
    // The offsets are computed with y up, as the camera gives it, and flipped only here. The
    // corners keep the order that Plain() expects, so horizontal and vertical segments in one
    // colour are filled as rectangles.
    v.push_back({sa.x - nx * wa, H - (sa.y - ny * wa), ca, 0, 0});
    v.push_back({sa.x + nx * wa, H - (sa.y + ny * wa), ca, 0, 0});
    v.push_back({sb.x + nx * wb, H - (sb.y + ny * wb), cb, 0, 0});
    v.push_back({sb.x - nx * wb, H - (sb.y - ny * wb), cb, 0, 0});
  }
  ++stats_.lines;
  Quads(v, nullptr, std::nullopt);
}

void SceneDraw::DrawTextMesh(Camera& cam, const TextMesh& t) {
  if (t.text.empty()) return;
  // A line of text is characterSize * fontSize / 10 world units high at the default size of 13.
  const float worldHeight =
      t.characterSize * static_cast<float>(t.fontSize > 0 ? t.fontSize : 13) / 10.0f * t.transform().lossyScale().y;
  // With characterSize 1, fontSize 20 and a scale of 1 the text is 2 units high, which is 200
  // pixels at 0.01 units per pixel. Text that rounds to zero pixels is not drawn.
  const int px = static_cast<int>(std::lround(worldHeight / cam.UnitsPerPixel()));
  if (px <= 0) return;
  int w = 0, h = 0;
  SDL_Texture* tex = TextTexture(t.text, px, Mul(t.color, t.material().color), 0, 0, w, h);
  if (!tex) return;
  float fx = 0, fy = 0;
  AnchorFractions(t.anchor, fx, fy);
  const Vec3 at = cam.WorldToScreenPoint(t.transform().position());
  // The anchor fraction says how much of the block lies left of and above the position: a centred
  // block 120 pixels wide starts 60 to the left. Only the transform's position and scale are used,
  // so a rotated text stays upright.
  const SDL_FRect dst{at.x - fx * w, static_cast<float>(outH_) - at.y - fy * h, static_cast<float>(w),
                      static_cast<float>(h)};
  SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
  ++stats_.texts;
}

void SceneDraw::DrawPulse(Camera& cam, const GameObject& obj, double time) {
  SDL_Texture* tex = PulseTexture();
  if (!tex) return;
  // The sine runs through two cycles per second and moves the size between 0.6 * 0.85 = 0.51 and
  // 0.6 * 1.15 = 0.69 of the object's scale.
  const float scale = 0.6f * (1.0f + 0.15f * static_cast<float>(std::sin(time * 2 * std::numbers::pi * 2)));
  const float half = scale * obj.transform().lossyScale().x / 2 / cam.UnitsPerPixel();
  const Vec3 at = cam.WorldToScreenPoint(obj.transform().position());
  const float y = static_cast<float>(outH_) - at.y;
  const Color c{1, 0.95f, 0.7f, 0.6f};
  std::vector<Vertex> v = {{at.x - half, y + half, c, 0, 1},
                           {at.x - half, y - half, c, 0, 0},
                           {at.x + half, y - half, c, 1, 0},
                           {at.x + half, y + half, c, 1, 1}};
  ++stats_.pulses;
  Quads(v, tex, std::nullopt);
}

void SceneDraw::DrawCamera(Camera& cam) {
  struct Item {
    int layer, order;
    size_t index;
    Component* c;
  };
  SortingLayers& layers = engine_.System<SortingLayers>();
  // Mask rectangles are in the pixels of one camera and mean nothing for another.
  cameraMasks_.reset();
  std::vector<Item> items;
  // The object is seen when the bit of its layer is set, so layer 5 needs bit 5. Masking with 31
  // keeps the shift within 32 bits.
  auto sees = [&](const GameObject& o) { return ((cam.cullingMask >> (o.layer & 31)) & 1) != 0; };
  for (Renderer* r : engine_.FindObjectsOfType<Renderer>())
    if (sees(r->gameObject())) items.push_back({layers.Value(r->sortingLayerName), r->sortingOrder, items.size(), r});
  // Skeletons and particle effects have no picture of their own: a disc pulses on the default layer while one
  // plays.
  for (SkeletonAnimator* s : engine_.FindObjectsOfType<SkeletonAnimator>())
    if (sees(s->gameObject()) && s->current() && !s->current()->missing()) items.push_back({0, 0, items.size(), s});
  for (ParticleEffect* p : engine_.FindObjectsOfType<ParticleEffect>())
    if (sees(p->gameObject()) && p->isPlaying()) items.push_back({0, 0, items.size(), p});
  // The sort is stable, so items with equal layer and order keep the order they were collected in:
  // renderers, then skeletons, then particle effects.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.order < b.order;
  });
  for (const Item& it : items) {
    // A renderer of a type not tested here is passed over. Skeletons were collected only with a
    // current entry, so reading its time below needs no further check.
    if (auto* s = dynamic_cast<SpriteRenderer*>(it.c))
      DrawSprite(cam, *s);
    else if (auto* l = dynamic_cast<LineRenderer*>(it.c))
      DrawLine(cam, *l);
    else if (auto* t = dynamic_cast<TextMesh*>(it.c))
      DrawTextMesh(cam, *t);
    else if (auto* k = dynamic_cast<SkeletonAnimator*>(it.c))
      DrawPulse(cam, k->gameObject(), k->current()->time());
    else if (auto* p = dynamic_cast<ParticleEffect*>(it.c))
      DrawPulse(cam, p->gameObject(), p->time());
  }
}

// --- canvases ---

void SceneDraw::DrawUiText(Canvas& canvas, Text& t, std::optional<PixelRect> clip) {
  if (t.text().empty()) return;
  const float scale = canvas.scaleFactor();
  // A font size of 20 on a canvas scaled by 1.5 is rendered at 30 pixels, so the glyphs are made
  // at their final size and not stretched.
  const int px = static_cast<int>(std::lround(t.fontSize * scale * t.transform().lossyScale().y));
  if (px <= 0) return;
  const Rect r = t.rectTransform().rect();
  // The rectangle's corners on screen (text is not rotated).
  const Camera* cam = canvas.eventCamera();
  auto toScreen = [&](Vec2 local) {
    const Vec3 world = t.transform().TransformPoint(Vec3{local.x, local.y, 0});
    const Vec3 s = cam ? cam->WorldToScreenPoint(world) : world;
    return SDL_FPoint{s.x, static_cast<float>(outH_) - s.y};
  };
  const SDL_FPoint lo = toScreen({r.x, r.y}), hi = toScreen({r.x + r.width, r.y + r.height});
  // Min and absolute value keep the box valid when a negative scale swaps the corners.
  const float boxX = std::min(lo.x, hi.x), boxY = std::min(lo.y, hi.y);
  const float boxW = std::abs(hi.x - lo.x), boxH = std::abs(hi.y - lo.y);
  TTF_Font* font = Font(px, 0);
  if (!font) return;
  // The alignment is state of the cached font, so it has to be set before TextTexture renders with
  // that font.
  TTF_SetFontWrappedAlign(font, TtfStyleAlign(t.alignment));
  // At least 1, because SDL_ttf takes a width of 0 as wrapping at line breaks only.
  const int wrap = std::max(1, static_cast<int>(boxW));
  float fx = 0, fy = 0;
  AnchorFractions(t.alignment, fx, fy);
  auto place = [&](SDL_Texture* tex, int w, int h, float dx, float dy) {
    // The fractions share out the free space: text 120 wide in a box of 200 is moved by 40 when
    // centred. Text larger than its box has negative free space, so centred text sticks out
    // equally on both sides.
    const SDL_FRect dst{boxX + (boxW - w) * fx + dx, boxY + (boxH - h) * fy + dy, static_cast<float>(w),
                        static_cast<float>(h)};
    if (clip) {
      const SDL_Rect c{clip->x, clip->y, clip->w, clip->h};
      SDL_RenderSetClipRect(renderer_, &c);
    }
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    if (clip) SDL_RenderSetClipRect(renderer_, nullptr);
  };
  // The outline: the glyphs grown by the effect distance, in the effect colour, behind the text.
  if (const Outline* o = t.gameObject().GetComponent<Outline>(); o && o->isActiveAndEnabled()) {
    // A thin outline on a small canvas still gets one pixel. Outlined glyphs need a font entry of
    // their own, since the outline is set on the font.
    const int width = std::max(1, static_cast<int>(std::lround(std::abs(o->effectDistance.x) * scale)));
    Color c = o->effectColor;
    if (o->useGraphicAlpha) c.a *= t.color().a;
    TTF_Font* outlined = Font(px, std::min(width, 15));
    if (outlined) {
      TTF_SetFontWrappedAlign(outlined, TtfStyleAlign(t.alignment));
      int w = 0, h = 0;
      if (SDL_Texture* tex = TextTexture(t.text(), px, c, wrap, std::min(width, 15), w, h)) place(tex, w, h, 0, 0);
    }
  }
  // The drop shadow: the glyphs again in the effect colour, moved by the effect distance (y up).
  if (const Shadow* sh = t.gameObject().GetComponent<Shadow>(); sh && sh->isActiveAndEnabled()) {
    Color c = sh->effectColor;
    if (sh->useGraphicAlpha) c.a *= t.color().a;
    int w = 0, h = 0;
    if (SDL_Texture* tex = TextTexture(t.text(), px, c, wrap, 0, w, h))
      place(tex, w, h, sh->effectDistance.x * scale, -sh->effectDistance.y * scale);
  }
  // The text itself is drawn last, over its outline and shadow.
  int w = 0, h = 0;
  SDL_Texture* tex = TextTexture(t.text(), px, t.color(), wrap, 0, w, h);
  if (!tex) return;
  place(tex, w, h, 0, 0);
  ++stats_.texts;
}

void SceneDraw::DrawGraphic(Canvas& canvas, Graphic& g, std::optional<PixelRect> clip) {
  if (auto* t = dynamic_cast<Text*>(&g)) {
    DrawUiText(canvas, *t, clip);
    return;
  }
  const UIMesh& mesh = g.mesh();
  if (mesh.vertices.empty()) return;
  std::shared_ptr<Texture> texture;
  Rect uvArea{0, 0, 1, 1};  // the part of the texture the mesh's 0..1 uv cover
  if (auto* img = dynamic_cast<Image*>(&g)) {
    if (auto s = img->activeSprite(); s && s->texture && s->texture->width > 0 && s->texture->height > 0) {
      texture = s->texture;
      const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
      // A sprite at x 64, 64 wide, in a texture 256 wide gives an area starting at 0.25 with width
      // 0.25, so a mesh u of 0.5 ends up at 0.375.
      uvArea = {s->rect.x / tw, s->rect.y / th, s->rect.width / tw, s->rect.height / th};
    }
  } else if (auto* raw = dynamic_cast<RawImage*>(&g)) {
    texture = raw->texture();
  }
  // With no texture chosen this is null as well, and the mesh is drawn in its vertex colours
  // alone.
  SDL_Texture* tex = TextureOf(texture);
  if (texture && !tex) return;  // a picture with no pixels shows nothing
  const Camera* cam = canvas.eventCamera();
  const Transform& tr = g.transform();
  std::vector<Vertex> v(mesh.vertices.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const UIVertex& uv = mesh.vertices[i];
    const Vec3 world = tr.TransformPoint(uv.position);
    const Vec3 s = cam ? cam->WorldToScreenPoint(world) : world;
    v[i] = {s.x, static_cast<float>(outH_) - s.y, uv.color, uvArea.x + uv.uv.x * uvArea.width,
            1 - (uvArea.y + uv.uv.y * uvArea.height)};
  }
  ++stats_.graphics;
  Geometry(v, mesh.indices, tex, clip);
}

void SceneDraw::DrawCanvasObject(Canvas& canvas, GameObject& obj, std::optional<PixelRect> clip,
                                 const std::vector<Canvas*>& sortingRoots) {
  // Ends the walk for the whole subtree, not just this object.
  if (!obj.activeInHierarchy()) return;
  // Only canvases in sortingRoots are left for later. Another nested canvas, or a disabled one,
  // has its graphics drawn here as part of the surrounding canvas.
  if (Canvas* own = obj.GetComponent<Canvas>();
      own && own != &canvas && own->isActiveAndEnabled() &&
      std::find(sortingRoots.begin(), sortingRoots.end(), own) != sortingRoots.end())
    return;  // drawn in its own turn
  if (const RectMask* m = obj.GetComponent<RectMask>(); m && m->isActiveAndEnabled())
    if (const UIRect* r = obj.GetComponent<UIRect>()) {
      const auto corners = r->GetWorldCorners();
      const Camera* cam = canvas.eventCamera();
      SDL_FPoint p[4];
      for (int i = 0; i < 4; ++i) {
        const Vec3 s = cam ? cam->WorldToScreenPoint(corners[static_cast<size_t>(i)]) : corners[static_cast<size_t>(i)];
        p[i] = {s.x, static_cast<float>(outH_) - s.y};
      }
      // `clip` is this call's own copy, so the narrowed rectangle reaches this object's graphics
      // and its descendants but not its siblings. Nested masks can only shrink it, and a rotated
      // mask clips to its bounding box.
      clip = Intersect(clip, Bounds(p, 4));
    }
  // An object's own graphics come before its children, so children appear on top and later
  // siblings cover earlier ones.
  for (Graphic* g : obj.GetComponents<Graphic>())
    if (g->isActiveAndEnabled()) DrawGraphic(canvas, *g, clip);
  for (Transform* child : obj.transform().children()) DrawCanvasObject(canvas, child->gameObject(), clip, sortingRoots);
}

void SceneDraw::DrawCanvas(Canvas& canvas, const std::vector<Canvas*>& sortingRoots) {
  // Each canvas starts without a clip, so one that sorts on its own is not cut by masks on the
  // objects above it.
  DrawCanvasObject(canvas, canvas.gameObject(), std::nullopt, sortingRoots);
}

// --- the frame ---

void SceneDraw::Draw() {
  // Advanced before drawing, so that what is used now carries the new number when EndFrame()
  // compares.
  ++frame_;
  stats_ = {};
  SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
  std::vector<Camera*> cams = engine_.FindObjectsOfType<Camera>();
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Only the camera of lowest depth supplies a background. The output is cleared once, and later
  // cameras draw over the earlier ones.
  const SDL_Color bg = ToSdl(cams.empty() ? Color::Black() : cams.front()->backgroundColor);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  for (Camera* cam : cams) DrawCamera(*cam);

  std::vector<Canvas*> roots;
  for (Canvas* c : engine_.FindObjectsOfType<Canvas>())
    if (c->isRootCanvas() || c->overrideSorting) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    const bool oa = a->isScreenSpaceOverlay(), ob = b->isScreenSpaceOverlay();
    if (oa != ob) return ob;  // overlay canvases last
    if (a->effectiveSortingLayer() != b->effectiveSortingLayer())
      return a->effectiveSortingLayer() < b->effectiveSortingLayer();
    return a->effectiveSortingOrder() < b->effectiveSortingOrder();
  });
  for (Canvas* c : roots) DrawCanvas(*c, roots);
  EndFrame();
}

void SceneDraw::EndFrame() {
  std::erase_if(textures_, [&](const auto& kv) {
    // A texture whose source is gone is freed at once. Otherwise an entry last used in frame 100
    // goes at the end of frame 221, when the difference first exceeds 120.
    return kv.second->source.expired() || frame_ - kv.second->usedFrame > kKeepUnusedFrames;
  });
  std::erase_if(texts_, [&](const auto& kv) { return frame_ - kv.second->usedFrame > kKeepUnusedFrames; });
  std::erase_if(maskCache_, [&](const auto& kv) { return frame_ - kv.second.usedFrame > kKeepUnusedFrames; });
  stats_.glyphTextures = static_cast<int>(texts_.size());
}

// --- reading back ---

std::vector<uint8_t> SceneDraw::ReadPixels(int& width, int& height) const {
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // The rows come top first, four bytes per pixel. On failure the result is empty although width
  // and height are set. SDL leaves the back buffer undefined after presenting, so read between
  // Draw() and the present.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width * 4) != 0) px.clear();
  return px;
}

Color SceneDraw::PixelAt(int x, int y) const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (x < 0 || y < 0 || x >= w || y >= h) return Color::Clear();
  // y counts from the bottom here: in an output 600 high, y 0 is SDL's row 599. A position outside
  // the output and a failed read both answer the clear colour.
  const SDL_Rect r{x, h - 1 - y, 1, 1};
  Uint8 p[4] = {0, 0, 0, 0};
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return Color::Clear();
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool SceneDraw::SavePng(const std::string& path) const {
  int w = 0, h = 0;
  std::vector<uint8_t> px = ReadPixels(w, h);
  if (px.empty()) return false;
  // The surface borrows the memory of px without copying it, so px must live until the surface is
  // freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
