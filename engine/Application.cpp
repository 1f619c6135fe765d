/*
 * Turns system languages into their names and back through one table indexed by the enum's value.
 */
#include "engine/Application.h"

#include <array>

namespace engine {

namespace {
// The order must follow SystemLanguage exactly, since a name's position is its enum value.
constexpr std::array<const char*, 43> kLanguageNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};
// Catches a missing or extra name, but not two names swapped.
static_assert(kLanguageNames.size() == static_cast<size_t>(SystemLanguage::Unknown) + 1);
}  // namespace

// at() throws std::out_of_range for a value outside the enum.
std::string SystemLanguageName(SystemLanguage l) { return kLanguageNames.at(static_cast<size_t>(l)); }

std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
  // The match is exact, including case. "Unknown" is itself in the table, so it gives
  // SystemLanguage::Unknown, while an unlisted name gives nullopt.
  for (size_t i = 0; i < kLanguageNames.size(); ++i)
    if (name == kLanguageNames[i]) return static_cast<SystemLanguage>(i);
  return std::nullopt;
}

}  // namespace engine
