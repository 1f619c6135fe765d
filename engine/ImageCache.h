#pragma once
// Decoded pictures shared by the engines that read the same asset files, such as the plays of one process
// that each run on an engine of their own: each file is read and decoded once. The caller owns the cache and
// hands it to each engine (EngineOptions::imageCache); engines on several threads may share it. Each engine
// gets its own copy of a cached texture, whose pixels are shared until written (PixelBuffer), so nothing one
// engine does to its pixels reaches another. A file whose size or modification time has changed is decoded
// again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Assets.h"

namespace engine {

class ImageCache {
 public:
  struct Decoded {
    std::shared_ptr<const Texture> texture;  // its pixels, or for an undecodable file its size only
    std::string error;                       // why the file did not decode; empty when it did
  };
  using Decoder = std::function<Decoded(const std::filesystem::path& file)>;

  // The picture of `file`, from `decode` on the first call for the file or once the file has changed.
  Decoded Get(const std::filesystem::path& file, const Decoder& decode);
  size_t size() const;

 private:
  struct Entry {
    std::uintmax_t bytes = 0;
    std::filesystem::file_time_type written;
    Decoded decoded;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
