// The game executable. Runs the engine headless: boots the first scene, runs frames, and prints each scene
// load and each window opened or closed on standard output (the game's own log is off in release runs).
// In place of a player it can accept the privacy notice and ask for scene changes.

#include <cstdlib>
#include <deque>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/GameIdentity.h"
#include "game/app/GameSetup.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UISystemEvent.h"
#include "game/meta/PrivacyPolicyWindow.h"

namespace {

struct Options {
  int frames = -1;
  double seconds = -1;
  std::string dataDir;
  std::optional<uint32_t> seed;
  bool development = false;
  bool acceptPrivacy = false;
  std::deque<std::string> changes;
};

void Usage() {
  std::cout << "usage: match3 [--frames N | --seconds S] [--data DIR] [--seed N] [--dev] [--accept-privacy]\n"
               "              [--change-scene NAME]...\n"
               "  --frames N           run N frames (at 60 frames a second) and quit\n"
               "  --seconds S          run S seconds of game time and quit (default: 10)\n"
               "  --data DIR           private data folder (default: $XDG_DATA_HOME/match3)\n"
               "  --seed N             seed of the random generator\n"
               "  --dev                development run: the game's log goes to standard error\n"
               "  --accept-privacy     press OK on the privacy notice when it shows\n"
               "  --change-scene NAME  once the game has left its first scene, change to NAME (LevelScene,\n"
               "                       GameScene, MainScene), 1 s after the previous scene load; repeatable\n";
}

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--frames") {
      const char* v = next();
      if (!v) return std::nullopt;
      o.frames = std::atoi(v);
    } else if (a == "--seconds") {
      const char* v = next();
      if (!v) return std::nullopt;
      o.seconds = std::atof(v);
    } else if (a == "--data") {
      const char* v = next();
      if (!v) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--seed") {
      const char* v = next();
      if (!v) return std::nullopt;
      o.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    } else if (a == "--dev") {
      o.development = true;
    } else if (a == "--accept-privacy") {
      o.acceptPrivacy = true;
    } else if (a == "--change-scene") {
      const char* v = next();
      if (!v) return std::nullopt;
      o.changes.emplace_back(v);
    } else {
      return std::nullopt;
    }
  }
  if (o.frames < 0 && o.seconds < 0) o.seconds = 10;
  return o;
}

// Stands in for the player: accepts the privacy notice and asks for the scene changes, one after another.
class Player {
 public:
  explicit Player(engine::Engine& eng, Options& opts) : eng_(eng), opts_(opts) {}

  void OnSceneLoaded(const std::string& scene) {
    if (scene != ApplicationManager::MainScene && scene != ApplicationManager::LoadingScene && !opts_.changes.empty())
      nextChangeAt_ = eng_.clock().unscaledTime() + 1.0;
  }

  // After each frame.
  void Act() {
    if (opts_.acceptPrivacy) AcceptPrivacy();
    if (nextChangeAt_ >= 0 && eng_.clock().unscaledTime() >= nextChangeAt_) {
      nextChangeAt_ = -1;
      const std::string scene = opts_.changes.front();
      opts_.changes.pop_front();
      std::cout << Stamp() << "change scene to " << scene << std::endl;
      GameEntry::ChangeScene(scene);
    }
  }

  std::string Stamp() const {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << "[" << eng_.clock().unscaledTime() << "s] ";
    return out.str();
  }

 private:
  void AcceptPrivacy() {
    UIWindowBase* notice = UIManager::GetUI("PrivacyPolicyWindow");
    if (!notice || notice->windowStatus != UIWindowBase::WindowStatus::Open) return;
    engine::Transform* ok = notice->transform().Find("Content/Btn_Close");
    ButtonAnimation* button = ok ? ok->gameObject().GetComponent<ButtonAnimation>() : nullptr;
    if (!button) return;
    std::cout << Stamp() << "privacy notice: OK pressed" << std::endl;
    button->m_OnClick.Invoke();
  }

  engine::Engine& eng_;
  Options& opts_;
  double nextChangeAt_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  auto opts = Parse(argc, argv);
  if (!opts) {
    Usage();
    return 2;
  }
  engine::EngineOptions eo;
  ApplyGameIdentity(eo);
  eo.persistentDataPath = opts->dataDir;
  eo.randomSeed = opts->seed;
  engine::Engine eng(eo);
  eng.app().platform = engine::PlatformKind::Android;
  if (opts->development) {
    eng.app().appMode = engine::AppModeSetting::Developing;
    eng.logger().SetStderrSink(true);
  }
  Player player(eng, *opts);
  eng.AddSceneLoadedListener([&](const std::string& name) {
    std::cout << player.Stamp() << "scene loaded: " << name << std::endl;
    player.OnSceneLoaded(name);
  });
  UISystemEvent::RegisterAllUIEvent(UIEvent::OnOpen, [&](UIWindowBase& w, const ObjectArray&) {
    std::cout << player.Stamp() << "window opened: " << w.UIName() << std::endl;
  });
  UISystemEvent::RegisterAllUIEvent(UIEvent::OnClose, [&](UIWindowBase& w, const ObjectArray&) {
    std::cout << player.Stamp() << "window closed: " << w.UIName() << std::endl;
  });
  InstallGame(eng);
  for (const std::string& scene : opts->changes)
    if (!eng.HasScene(scene)) {
      std::cerr << "match3: there is no scene " << scene << "\n";
      return 2;
    }
  eng.Boot(FirstSceneName());
  const double end = opts->seconds - 1e-9;
  for (int frame = 0; !eng.app().quitRequested; ++frame) {
    if (opts->frames >= 0 ? frame >= opts->frames : eng.clock().unscaledTime() >= end) break;
    eng.Step();
    player.Act();
  }
  std::cout << player.Stamp() << "stopped after " << eng.clock().frameCount() << " frames" << std::endl;
  eng.Shutdown();
  return 0;
}
