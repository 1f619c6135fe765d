#pragma once
// Shipped assets by resource path: object templates, sprites, textures, text assets and audio clips, loaded
// synchronously or asynchronously.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Assets.h"
#include "game/framework/pool/LoadState.h"

class ResourceManager {
 public:
  // Where assets come from: always the assets shipped with the app.
  static constexpr ResLoadLocation m_gameLoadType = ResLoadLocation::Resource;

  // The asset at path, whatever its kind (template, sprite, text, audio, in that order of preference); null
  // when there is none.
  static std::shared_ptr<engine::Asset> Load(std::string_view path);
  // The asset of type T at path: engine::TemplateAsset, Sprite, Texture, TextAsset or AudioClip.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadKind(path, KindOf<T>()));
  }

  // Loads asynchronously: callBack gets the progress once per frame (no asset), then the done state with the
  // asset (null when missing). An exception from callBack is logged.
  static void LoadAsync(std::string path, LoadCallBack callBack);

  // The text of the text asset at textName; throws std::runtime_error "ReadTextFile not find <name>".
  static std::string ReadTextFile(std::string_view textName);

  // Shipped assets are not unloaded one by one.
  static void UnLoad(std::string_view /*name*/) {}

  static ResLoadLocation GetLoadType(ResLoadLocation loadType) {
    return m_gameLoadType != ResLoadLocation::Resource ? loadType : ResLoadLocation::Resource;
  }

 private:
  template <class T>
  static constexpr engine::AssetKind KindOf() {
    if constexpr (std::is_same_v<T, engine::TemplateAsset>)
      return engine::AssetKind::Template;
    else if constexpr (std::is_same_v<T, engine::Sprite>)
      return engine::AssetKind::Sprite;
    else if constexpr (std::is_same_v<T, engine::Texture>)
      return engine::AssetKind::Texture;
    else if constexpr (std::is_same_v<T, engine::TextAsset>)
      return engine::AssetKind::Text;
    else if constexpr (std::is_same_v<T, engine::AudioClip>)
      return engine::AssetKind::Audio;
    else
      static_assert(sizeof(T) == 0, "not a kind of shipped asset");
  }
  static std::shared_ptr<engine::Asset> LoadKind(std::string_view path, engine::AssetKind kind);
};
