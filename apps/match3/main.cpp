// The game executable. Opens a window (engine/window/Window.h) when there is a display, else runs the engine
// headless; either way it boots the first scene, runs frames, and prints each scene load, each window opened or
// closed and a level that cannot be loaded on standard output (the game's own log is off in release runs). In
// place of a player it can accept the privacy notice, ask for scene changes and tap the map's and the windows'
// buttons; on the map it prints the top bar's state whenever it changes, and it prints each goods line of the
// analytics log and each purchase line.

#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/match3/Options.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/window/Window.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/GameIdentity.h"
#include "game/app/GameSetup.h"
#include "game/app/WindowPresses.h"
#include "game/board/CandyGameManage.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UISystemEvent.h"
#include "game/map/LevelScene.h"
#include "game/map/LevelSceneBtn.h"
#include "game/map/MapsManager.h"
#include "game/map/MissionTalk.h"
#include "game/map/MyMapManager.h"
#include "game/meta/PrivacyPolicyWindow.h"
#include "game/meta/TreasureChestWindow.h"
#include "game/sdk/AliyunLog.h"
#include "platform/SimulatedStore.h"

namespace {

using match3app::Options;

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
    PrintPurchaseLines();
    if (opts_.acceptPrivacy) AcceptPrivacy();
    ActOnMap();
    ActOnStory();
    ShowAltMap();
    Press();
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
  // The map's status line on each change.
  void ActOnMap() {
    const std::string line = MapStatusLine();
    mapUp_ = !line.empty();
    if (!mapUp_) {
      mapLine_.clear();
      return;
    }
    if (line != mapLine_) std::cout << Stamp() << line << std::endl;
    mapLine_ = line;
  }

  // --story: once the map's start-up has ended, the panel comes up over the map and its talk starts on the
  // panel's next frame; each line is printed as it shows and next is pressed 1 s later.
  void ActOnStory() {
    if (opts_.story.empty()) return;
    LevelScene* scene = LevelScene::Instance();
    if (!talk_) {
      if (storyAsked_ || !scene || !scene->initEnd || !scene->topTrs) return;
      storyAsked_ = true;
      engine::GameObject* panel = eng_.Instantiate(MissionTalk::kTemplate, scene->topTrs->transform().parent());
      if (!panel) return;
      talk_ = panel->GetComponent<MissionTalk>();
      return;
    }
    MissionTalk& talk = *talk_;
    if (!storyStarted_) {
      storyStarted_ = true;
      talk.Init(opts_.story, [this] { std::cout << Stamp() << "talk end" << std::endl; });
      return;
    }
    const std::string& text = talk.txtContent->text();
    if (text.empty()) {
      storyLine_.clear();
      return;
    }
    if (text != storyLine_) {
      storyLine_ = text;
      lineShownAt_ = eng_.clock().unscaledTime();
      const bool left = talk.objLeftNameLabel->activeSelf(), right = talk.objRightNameLabel->activeSelf();
      engine::GameObject* label = left ? talk.objLeftNameLabel.get() : right ? talk.objRightNameLabel.get() : nullptr;
      const engine::Text* name = label ? label->GetComponentInChildren<engine::Text>(true) : nullptr;
      std::cout << Stamp() << "talk "
                << (left    ? "L"
                    : right ? "R"
                            : "-")
                << " " << (name ? name->text() : "") << ": " << text << std::endl;
    } else if (eng_.clock().unscaledTime() >= lineShownAt_ + 1.0) {
      lineShownAt_ = 1e300;  // one press a line
      engine::Transform* next = talk.objBlackDown->transform().Find("Btn_Next");
      if (ButtonAnimation* button = next ? next->gameObject().GetComponent<ButtonAnimation>() : nullptr)
        button->m_OnClick.Invoke();
    }
  }

  // --alt-map: once the map's start-up has ended, the map page shows that view in place of the live map.
  void ShowAltMap() {
    if (opts_.altMap.empty() || altMapShown_) return;
    LevelScene* scene = LevelScene::Instance();
    engine::GameObject* page = eng_.FindAny("MainObj");
    engine::GameObject* live = eng_.FindAny("MapScroll");
    if (!scene || !scene->initEnd || !page || !live) return;
    altMapShown_ = true;
    live->SetActive(false);
    engine::GameObject* view =
        eng_.Instantiate(opts_.altMap == "chunk" ? kMyMapTemplate : kMapsTemplate, &page->transform());
    if (view) view->transform().SetAsFirstSibling();
    if (MapsManager* slices = view ? view->GetComponent<MapsManager>() : nullptr) slices->InitMap();
  }

