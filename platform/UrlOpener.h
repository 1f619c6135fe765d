#pragma once
// The native layer's "open this address" call: the phone hands a web page to the browser and a mail address to
// the mail app. Only http, https and mailto addresses without spaces or control characters are handed on;
// anything else (a file path, a script address, an intent) is refused, so an address read from a setting or a
// server can never start something else on the device.

#include <string_view>

namespace platform {

// Whether the address is one the opener hands on.
bool IsOpenableUrl(std::string_view url);

// Opens the address through the engine's URL opener; false (and nothing opened) when it is refused.
bool OpenURL(std::string_view url);

}  // namespace platform
