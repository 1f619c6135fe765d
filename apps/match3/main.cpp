// The game executable. Opens a window (engine/window/Window.h) when there is a display, else runs the engine
// headless; either way it boots the first scene, runs frames, and prints each scene load, each window opened or
// closed and a level that cannot be loaded on standard output (the game's own log is off in release runs). In
// place of a player it can accept the privacy notice, ask for scene changes and tap the map's and the windows'
// buttons; on the map it prints the top bar's state whenever it changes, and it prints each goods and event line
// of the analytics log, each purchase line and each address opened.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/match3/Options.h"
#include "apps/match3/RunRecord.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/ImageCache.h"
#include "engine/Log.h"
#include "engine/window/Window.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/GameIdentity.h"
#include "game/app/GameSetup.h"
#include "game/app/HeadlessLevels.h"
#include "game/app/HeadlessLines.h"
#include "game/app/HeadlessPlay.h"
#include "game/app/MainScene.h"
#include "game/app/WindowPresses.h"
#include "game/board/CandyGameManage.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UISystemEvent.h"
#include "game/gamedata/UserData.h"
#include "game/level/PlayWindow.h"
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
    PrintOpenedUrls();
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
    PrintOpenedUrls();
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

  // Each address the game hands to the phone's opener: "open <address>".
  void PrintOpenedUrls() {
    const std::vector<std::string>& urls = eng_.app().openedUrls;
    for (; openedUrls_ < urls.size(); ++openedUrls_) std::cout << Stamp() << "open " << urls[openedUrls_] << std::endl;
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
  size_t openedUrls_ = 0;
  bool mapUp_ = false;
  engine::Handle<MissionTalk> talk_;
  bool storyAsked_ = false, storyStarted_ = false, altMapShown_ = false;
  std::string storyLine_;
  double lineShownAt_ = 0;
};

}  // namespace

