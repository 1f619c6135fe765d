#pragma once
// Decodes PNG and JPEG pictures (by their signature, not their name) into readable textures. Used for
// downloaded pictures, so the input is untrusted: libpng and libjpeg-turbo do the parsing, and pictures
// larger than the limits below are refused before any pixel memory is taken.

#include <memory>
#include <string>
#include <string_view>

#include "engine/Assets.h"

namespace engine {

inline constexpr int kMaxImageSide = 8192;
inline constexpr long long kMaxImagePixels = 4096LL * 4096LL;

struct DecodedImage {
  std::shared_ptr<Texture> texture;  // null on failure
  std::string error;                 // empty on success
};

// Pixels come out row-major from the bottom row, as Texture keeps them; a JPEG is opaque.
DecodedImage DecodeImage(std::string_view bytes);

}  // namespace engine
