/*
 * Turns the state of graphics into quads and answers pointer hit tests. The value setters ignore
 * an unchanged value; otherwise they store it and call SetVerticesDirty, which queues the graphic
 * with the UISystem unless it is queued already. mesh() rebuilds on demand, and RebuildMesh fills
 * the mesh through the PopulateMesh of the concrete class. Hit tests use rectangles and masks, not
 * the mesh.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace engine {

// Appends to whatever the mesh already holds: with four vertices present, the triangles become (4,
// 5, 6) and (6, 7, 4).
void UIMesh::AddQuad(Vec2 min, Vec2 max, Color color, Vec2 uvMin, Vec2 uvMax) {
  const int base = static_cast<int>(vertices.size());
  AddVertex({min.x, min.y, 0}, color, {uvMin.x, uvMin.y});
  AddVertex({min.x, max.y, 0}, color, {uvMin.x, uvMax.y});
  AddVertex({max.x, max.y, 0}, color, {uvMax.x, uvMax.y});
  AddVertex({max.x, min.y, 0}, color, {uvMax.x, uvMin.y});
  AddTriangle(base, base + 1, base + 2);
  AddTriangle(base + 2, base + 3, base);
}

// --- Graphic ---

void Graphic::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

void Graphic::SetAlpha(float a) {
  Color c = color_;
  c.a = a;
  SetColor(c);
}

UIRect& Graphic::rectTransform() const { return RectOf(gameObject()); }

Canvas* Graphic::canvas() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

// Checks the flags and the graphic's own rectangle first and asks AcceptsHit last, so an override
// sees only points that passed the rest. The mask walk starts at the parent: a RectMask on the
// graphic's own object does not clip it.
bool Graphic::Raycast(Vec2 screen, const Camera* eventCamera) const {
  if (!raycastTarget || !isActiveAndEnabled()) return false;
  if (!rectTransform().ContainsScreenPoint(screen, eventCamera)) return false;
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (const RectMask* m = o.GetComponent<RectMask>(); m && m->enabled()) {
      const UIRect* r = o.GetComponent<UIRect>();
      if (r && !r->ContainsScreenPoint(screen, eventCamera)) return false;
    }
  }
  return AcceptsHit(screen, eventCamera);
}

void Graphic::SetVerticesDirty() {
  // Set even when already queued, because reading mesh() may have rebuilt the graphic since, which
  // clears dirty_ but not queued_.
  dirty_ = true;
  if (queued_) return;
  queued_ = true;
  engine().System<UISystem>().MarkDirty(*this);
}

const UIMesh& Graphic::mesh() {
  // The rectangle is compared too, so a resize that never called SetVerticesDirty still rebuilds
  // the mesh.
  if (dirty_ || rectTransform().rect() != builtRect_) RebuildMesh();
  return mesh_;
}

void Graphic::RebuildMesh() {
  builtRect_ = rectTransform().rect();
  mesh_.Clear();
  PopulateMesh(mesh_);
  // Cleared last: if PopulateMesh throws, the mesh stays marked for another try.
  dirty_ = false;
  ++rebuilds_;
}

void Graphic::PopulateMesh(UIMesh& mesh) const {
  const Rect r = rectTransform().rect();
  mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, color_);
}

// --- Image ---

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  SetVerticesDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> s) {
  if (s == override_) return;
  override_ = std::move(s);
  SetVerticesDirty();
}

void Image::SetType(Type t) {
  if (t == type_) return;
  type_ = t;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
  if (m == fillMethod_) return;
  fillMethod_ = m;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int o) {
  if (o == fillOrigin_) return;
  fillOrigin_ = o;
  SetVerticesDirty();
}

void Image::SetFillAmount(float f) {
  f = std::clamp(f, 0.0f, 1.0f);
  if (f == fillAmount_) return;
  fillAmount_ = f;
  SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
  const auto s = activeSprite();
  const float spritePpu = s ? s->pixelsPerUnit : 100.0f;
  const Canvas* c = canvas();
  const float ref = c ? c->referencePixelsPerUnit() : 100.0f;
  // A sprite with 200 pixels per unit under a reference of 100 gives 2, so SetNativeSize makes 64
  // pixels 32 units wide.
  return ref > 0 ? spritePpu / ref : 1.0f;
}

void Image::SetNativeSize() {
  const auto s = activeSprite();
  if (!s) return;
  const float ppu = pixelsPerUnit();
  UIRect& r = rectTransform();
  r.SetAnchorMax(r.anchorMin());
  r.SetSizeDelta({s->rect.width / ppu, s->rect.height / ppu});
  SetVerticesDirty();
}

void Image::PopulateMesh(UIMesh& mesh) const {
  const Rect r = rectTransform().rect();
  Vec2 min{r.x, r.y}, max{r.x + r.width, r.y + r.height};
  Vec2 uvMin{0, 0}, uvMax{1, 1};
  if (type_ == Type::Filled) {
    // An empty fill draws nothing, yet its whole rectangle still takes pointer hits.
    if (fillAmount_ <= 0) return;
    const bool horizontal = fillMethod_ == FillMethod::Horizontal;
    const float len = horizontal ? r.width : r.height;
    const float keep = len * fillAmount_;
    float& lo = horizontal ? min.x : min.y;
    float& hi = horizontal ? max.x : max.y;
    float& uvLo = horizontal ? uvMin.x : uvMin.y;
    float& uvHi = horizontal ? uvMax.x : uvMax.y;
    // Quad and uv are cut by the same share, which crops the image instead of squeezing it. For x
    // from 0 to 200 and a fill of 0.25, origin 0 keeps 0 to 50 with uv 0 to 0.25; any other origin
    // keeps 150 to 200 with uv 0.75 to 1.
    if (fillOrigin_ == 0) {
      hi = lo + keep;
      uvHi = fillAmount_;
    } else {
      lo = hi - keep;
      uvLo = 1 - fillAmount_;
    }
  }
  mesh.AddQuad(min, max, color(), uvMin, uvMax);
}

// --- RawImage ---

void RawImage::SetTexture(std::shared_ptr<Texture> t) {
  if (t == texture_) return;
  texture_ = std::move(t);
  SetVerticesDirty();
}

void RawImage::SetUvRect(Rect r) {
  if (r == uv_) return;
  uv_ = r;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  if (!texture_) return;
  UIRect& r = rectTransform();
  r.SetAnchorMax(r.anchorMin());
  // A texture 256 pixels wide shown with a uv width of 0.5 becomes 128 units wide.
  r.SetSizeDelta({static_cast<float>(texture_->width) * uv_.width, static_cast<float>(texture_->height) * uv_.height});
  SetVerticesDirty();
}

void RawImage::PopulateMesh(UIMesh& mesh) const {
  const Rect r = rectTransform().rect();
  mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, color(), {uv_.x, uv_.y},
               {uv_.x + uv_.width, uv_.y + uv_.height});
}

// --- Text ---

void Text::SetText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  SetVerticesDirty();
}

void Text::PopulateMesh(UIMesh& mesh) const {
  if (text_.empty()) return;
  Graphic::PopulateMesh(mesh);
}

}  // namespace engine