  // The next asked-for tap, once its button can be tapped: a map button once the map is up, a window's
  // button once that window is open and on top. One a frame.
  void Press() {
    if (opts_.presses.empty()) return;
    const std::string press = opts_.presses.front();
    constexpr std::string_view mapPrefix = "LevelSceneBtn.";
    bool tapped = false;
    if (press.starts_with(mapPrefix)) {
      if (!mapUp_) return;
      LevelSceneBtn* buttons = LevelSceneBtn::Instance();
      tapped = buttons && buttons->Tap(std::string_view(press).substr(mapPrefix.size()));
    } else if (const WindowPress* entry = FindWindowPress(press)) {
      const PressResult result = TapWindowPress(*entry);
      if (result == PressResult::Waiting) return;
      tapped = result == PressResult::Tapped;
    }
    opts_.presses.pop_front();
    std::cout << Stamp() << "press " << press << (tapped ? "" : ": no such button") << std::endl;
  }

  // Each purchase line as it is made: "purchase <state> <sku> <amount>".
  void PrintPurchaseLines() {
    const auto& lines = AliyunLog::Instance().PurchaseLogs();
    for (; purchaseLines_ < lines.size(); ++purchaseLines_) {
      const AliyunLog::PurchaseLine& l = lines[purchaseLines_];
      std::cout << Stamp() << "purchase " << ToString(l.state) << " " << l.skuid << " " << l.strMoney << std::endl;
    }
  }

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
  std::string mapLine_;
  size_t purchaseLines_ = 0;
  bool mapUp_ = false;
  engine::Handle<MissionTalk> talk_;
  bool storyAsked_ = false, storyStarted_ = false, altMapShown_ = false;
  std::string storyLine_;
  double lineShownAt_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const match3app::CommandLine cl = match3app::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  std::cout << cl.out;
  std::cerr << cl.err;
  if (!cl.options) return cl.exitCode;
  Options opts = *cl.options;
  engine::EngineOptions eo;
  ApplyGameIdentity(eo);
  const bool dataGiven = !opts.dataDir.empty();
  if (!dataGiven) opts.dataDir = engine::DefaultPersistentPath(eo.dataFolderName).string();
  if (auto problem = match3app::CheckDataFolder(opts.dataDir, dataGiven)) {
    std::cerr << *problem;
    return 2;
  }
  eo.persistentDataPath = opts.dataDir;
  eo.randomSeed = opts.seed;
  engine::Engine eng(eo);
  eng.app().platform = engine::PlatformKind::Android;
  if (opts.development) {
    eng.app().appMode = engine::AppModeSetting::Developing;
    eng.logger().SetStderrSink(true);
  }
  Player player(eng, opts);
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
  // The map's reward credits, its input mask and its guides, as they happen.
  eng.logger().AddMainThreadCallback([&](const std::string& message, const std::string&, engine::LogKind) {
    for (std::string_view shown : {"credit ", "mask ", "guide "})
      if (message.starts_with(shown)) std::cout << player.Stamp() << message << std::endl;
  });
  // A level that cannot be loaded sends the player back to the map; say why.
  CandyGameManage::OnLevelLoadError() = [&](const std::string& error) {
    std::cout << player.Stamp() << error << std::endl;
  };
  InstallGame(eng);
  // Each goods line of the analytics log, as it is recorded.
  TreasureChestWindow::OnDraw() = [&](const std::string& line) { std::cout << player.Stamp() << line << std::endl; };
  AliyunLog::Instance().SetGoodsObserver(
      [&](const std::string& line) { std::cout << player.Stamp() << line << std::endl; });
  if (opts.store)
    if (platform::SimulatedStore* store = platform::SimulatedStore::Get()) {
      store->ScriptAnswers(*opts.store);
      store->SetMessageObserver([&](const std::string& method, const std::string& sku) {
        std::cout << player.Stamp() << "store " << method << (sku.empty() ? "" : " " + sku) << std::endl;
      });
    }
  for (const std::string& scene : opts.changes)
    if (!eng.HasScene(scene)) {
      std::cerr << "match3: there is no scene " << scene << "\n";
      return 2;
    }
  engine::WindowOptions wo;
  wo.fixedStep = opts.fixedStep;
  std::string noWindow;
  std::unique_ptr<engine::Window> window = engine::Window::Open(eng, wo, &noWindow);
  if (!window) std::cerr << "match3: no window, running headless: " << noWindow << std::endl;
  eng.Boot(FirstSceneName());
  const double end = opts.seconds - 1e-9;
  // A window run without --frames or --seconds lasts until the window is closed.
  const bool limited = !window || opts.lengthGiven;
  for (int frame = 0; !eng.app().quitRequested; ++frame) {
    if (limited && (opts.frames >= 0 ? frame >= opts.frames : eng.clock().unscaledTime() >= end)) break;
    if (window) {
      if (!window->Frame()) break;
    } else {
      eng.Step();
    }
    player.Act();
  }
  std::cout << player.Stamp() << "stopped after " << eng.clock().frameCount() << " frames" << std::endl;
  eng.Shutdown();
  window.reset();
  return 0;
}