namespace {

// A fresh folder under the system's temporary folder, for a level run that was given no --data.
std::optional<std::filesystem::path> TemporaryDataFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "match3-level-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return std::nullopt;
  return std::filesystem::path(pattern);
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A later start with `passed` levels passed: the notice accepted, level 1 started once; the win streak and the
// pre-level boosters (owned and selected) as given.
void PrepareLaterStart(int passed, int streak, const std::vector<int>& boosters, bool fastPlayer) {
  // The first run's own set-up first, so that it does not undo the level passed.
  UserData& user = UserData::Instance();
  user.InitUserData();
  RecordManager::SaveRecord(PrivacyPolicyWindow::kRecordTable, PrivacyPolicyWindow::kRecordKey, false);
  RecordManager::SaveRecord(UserData::kUserDataTable, MainScene::kInitGameKey, false);
  user.SetUserLevel(passed);
  RecordManager::SaveRecord(UserData::kUserDataTable, "NowWinningStreak", streak);
  // The start window's one-time booster grant counts as given: no boosters, and no notice over the window.
  RecordManager::SaveRecord(UserData::kUserDataTable, PlayWindow::kGrantKey, true);
  for (int id : boosters) {
    user.AddUserPropByID(id, 1);
    user.SelectProp(id);
  }
  if (fastPlayer)
    while (user.GetGameWinNum() < 20) user.AddGameWinNum();
}

// --summary: each seed played in this process, one line of figures each; 1 when a play hung or failed.
int RunSummary(const Options& opts, const std::optional<std::string>& levelText) {
  HeadlessPlaySetup setup;
  setup.level = *opts.level;
  setup.levelText = levelText;
  setup.policy = opts.policy;
  setup.streak = opts.streak;
  setup.boosters = opts.boosters;
  setup.fastPlayer = opts.fastPlayer;
  setup.skipBonus = opts.skipBonus;
  setup.images = std::make_shared<engine::ImageCache>();
  if (opts.lengthGiven)
    setup.frameCap = opts.frames >= 0 ? opts.frames : static_cast<int64_t>(std::ceil(opts.seconds * 60 - 1e-6));
  const auto [from, to] = opts.seeds.value_or(std::pair{opts.seed.value_or(1), opts.seed.value_or(1)});
  int code = 0;
  for (uint64_t seed = from; seed <= to; ++seed) {
    setup.seed = static_cast<uint32_t>(seed);
    const auto t0 = std::chrono::steady_clock::now();
    const HeadlessPlayOutcome outcome = PlayLevelHeadless(setup);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::string line = HeadlessPlaySummary(setup, outcome);
    // The host's time, for the sweep's figures: before why, which ends the line.
    std::ostringstream cpu;
    cpu << std::fixed << std::setprecision(1) << " wall_ms=" << ms;
    line.insert(line.rfind(" why="), cpu.str());
    std::cout << line << std::endl;
    if (outcome.result == PlayResult::Hang || outcome.result == PlayResult::Error) code = 1;
  }
  return code;
}

// Runs the game on `eng` as the options ask; the exit status.
int Run(engine::Engine& eng, Options& opts, const std::optional<match3app::RunRecord>& replay,
        const std::optional<std::string>& levelText) {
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
  // The map's reward credits, its input mask, its guides, its after-win steps and pop-ups and the end of its
  // start-up, as they happen, in release runs too.
  HeadlessLineSink() = [&](const std::string& line) { std::cout << player.Stamp() << line << std::endl; };
  std::optional<LevelBot> bot;
  // --levels: a driver plays the levels in a row, with a bot of its own for each.
  std::optional<LevelsRun> levels;
  if (opts.levels) {
    levels.emplace(eng, *opts.levels, opts.policy, *opts.seed);
    levels->print = [&](const std::string& line) { std::cout << player.Stamp() << line << std::endl; };
    levels->skipBonus = opts.skipBonus;
  } else if (opts.level) {
    bot.emplace(eng, opts.policy, *opts.seed);
    bot->print = [&](const std::string& line) { std::cout << player.Stamp() << line << std::endl; };
    bot->skipBonus = opts.skipBonus;
    if (replay) {
      std::deque<PlayMove> moves;
      for (const match3app::RecordedMove& m : replay->moves) moves.push_back(m.move);
      bot->Replay(std::move(moves));
    }
  }
  // A level that cannot be loaded sends the player back to the map; say why.
  CandyGameManage::OnLevelLoadError() = [&](const std::string& error) {
    std::cout << player.Stamp() << error << std::endl;
    if (bot) bot->LoadFailed(error);
    if (levels) levels->LoadFailed(error);
  };
  InstallGame(eng);
  if (levelText) eng.assets().RegisterText("Data/Level/lv" + std::to_string(*opts.level), *levelText);
  // Each goods line of the analytics log, as it is recorded.
  TreasureChestWindow::OnDraw() = [&](const std::string& line) { std::cout << player.Stamp() << line << std::endl; };
  AliyunLog::Instance().SetGoodsObserver(
      [&](const std::string& line) { std::cout << player.Stamp() << line << std::endl; });
  AliyunLog::Instance().SetEventObserver(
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

  std::string dataHash;
  if (levels) {
    std::cout << "levels " << *opts.levels << " from level " << *opts.level << " | seed " << *opts.seed << " | policy "
              << PlayPolicyName(opts.policy) << " | data " << match3app::DataHash(eng.assets().root()) << std::endl;
    PrepareLaterStart(*opts.level - 1, opts.streak, opts.boosters, opts.fastPlayer);
  } else if (bot) {
    dataHash = match3app::DataHash(eng.assets().root());
    if (replay && replay->data != dataHash) {
      std::cout << "replay: the data changed since the run was recorded (recorded " << replay->data << ", now "
                << dataHash << "); not replayed" << std::endl;
      return 3;
    }
    std::cout << "level " << *opts.level << " | seed " << *opts.seed << " | policy " << PlayPolicyName(opts.policy)
              << " | data " << dataHash << std::endl;
    PrepareLaterStart(*opts.level - 1, opts.streak, opts.boosters, opts.fastPlayer);
    // From the map, through the start window, into the level, as a player would.
    opts.presses = {"LevelSceneBtn.PlayGame", "PlayWindow.OnClickPlay"};
  }
  engine::WindowOptions wo;
  wo.fixedStep = opts.fixedStep;
  std::string noWindow;
  // A level played by the bot runs headless, on stepped clocks.
  const bool plays = bot || levels;
  std::unique_ptr<engine::Window> window = plays ? nullptr : engine::Window::Open(eng, wo, &noWindow);
  if (!window && !plays) std::cerr << "match3: no window, running headless: " << noWindow << std::endl;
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
    if (bot) {
      bot->AfterFrame();
      if (bot->result() != PlayResult::None) break;
    }
    if (levels) {
      levels->AfterFrame();
      if (levels->done()) break;
    }
  }
  int code = 0;
  if (levels) {
    levels->Stop();
    code = levels->exitCode();
  }
  if (bot) {
    bot->Stop();
    const PlayResult result = bot->result();
    code = result == PlayResult::Hang || result == PlayResult::Error ? 1 : 0;
    match3app::RunRecord record{*opts.level, *opts.seed, opts.policy, dataHash, match3app::BuildName(), {}};
    for (size_t i = 0; i < bot->moves().size(); ++i)
      record.moves.push_back({bot->moves()[i], i < bot->boards().size() ? match3app::BoardDigest(bot->boards()[i])
                                                                        : std::string("unsettled")});
    if (replay) {
      // Each move's board against the record's.
      size_t same = 0;
      while (same < record.moves.size() && same < replay->moves.size() &&
             record.moves[same].move == replay->moves[same].move &&
             record.moves[same].board == replay->moves[same].board)
        ++same;
      if (same == replay->moves.size() && same == record.moves.size()) {
        std::cout << "replay: " << same << " moves, every board as recorded" << std::endl;
      } else {
        std::cout << "replay: move " << same + 1 << " differs from the record" << std::endl;
        code = 1;
      }
    }
    if (!opts.recordPath.empty()) {
      std::ofstream out(opts.recordPath, std::ios::binary | std::ios::trunc);
      out << match3app::RecordText(record);
      if (!out.flush()) {
        std::cerr << "match3: --record \"" << opts.recordPath << "\" cannot be written\n";
        code = 2;
      }
    }
  }
  std::cout << player.Stamp() << "stopped after " << eng.clock().frameCount() << " frames" << std::endl;
  eng.Shutdown();
  window.reset();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const match3app::CommandLine cl = match3app::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  std::cout << cl.out;
  std::cerr << cl.err;
  if (!cl.options) return cl.exitCode;
  Options opts = *cl.options;
  engine::EngineOptions eo;
  ApplyGameIdentity(eo);

  // A level run: its level, seed and policy, from the command line or from the record it replays.
  std::optional<match3app::RunRecord> replay;
  if (!opts.replayPath.empty()) {
    const auto text = ReadFile(opts.replayPath);
    std::string why = "it cannot be read";
    if (text) replay = match3app::ParseRecord(*text, why);
    if (!replay) {
      std::cerr << "match3: --replay \"" << opts.replayPath << "\" is not a run record: " << why << "\n";
      return 2;
    }
    opts.level = replay->level;
    opts.seed = replay->seed;
    opts.policy = replay->policy;
  }
  // --level-file: opening the file named on the command line is the option's job.
  std::optional<std::string> levelText;
  if (!opts.levelFile.empty() && !(levelText = ReadFile(opts.levelFile))) {
    std::cerr << "match3: --level-file \"" << opts.levelFile << "\" cannot be read\n";
    return 2;
  }
  if (opts.summary) return RunSummary(opts, levelText);
  const bool plays = opts.level.has_value();
  if (plays) {
    if (!opts.seed) opts.seed = 1;
    // An hour of game time a level.
    if (!opts.lengthGiven) opts.seconds = std::min(match3app::kMaxSeconds, 3600.0 * opts.levels.value_or(1));
    eo.manualWallClock = true;
  }

  const bool dataGiven = !opts.dataDir.empty();
  std::optional<std::filesystem::path> temporary;
  if (!dataGiven) {
    if (plays) {
      if (!(temporary = TemporaryDataFolder())) {
        std::cerr << "match3: no temporary data folder can be made; give one with --data DIR\n";
        return 2;
      }
      opts.dataDir = temporary->string();
    } else {
      opts.dataDir = engine::DefaultPersistentPath(eo.dataFolderName).string();
    }
  }
  if (auto problem = match3app::CheckDataFolder(opts.dataDir, dataGiven)) {
    std::cerr << *problem;
    return 2;
  }
  eo.persistentDataPath = opts.dataDir;
  eo.randomSeed = opts.seed;
  int code = 0;
  {
    engine::Engine eng(eo);
    code = Run(eng, opts, replay, levelText);
  }
  if (temporary) {
    std::error_code ec;
    std::filesystem::remove_all(*temporary, ec);
  }
  return code;
}
