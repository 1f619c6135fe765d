/*
 * Tests an address against three schemes and a ban on spaces and control bytes, then passes it to
 * the current engine. OpenURL runs the test itself, so a caller need not ask IsOpenableUrl first.
 */
#include "platform/UrlOpener.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace platform {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  static constexpr std::array<std::string_view, 3> kSchemes = {"https://", "http://", "mailto:"};
  // The strict > refuses a bare scheme: "mailto:" is 7 characters, no longer than its prefix.
  const bool known = std::any_of(kSchemes.begin(), kSchemes.end(),
                                 [&](std::string_view s) { return url.size() > s.size() && StartsWithNoCase(url, s); });
  if (!known) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool OpenURL(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    engine::LogError("OpenURL(): refused an address that is not a web page or a mail address");
    return false;
  }
  engine::Current().OpenUrl(std::string(url));
  return true;
}

}  // namespace platform
