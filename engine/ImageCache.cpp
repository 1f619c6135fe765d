/*
 * Keeps decoded pictures by file path and answers from memory while the file's size and
 * modification time match those stored.
 */
#include "engine/ImageCache.h"

#include <system_error>

namespace engine {

ImageCache::Decoded ImageCache::Get(const std::filesystem::path& file, const Decoder& decode) {
  std::error_code sizeError, timeError;
  const std::uintmax_t bytes = std::filesystem::file_size(file, sizeError);
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(file, timeError);
  // A file that cannot be looked at is not kept: nothing would tell when it changes.
  if (sizeError || timeError) return decode(file);
  // Held while `decode` runs too, so threads asking for the same new file decode it once. The
  // decoder must not call back into this cache, as the mutex is not recursive.
  std::lock_guard lock(mutex_);
  auto it = entries_.find(file.native());
  if (it != entries_.end() && it->second.bytes == bytes && it->second.written == written) return it->second.decoded;
  Entry entry{bytes, written, decode(file)};
  if (it != entries_.end())
    it->second = std::move(entry);
  else
    it = entries_.emplace(file.native(), std::move(entry)).first;
  return it->second.decoded;
}

size_t ImageCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace engine
