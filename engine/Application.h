#pragma once
// What the app knows of itself and its device: platform, mode, language, screen, network.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PlatformKind {
  Android,
  IPhone,
  WindowsEditor,
  OSXEditor,
  LinuxEditor,
  WindowsPlayer,
  OSXPlayer,
  LinuxPlayer
};
enum class AppModeSetting { Developing, Release };
enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// The system language; member names appear in resource names.
enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown
};
std::string SystemLanguageName(SystemLanguage l);
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

// What the app knows of itself and its device.
struct Application {
  int targetFrameRate = 60;
  PlatformKind platform = PlatformKind::Android;
  AppModeSetting appMode = AppModeSetting::Release;
  std::string version = "1.0.0";
  std::string productName;  // the game's, from EngineOptions
  std::string deviceName = "desktop";
  std::string deviceModel = "desktop";
  SystemLanguage systemLanguage = SystemLanguage::English;
  NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
  int screenWidth = 720;
  int screenHeight = 1280;
  bool screenNeverSleeps = false;
  bool quitRequested = false;
  // A desktop run opens http/https links in a browser; everywhere the opened URLs are recorded.
  bool openUrlsInBrowser = false;
  std::vector<std::string> openedUrls;

  bool isEditor() const {
    return platform == PlatformKind::WindowsEditor || platform == PlatformKind::OSXEditor ||
           platform == PlatformKind::LinuxEditor;
  }
  bool isMobile() const { return platform == PlatformKind::Android || platform == PlatformKind::IPhone; }
};

}  // namespace engine
