/*
 * Resolves a path to an asset kind and passes the load to the engine's assets or, for asynchronous
 * loads, to ResourceIOTool. Untyped loads first probe the kinds in a fixed order, so a template
 * wins over a sprite at the same path.
 */
#include "game/framework/pool/ResourceManager.h"

#include <array>
#include <exception>
#include <stdexcept>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/pool/ResourceIOTool.h"

namespace {

constexpr std::array kUntypedOrder = {engine::AssetKind::Template, engine::AssetKind::Sprite, engine::AssetKind::Text,
                                      engine::AssetKind::Audio};

engine::AssetKind KindAt(std::string_view path) {
  engine::Assets& assets = engine::Current().assets();
  for (engine::AssetKind k : kUntypedOrder)
    if (assets.Exists(path, k)) return k;
  return engine::AssetKind::Template;  // nothing there: the load answers null
}

// An exception let through here would end the load's sequence, and a throwing progress call would
// cost the caller the done call.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::LogException(std::string("ResourceManager::LoadAsync callback: ") + e.what());
  } catch (...) {
    engine::LogException("ResourceManager::LoadAsync callback: unknown exception");
  }
}

}  // namespace

std::shared_ptr<engine::Asset> ResourceManager::LoadKind(std::string_view path, engine::AssetKind kind) {
  return engine::Current().assets().Load(path, kind);
}

std::shared_ptr<engine::Asset> ResourceManager::Load(std::string_view path) { return LoadKind(path, KindAt(path)); }

void ResourceManager::LoadAsync(std::string path, LoadCallBack callBack) {
  // Must be worked out before path is moved into the call below.
  const engine::AssetKind kind = KindAt(path);
  ResourceIOTool::ResourceLoadAsync(
      std::move(path),
      [cb = std::move(callBack)](const LoadState& state, std::shared_ptr<engine::Asset> asset) {
        if (cb) Guarded([&] { cb(state, std::move(asset)); });
      },
      kind);
}

// Unlike the Load functions, which answer null, a missing text throws.
std::string ResourceManager::ReadTextFile(std::string_view textName) {
  auto text = engine::Current().assets().LoadText(textName);
  if (!text) throw std::runtime_error("ReadTextFile not find " + std::string(textName));
  return text->text;
}
