/*
 * Loads assets by resource path and keeps what code registers in place of files. A file load goes
 * through Resolve, reads or decodes the file, and stores the result in cache_ under a key whose
 * prefix tells the kind. Sprites are built on LoadTexture, which draws on the shared ImageCache
 * when there is one. Asynchronous loads wait in async_ until TickAsync passes them to the same
 * Load. The audio manifest is read on first need and then kept.
 */
#include "engine/Assets.h"

#include <array>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/ImageCache.h"
#include "engine/ImageDecode.h"
#include "engine/Json.h"

namespace engine {

namespace {

// A resource path may not climb out of the asset root.
bool SafeResourcePath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The <= lets a path ending in '/' yield one last empty segment; substr at exactly size() is
  // allowed.
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    std::string_view seg = p.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Whole segments are compared, so "UI/../x" is refused at its second segment while "UI/a..b"
    // passes.
    if (seg == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

std::string LastSegment(std::string_view p) {
  size_t s = p.rfind('/');
  return std::string(s == std::string_view::npos ? p : p.substr(s + 1));
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  // Pictures are read through here too, but PNG and JPEG data start with other bytes, so only text
  // is ever shortened.
  if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
      static_cast<unsigned char>(s[2]) == 0xBF)
    s.erase(0, 3);
  return s;
}

// Width and height from a PNG header; 0 when not a PNG.
std::pair<int, int> PngSize(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::array<unsigned char, 24> h{};
  // A file shorter than 24 bytes fails this read and counts as no PNG.
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return {0, 0};
  if (h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores numbers with the high byte first, width at offset 16 and height at 20. The bytes 0,
  // 0, 2, 0 give 512.
  auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  return {be(16), be(20)};
}

// A picture file's texture, or for one that does not decode its size only, as far as the header tells.
ImageCache::Decoded DecodeFile(const std::filesystem::path& file) {
  ImageCache::Decoded out;
  if (auto bytes = ReadFile(file)) {
    DecodedImage img = DecodeImage(*bytes);
    out.texture = std::move(img.texture);
    out.error = std::move(img.error);
  }
  // Makes sure the result always has a texture, since LoadTexture dereferences it unchecked. The
  // decoding error stays beside it for the caller to log.
  if (!out.texture) {
    auto t = std::make_shared<Texture>();
    auto [w, h] = PngSize(file);
    t->width = w;
    t->height = h;
    out.texture = std::move(t);
  }
  return out;
}

}  // namespace

// A use count above 1 means another buffer shares these pixels, so this one moves to its own copy
// first. Use the returned reference before copying the buffer again: a later copy would share the
// vector it points into.
std::vector<Color>& PixelBuffer::Write() {
  if (!data_)
    data_ = std::make_shared<std::vector<Color>>();
  else if (data_.use_count() > 1)
    data_ = std::make_shared<std::vector<Color>>(*data_);
  return *data_;
}

Color Texture::GetPixel(int x, int y) const {
  // A texture known by size only has a width and height but no pixels, so the bounds alone do not
  // suffice.
  if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return Color::Clear();
  // In a texture 4 wide, pixel (1, 2) is at index 2 * 4 + 1 = 9. Widening before the product keeps
  // it from overflowing int.
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return;
  pixels.Write()[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = c;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> tex, Rect rect, Vec2 pivot, float ppu) {
  auto s = std::make_shared<Sprite>();
  // Name and path must be taken before tex is moved from below. Without a texture they stay empty,
  // and RegisterSprite can fill them in.
  if (tex) {
    s->name = tex->name;
    s->path = tex->path;
  }
  s->texture = std::move(tex);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = ppu;
  return s;
}

std::filesystem::path DefaultAssetRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("MATCH3_ASSETS"); env && *env) return env;
#ifdef MATCH3_ASSET_DIR
  return MATCH3_ASSET_DIR;
#else
  return "assets";
#endif
}

std::filesystem::path DefaultAssetOverlayRoot() {
  if (const char* env = std::getenv("MATCH3_ASSET_OVERLAY"); env && *env) return env;
#ifdef MATCH3_ASSET_OVERLAY_DIR
  return MATCH3_ASSET_OVERLAY_DIR;
#else
  return {};
#endif
}

Assets::Assets(Engine& engine, std::filesystem::path root, std::filesystem::path overlay,
               std::shared_ptr<ImageCache> images)
    : engine_(engine), root_(std::move(root)), overlay_(std::move(overlay)), images_(std::move(images)) {}

std::optional<std::filesystem::path> Assets::Resolve(std::string_view resourcePath, AssetKind kind) const {
  if (!SafeResourcePath(resourcePath)) return std::nullopt;
  static const std::vector<std::string> kText = {"", ".txt", ".json", ".csv", ".tsv", ".bytes", ".xml"};
  // Pictures try the bare name last, text tries it first, and audio never does. "UI/a" as a
  // texture is looked up as UI/a.png, UI/a.jpg, then UI/a.
  static const std::vector<std::string> kImage = {".png", ".jpg", ""};
  static const std::vector<std::string> kAudio = {".wav", ".ogg", ".mp3"};
  const std::vector<std::string>* exts = &kText;
  if (kind == AssetKind::Texture || kind == AssetKind::Sprite) exts = &kImage;
  if (kind == AssetKind::Audio) exts = &kAudio;
  if (kind == AssetKind::Template) return std::nullopt;
  const std::string base(resourcePath);
  // All extensions are tried under the root before the overlay is looked at, so a .jpg in the root
  // wins over a .png in the overlay.
  for (const std::filesystem::path* r : {&root_, &overlay_}) {
    // An empty overlay joined with the path would be looked up relative to the working directory.
    if (r->empty()) continue;
    for (const auto& e : *exts) {
      std::filesystem::path p = *r / (base + e);
      std::error_code ec;
      // The error_code form reports an unreadable path as no file instead of throwing.
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
  }
  return std::nullopt;
}

bool Assets::Exists(std::string_view resourcePath, AssetKind kind) const {
  switch (kind) {
    case AssetKind::Template:
      // Templates have no file form, so the registry alone decides.
      return HasTemplate(resourcePath);
    case AssetKind::Sprite:
      if (codeSprites_.count(resourcePath)) return true;
      break;
    case AssetKind::Audio:
      if (AudioClipListed(resourcePath)) return true;
      break;
    case AssetKind::Text:
      if (codeTexts_.count(resourcePath)) return true;
      break;
    default:
      break;
  }
  return Resolve(resourcePath, kind).has_value();
}

std::shared_ptr<TextAsset> Assets::LoadText(std::string_view path) {
  // The prefix keeps a text and a texture of the same path apart, which the static casts on cached
  // entries rely on.
  const std::string key = "T:" + std::string(path);
  if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<TextAsset>(it->second);
  std::optional<std::string> text;
  if (auto it = codeTexts_.find(path); it != codeTexts_.end()) {
    text = it->second;
  } else {
    auto file = Resolve(path, AssetKind::Text);
    if (!file) return nullptr;
    text = ReadFile(*file);
  }
  if (!text) return nullptr;
  auto a = std::make_shared<TextAsset>();
  a->path = std::string(path);
  a->name = LastSegment(path);
  a->text = std::move(*text);
  cache_[key] = a;
  return a;
}

std::shared_ptr<Texture> Assets::LoadTexture(std::string_view path) {
  const std::string key = "X:" + std::string(path);
  if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<Texture>(it->second);
  auto file = Resolve(path, AssetKind::Texture);
  if (!file) {
    // A file wins here and the registered sprite's texture is only the fallback, the reverse of
    // LoadSprite.
    if (auto it = codeSprites_.find(path); it != codeSprites_.end()) return it->second->texture;
    return nullptr;
  }
  ImageCache::Decoded decoded = images_ ? images_->Get(*file, DecodeFile) : DecodeFile(*file);
  // An undecodable picture is still returned and cached, so the error is not repeated until the
  // entry is dropped.
  if (!decoded.error.empty())
    engine_.logger().Write(LogKind::Error, "texture " + std::string(path) + ": " + decoded.error);
  // A shared picture is copied (its pixels are shared until written), so the cache's stays as decoded; one decoded
  // here is held by nobody else.
  auto t = images_ ? std::make_shared<Texture>(*decoded.texture) : std::const_pointer_cast<Texture>(decoded.texture);
  t->path = std::string(path);
  t->name = LastSegment(path);
  cache_[key] = t;
  return t;
}

std::shared_ptr<Sprite> Assets::LoadSprite(std::string_view path) {
  // Checked ahead of the cache, so a sprite registered after its path was loaded from a file takes
  // over at once.
  if (auto it = codeSprites_.find(path); it != codeSprites_.end()) return it->second;
  const std::string key = "S:" + std::string(path);
  if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<Sprite>(it->second);
  auto tex = LoadTexture(path);
  if (!tex) return nullptr;
  auto s =
      Sprite::Create(tex, Rect{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)}, {0.5f, 0.5f});
  s->path = std::string(path);
  s->name = LastSegment(path);
  cache_[key] = s;
  return s;
}

std::shared_ptr<AudioClip> Assets::LoadAudio(std::string_view path) {
  const std::string key = "A:" + std::string(path);
  if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<AudioClip>(it->second);
  // A listed clip needs no file; only its name and length are used here.
  if (!AudioClipListed(path) && !Resolve(path, AssetKind::Audio)) return nullptr;
  auto c = std::make_shared<AudioClip>();
  c->path = std::string(path);
  c->name = LastSegment(path);
  c->length = ClipLength(path);
  cache_[key] = c;
  return c;
}

std::shared_ptr<Asset> Assets::Load(std::string_view path, AssetKind kind) {
  switch (kind) {
    case AssetKind::Text:
      return LoadText(path);
    case AssetKind::Texture:
      return LoadTexture(path);
    case AssetKind::Sprite:
      return LoadSprite(path);
    case AssetKind::Audio:
      return LoadAudio(path);
    case AssetKind::Template: {
      const TemplateBuilder* b = FindTemplate(path);
      if (!b) return nullptr;
      // A new asset with its own copy of the builder is made on each call and not cached, so later
      // registrations do not change it.
      auto t = std::make_shared<TemplateAsset>();
      t->path = std::string(path);
      t->name = LastSegment(path);
      t->builder = *b;
      return t;
    }
  }
  return nullptr;
}

void Assets::LoadAsync(std::string path, AssetKind kind, std::function<void(float)> progress,
                       std::function<void(std::shared_ptr<Asset>)> done) {
  // One waiting frame: the first TickAsync reports 0.5, the second loads, reports 1 and calls
  // done.
  async_.push_back({std::move(path), kind, std::move(progress), std::move(done), 1});
}

void Assets::TickAsync() {
  if (async_.empty()) return;
  std::vector<Pending> list;
  // Callbacks may call LoadAsync, which appends to async_. Looping over a swapped-out list keeps
  // that from invalidating the loop, and new requests wait for the next tick.
  list.swap(async_);
  for (auto& p : list) {
    if (p.framesLeft > 0) {
      --p.framesLeft;
      // A throw from this first report is only logged; the load stays queued.
      try {
        if (p.progress) p.progress(0.5f);
      } catch (const std::exception& e) {
        engine_.logger().Write(LogKind::Exception, "asynchronous load of " + p.path + ": " + e.what());
      }
      async_.push_back(std::move(p));
      continue;
    }
    // A throwing callback is logged; the other loads of this frame still complete.
    try {
      auto asset = Load(p.path, p.kind);
      if (p.progress) p.progress(1.0f);
      if (p.done) p.done(std::move(asset));
    } catch (const std::exception& e) {
      engine_.logger().Write(LogKind::Exception, "asynchronous load of " + p.path + ": " + e.what());
    }
  }
}

void Assets::RegisterTemplate(std::string path, TemplateBuilder builder) {
  templates_[std::move(path)] = std::move(builder);
}

bool Assets::HasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }

