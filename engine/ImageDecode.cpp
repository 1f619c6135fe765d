/*
 * Picks a decoder from the first bytes of the data and produces a texture of float colours. Both
 * decoders read the header, check its dimensions with TooLarge, then unpack to 8-bit rows that
 * ToTexture flips and scales. Failures come back as text with a null texture; those raised inside
 * libjpeg leave it by a long jump.
 */
#include "engine/ImageDecode.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <csetjmp>
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// The sides are tested before the product, so it cannot overflow. Both limits count: 8192 x 2048
// is exactly 4096 x 4096 pixels and passes, 8192 x 2049 does not.
bool TooLarge(long long w, long long h) {
  return w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels;
}

// Turns 8-bit rows (top row first, `channels` bytes a pixel) into a texture (bottom row first).
std::shared_ptr<Texture> ToTexture(const std::vector<unsigned char>& data, int w, int h, int channels) {
  auto tex = std::make_shared<Texture>();
  tex->width = w;
  tex->height = h;
  tex->readable = true;
  std::vector<Color>& pixels = tex->pixels.Write();
  pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    // With h = 3, texture row 0 reads data row 2.
    const unsigned char* row = data.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * channels;
    Color* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = row + static_cast<size_t>(x) * channels;
      out[x] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, channels == 4 ? p[3] / 255.0f : 1.0f};
    }
  }
  return tex;
}

DecodedImage DecodePng(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return {nullptr, std::string("PNG: ") + image.message};
  if (TooLarge(image.width, image.height)) {
    png_image_free(&image);
    return {nullptr, "PNG: picture too large"};
  }
  // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format. Asking for RGBA
  // makes libpng expand grey and palette pictures too, so ToTexture can count on 4 bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    std::string error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return {nullptr, error};
  }
  return {ToTexture(rgba, static_cast<int>(image.width), static_cast<int>(image.height), 4), {}};
}

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to DecodeJpegRows.
struct JpegErrorManager {
  // Must stay the first member: libjpeg only knows the address of `mgr`, and OnJpegError casts it
  // back to the whole struct.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OnJpegMessage(j_common_ptr /*cinfo*/) {}  // warnings of a damaged but readable picture stay quiet

// Only C objects live in this frame, so the jump skips no destructor; `rgb` belongs to the caller. Answers null
// on success, else the error text.
const char* DecodeJpegRows(const unsigned char* data, size_t size, std::vector<unsigned char>& rgb, int& w, int& h,
                           JpegErrorManager& err) {
  jpeg_decompress_struct cinfo{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = OnJpegMessage;
  // Armed before jpeg_create_decompress, which can already report an error. setjmp answers 0 now
  // and 1 when OnJpegError jumps back; destroying works even that early because cinfo started
  // zeroed.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return err.message;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (TooLarge(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return "picture too large";
  }
  // Has to come after jpeg_read_header, which sets the default, and before jpeg_start_decompress.
  // Grey pictures are converted as well, giving the 3 bytes a pixel that `rgb` is sized for.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  w = static_cast<int>(cinfo.output_width);
  h = static_cast<int>(cinfo.output_height);
  rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(w) * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return nullptr;
}

DecodedImage DecodeJpeg(std::string_view bytes) {
  std::vector<unsigned char> rgb;
  int w = 0, h = 0;
  // Lives here because the returned error text may point into err.message, which must outlast
  // DecodeJpegRows.
  JpegErrorManager err{};
  if (const char* e =
          DecodeJpegRows(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), rgb, w, h, err))
    return {nullptr, std::string("JPEG: ") + e};
  return {ToTexture(rgb, w, h, 3), {}};
}

}  // namespace

DecodedImage DecodeImage(std::string_view bytes) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto starts = [&](const unsigned char* sig, size_t n) {
    return bytes.size() >= n && std::equal(sig, sig + n, reinterpret_cast<const unsigned char*>(bytes.data()));
  };
  static constexpr unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
  if (starts(kPng, sizeof kPng)) return DecodePng(bytes);
  if (starts(kJpeg, sizeof kJpeg)) return DecodeJpeg(bytes);
  return {nullptr, "not a PNG or JPEG picture"};
}

}  // namespace engine
