#pragma once
// Shipped assets by resource path ("Data/Level/lv12", "UI/ShopWindow/ShopWindow", "Audio/click").
// A path resolves to a file under the asset root, with or without one of the known extensions, else under the
// overlay root (the generated art and sounds), which is read after it. A file texture is decoded (PNG or JPEG)
// and readable; a sprite registered in code wins over a file of its path. Object
// templates are builder functions registered under their path. Loaded assets are cached until released.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Engine;
class GameObject;
class ImageCache;
class Transform;

struct Asset {
  virtual ~Asset() = default;
  std::string path;  // resource path it was loaded from
  std::string name;  // last path segment
};

struct TextAsset : Asset {
  std::string text;  // UTF-8, BOM removed
};

// A texture's pixels, shared by copies of the texture until one of them writes: a copy of a decoded picture
// (engine/ImageCache.h) costs no memory of its own. Reads go through the const members; Write() hands out the
// pixels to change, copying them first when they are shared.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(std::vector<Color> pixels) : data_(std::make_shared<std::vector<Color>>(std::move(pixels))) {}
  size_t size() const { return data_ ? data_->size() : 0; }
  bool empty() const { return size() == 0; }
  const Color* data() const { return data_ ? data_->data() : nullptr; }
  const Color& operator[](size_t i) const { return (*data_)[i]; }
  const Color* begin() const { return data(); }
  const Color* end() const { return data() + size(); }
  std::vector<Color>& Write();
  void assign(size_t n, Color c) { data_ = std::make_shared<std::vector<Color>>(n, c); }

 private:
  // Shared with other buffers' copies; never changed while it is.
  std::shared_ptr<std::vector<Color>> data_;
};

struct Texture : Asset {
  int width = 0, height = 0;
  PixelBuffer pixels;  // row-major from the bottom row; empty for file textures not decoded
  bool readable = false;
  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color::White());
    readable = true;
  }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  void Apply() { ++version; }
  int version = 0;
};

struct Sprite : Asset {
  std::shared_ptr<Texture> texture;
  Rect rect;  // in texture pixels
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> tex, Rect rect, Vec2 pivot, float ppu = 100);
};

struct AudioClip : Asset {
  double length = 1.0;  // seconds, from the clip manifest
};

using TemplateBuilder = std::function<GameObject&(Engine&, Transform* parent)>;

// What an asynchronous load of a template answers.
struct TemplateAsset : Asset {
  TemplateBuilder builder;
};

enum class AssetKind { Text, Texture, Sprite, Audio, Template };

class Assets {
 public:
  // `images`, when given, holds the decoded pictures of files shared with other engines (engine/ImageCache.h).
  Assets(Engine& engine, std::filesystem::path root, std::filesystem::path overlay = {},
         std::shared_ptr<ImageCache> images = nullptr);

  const std::filesystem::path& root() const { return root_; }
  // Empty when there is no second root.
  const std::filesystem::path& overlayRoot() const { return overlay_; }
  // The file a resource path names, if any (exact name first, then with a known extension).
  std::optional<std::filesystem::path> Resolve(std::string_view resourcePath, AssetKind kind) const;
  bool Exists(std::string_view resourcePath, AssetKind kind) const;

  std::shared_ptr<TextAsset> LoadText(std::string_view path);
  std::shared_ptr<Texture> LoadTexture(std::string_view path);
  std::shared_ptr<Sprite> LoadSprite(std::string_view path);
  std::shared_ptr<AudioClip> LoadAudio(std::string_view path);
  std::shared_ptr<Asset> Load(std::string_view path, AssetKind kind);

  // Asynchronous load: `progress` gets (0..1) once per frame, then `done` gets the asset (null if missing).
  void LoadAsync(std::string path, AssetKind kind, std::function<void(float)> progress,
                 std::function<void(std::shared_ptr<Asset>)> done);
  // Advances asynchronous loads by one frame (called by the frame loop).
  void TickAsync();
  size_t PendingAsync() const { return async_.size(); }

  void RegisterTemplate(std::string path, TemplateBuilder builder);
  bool HasTemplate(std::string_view path) const;
  const TemplateBuilder* FindTemplate(std::string_view path) const;

  // Registers sprite names that exist without a file (art made in code or not yet drawn).
  void RegisterSprite(std::string path, std::shared_ptr<Sprite> sprite);
  // Registers a text asset held in memory; it takes the place of a file at the same path.
  void RegisterText(std::string path, std::string text);

  // Drops cached assets nobody else holds.
  void UnloadUnused();
  size_t CachedCount() const { return cache_.size(); }

  // Audio clips are listed with their lengths in "Config/AudioClips" (JSON object: {"Audio/x": 1.2, ...});
  // a clip exists when it is listed there or a file of its path exists. Length 1 s when unlisted.
  double ClipLength(std::string_view path) const;
  bool AudioClipListed(std::string_view path) const;

 private:
  struct Pending {
    std::string path;
    AssetKind kind;
    std::function<void(float)> progress;
    std::function<void(std::shared_ptr<Asset>)> done;
    int framesLeft;
  };
  void LoadManifest() const;

  Engine& engine_;
  std::filesystem::path root_;
  std::filesystem::path overlay_;
  std::shared_ptr<ImageCache> images_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> codeSprites_;
  std::map<std::string, std::string, std::less<>> codeTexts_;
  std::vector<Pending> async_;
  mutable std::optional<std::map<std::string, double, std::less<>>> clipLengths_;
};

std::filesystem::path DefaultAssetRoot();
// $MATCH3_ASSET_OVERLAY, else the build tree's generated assets (empty when the build names none).
std::filesystem::path DefaultAssetOverlayRoot();

}  // namespace engine