const TemplateBuilder* Assets::FindTemplate(std::string_view path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : &it->second;
}

void Assets::RegisterSprite(std::string path, std::shared_ptr<Sprite> sprite) {
  if (sprite && sprite->path.empty()) sprite->path = path;
  if (sprite && sprite->name.empty()) sprite->name = LastSegment(path);
  codeSprites_[std::move(path)] = std::move(sprite);
}

void Assets::RegisterText(std::string path, std::string text) {
  // Drops the text cached from a file or an earlier registration, so the next load sees the new
  // one. It must come before path is moved from; assets already handed out keep the old text.
  cache_.erase("T:" + path);
  codeTexts_[std::move(path)] = std::move(text);
}

void Assets::UnloadUnused() {
  // A count of 1 means only the cache holds the asset. Keys are visited in order, "S:" before
  // "X:", so a dropped sprite releases its texture in time for the same pass.
  std::erase_if(cache_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void Assets::LoadManifest() const {
  if (clipLengths_) return;
  // Filled before any reading, so a missing or broken manifest leaves an empty list that is not
  // read again, and callers can dereference clipLengths_ after this call.
  clipLengths_.emplace();
  auto file = Resolve("Config/AudioClips", AssetKind::Text);
  if (!file) return;
  auto text = ReadFile(*file);
  if (!text) return;
  // With exceptions turned off, malformed text gives a discarded value, which the object check
  // below rejects.
  Json j = Json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    engine_.logger().Write(LogKind::Error, "Config/AudioClips is not a JSON object");
    return;
  }
  // Entries that are not numbers are skipped and count as unlisted.
  for (auto& [k, v] : j.items())
    if (v.is_number()) (*clipLengths_)[k] = v.get<double>();
}

bool Assets::AudioClipListed(std::string_view path) const {
  LoadManifest();
  return clipLengths_->count(path) > 0;
}

double Assets::ClipLength(std::string_view path) const {
  LoadManifest();
  auto it = clipLengths_->find(path);
  return it == clipLengths_->end() ? 1.0 : it->second;
}

}  // namespace engine
