/*
 * Plays one level from its load to a result and sums the play up. PlayLevelHeadless boots an
 * engine of its own, writes the player records, loads the level scene, then alternates one engine
 * frame with one turn of the bot. A turn waits until the board has rested for two frames, reports
 * the move before, and only then takes the next move from the guide, a recording or the move
 * search and drags it. The first result recorded stands. The outcome is read from the game's
 * singletons, so that has to happen before the engine shuts down.
 */
#include "game/app/HeadlessPlay.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <utility>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameIdentity.h"
#include "game/app/GameSetup.h"
#include "game/app/HeadlessGuide.h"
#include "game/app/MainScene.h"
#include "game/app/WindowPresses.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyGameManage.h"
#include "game/board/CandyManage.h"
#include "game/board/LevelManage.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/tables/DataManage.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/meta/PrivacyPolicyWindow.h"

namespace {

// A printed board on one line: its rows joined by " / ".
std::string OneLine(std::string rows) {
  // The search goes on from the replaced spot, and a newline at the very end is dropped instead of
  // joined: "A B\nC D\n" becomes "A B / C D".
  for (size_t at = 0; (at = rows.find('\n', at)) != std::string::npos;)
    rows.replace(at, 1, at + 1 < rows.size() ? " / " : "");
  return rows;
}

// Past the swap's 40 px threshold, whatever the cell size on screen.
constexpr float kDragPixels = 60;
// The bot's own stream: the shared generator's draws stay the game's.
constexpr uint32_t kBotStream = 0x9e3779b9u;

// Rows count upward from the bottom, so 'u' is +1 row. A letter outside the four gives (0, 0),
// which makes a piece its own neighbour.
void Offset(char dir, int& dr, int& dc) {
  dr = dir == 'u' ? 1 : dir == 'd' ? -1 : 0;
  dc = dir == 'r' ? 1 : dir == 'l' ? -1 : 0;
}

// Without a main camera there is no position, and Drag then refuses the move.
std::optional<engine::Vec2> ScreenOf(const Candy& piece) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return std::nullopt;
  const engine::Vec3 s = camera->WorldToScreenPoint(piece.transform().position());
  return engine::Vec2{s.x, s.y};
}

}  // namespace

// The match is exact, case included; an unknown name gives nothing, and the caller decides what
// that means.
std::optional<PlayPolicy> PlayPolicyFromName(std::string_view name) {
  if (name == "hint") return PlayPolicy::Hint;
  if (name == "rand") return PlayPolicy::Rand;
  if (name == "greedy") return PlayPolicy::Greedy;
  return std::nullopt;
}

std::string_view PlayPolicyName(PlayPolicy policy) {
  return policy == PlayPolicy::Hint ? "hint" : policy == PlayPolicy::Rand ? "rand" : "greedy";
}

std::string_view PlayResultName(PlayResult result) {
  switch (result) {
    case PlayResult::Win:
      return "win";
    case PlayResult::Lose:
      return "lose";
    case PlayResult::Stuck:
      return "stuck";
    case PlayResult::Hang:
      return "hang";
    case PlayResult::Error:
      return "error";
    default:
      return "none";
  }
}

// The engine is seeded with the same number, so the xor with a non-zero constant gives the bot a
// different seed, still repeatable from the one in the setup.
LevelBot::LevelBot(engine::Engine& eng, PlayPolicy policy, uint32_t seed)
    : eng_(eng), policy_(policy), random_(seed ^ kBotStream) {}

// Setting the list is what turns replay on: even an empty one stops the bot from picking, and the
// first turn that needs a move then ends the run as a hang.
void LevelBot::Replay(std::deque<PlayMove> moves) { replay_ = std::move(moves); }

std::string LevelBot::BoardText() {
  const GameManage* board = GameManage::Instance();
  if (!board) return {};
  const DataManage& size = DataManage::Instance();
  std::string out;
  // Row 0 is the bottom row, so the rows are walked downward to print the top one first.
  for (int r = size.GribHeight - 1; r >= 0; --r) {
    for (int c = 0; c < size.GribWidth; ++c) {
      std::string cell = ".";
      if (const Candy* piece = board->GetCandy(r, c)) {
        cell = CellCode(*piece);
      }
      out += (c ? " " : "") + cell;
    }
    out += "\n";
  }
  return out;
}

// Gives 0 without a board or a level scene, so a 0 alone does not prove that the target is
// complete.
int LevelBot::TargetLeft() {
  const GameManage* board = GameManage::Instance();
  const GameScene* scene = GameScene::Instance();
  if (!board || !scene) return 0;
  const DataManage& size = DataManage::Instance();
  auto count = [&](auto has) {
    int n = 0;
    for (int r = 0; r < size.GribHeight; ++r)
      for (int c = 0; c < size.GribWidth; ++c) n += has(r, c) ? 1 : 0;
    return n;
  };
  switch (LevelManage::Instance().iLevelType) {
    case 1:
      // The jam is to cover every cell that holds a piece: the cells it has not reached yet.
      return std::max(
          0, CandyManage::Instance().iCandyNum - count([&](int r, int c) { return board->GetDown(r, c) != nullptr; }));
    // Collectables on the board and those counted in iTargetMoveNum both still count as left, so
    // one that leaves its cell while that counter goes up by one does not change the sum.
    case 2:
      return count([&](int r, int c) { return board->GetCollect(r, c) != nullptr; }) + scene->iTargetMoveNum;
    case 3:
      return count([&](int r, int c) {
               const Candy* p = board->GetCandy(r, c);
               return p && p->key == "J";
             }) +
             scene->iTargetMoveNum;
    default:
      // Clamped, because more pieces may be counted than asked for: 23 counted of 20 gives 0, not
      // -3.
      return std::max(0, scene->iTargetMaxCount - scene->iTargetNum);
  }
}

// Tells only about the current frame. Callers want two such frames in a row before they trust it,
// and pass gate = false once the level is won, lost or out of moves, since isInitGame may be
// closed by then.
bool LevelBot::AtRest(bool gate) {
  CandyGameManage* loop = CandyGameManage::InstanceManage();
  if (!loop || !GameScene::Instance() || (gate && !loop->isInitGame) || loop->isGameStalemate) return false;
  // Before delayTime the loop still has something pending, even when no piece moves.
  if (eng_.clock().time() < loop->delayTime) return false;
  const CandyChange& swap = CandyChange::Instance();
  return loop->CheckNone(false) && loop->CheckShake() && !swap.isSwitch && !swap.checkRemove && !swap.checkTrigger;
}

void LevelBot::Finish(PlayResult result, const std::string& why) {
  // Later endings are ignored, so a Stop after a win cannot turn it into a hang.
  if (result_ != PlayResult::None) return;
  result_ = result;
  why_ = why;
  if (print)
    print("result " + std::string(PlayResultName(result)) + ": " + why +
          (GameScene::Instance() && result != PlayResult::Error
               ? " | moves left " + std::to_string(LevelManage::Instance().iMove) + " | score " +
                     std::to_string(GameScene::Instance()->toScore) +
                     (result == PlayResult::Win ? " | stars " + std::to_string(UserData::Instance().nowStar) : "")
               : ""));
}

void LevelBot::LoadFailed(const std::string& why) { Finish(PlayResult::Error, why); }

void LevelBot::Stop() {
  if (result_ == PlayResult::None) Finish(PlayResult::Hang, "the run ended before the level did");
}

// Needs a move in made_. Both callers check moved_, which is set right after the move is pushed.
void LevelBot::AfterSettledMove() {
  const PlayMove& m = made_.back();
  // The swap sets the pass count to 1 and each removal pass adds one.
  if (const GameManage* board = GameManage::Instance()) {
    // A removeIndex of 4 at rest means three removal passes; the clamp keeps an index of 0 from
    // counting as -1.
    const int passes = std::max(0, board->removeIndex - 1);
    cascadeMax_ = std::max(cascadeMax_, passes);
    cascadeSum_ += passes;
  }
  // Kept even when nothing is printed, because the outcome takes its number of settled moves from
  // the size of this list.
  boards_.push_back(BoardText());
  if (!print) return;
  print("move " + std::to_string(made_.size()) + ": (" + std::to_string(m.row) + ", " + std::to_string(m.col) + ") " +
        m.dir + " | moves left " + std::to_string(LevelManage::Instance().iMove) + " | score " +
        std::to_string(GameScene::Instance()->toScore) + " | stars " + std::to_string(UserData::Instance().nowStar) +
        " | target left " + std::to_string(TargetLeft()));
  print("board " + OneLine(boards_.back()));
}

// Reads loop.canRemoveCandy as the last search left it, so ChekRemoveCandy has to run first, as
// AfterFrame does. Gives nothing when no entry is a swap of two neighbouring cells.
std::optional<PlayMove> LevelBot::Pick() {
  CandyGameManage& loop = *CandyGameManage::InstanceManage();
  // The moves found, each swap once: a line found from both ends is one move.
  std::vector<PlayMove> found;
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> seen;
  for (const auto& entry : loop.canRemoveCandy) {
    if (entry.size() < 2 || !entry[0] || !entry[1]) continue;
    // The second piece is dragged onto the first: a pair's piece onto its neighbour, a line's move2 onto move1.
    const Candy& to = *entry[0];
    const Candy& from = *entry[1];
    // The lower cell goes first, so dragging (2, 3) onto (2, 4) and (2, 4) onto (2, 3) share one
    // key, and the entry found first supplies the direction.
    auto a = std::pair{from.row, from.col}, b = std::pair{to.row, to.col};
    if (b < a) std::swap(a, b);
    bool dup = false;
    for (const auto& s : seen) dup |= s == std::pair{a, b};
    if (dup) continue;
    seen.push_back({a, b});
    const int dr = to.row - from.row, dc = to.col - from.col;
    if (std::abs(dr) + std::abs(dc) != 1) continue;
    // Exactly one of dr and dc is non-zero here, and it is 1 or -1, so the last branch can only
    // mean one cell to the left.
    const char dir = dr > 0 ? 'u' : dr < 0 ? 'd' : dc > 0 ? 'r' : 'l';
    found.push_back({0, from.row, from.col, dir});
  }
  if (found.empty()) return std::nullopt;
  if (policy_ == PlayPolicy::Greedy) {
    size_t best = 0;
    std::optional<MoveValue> bestValue;
    for (size_t i = 0; i < found.size(); ++i) {
      // A single candidate needs no trial, which saves the fork.
      const std::optional<MoveValue> v = found.size() > 1 ? TryInFork(found[i]) : std::nullopt;
      // Values compare by progress first, then specials, then score: {3, 0, 50} beats {2, 4, 900}.
      // The strict comparison keeps the first of equals, and if no trial answers, the first move
      // found is played.
      if (v && (!bestValue || *v > *bestValue)) {
        best = i;
        bestValue = v;
      }
    }
    return found[best];
  }
  // Hint draws nothing from the bot's generator.
  const size_t i =
      policy_ == PlayPolicy::Hint ? 0 : static_cast<size_t>(random_.Range(0, static_cast<int>(found.size())));
  return found[i];
}

// The child plays the move on its copy of the whole game and sends the value back through a pipe;
// the parent waits for it, so trials run one after another and this process's game does not
// advance.
std::optional<LevelBot::MoveValue> LevelBot::TryInFork(const PlayMove& move) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(fds[0]);
    // The child must not get past this block: it would go on as a second bot in the parent's call
    // stack.
    const MoveValue v = PlayToRest(move);
    // The raw bytes can be sent as they are, since both ends are the same program with the same
    // struct layout.
    const ssize_t written = ::write(fds[1], &v, sizeof v);
    // No destructor, no flush of buffers the parent still holds: the copy only answers.
    ::_exit(written == static_cast<ssize_t>(sizeof v) ? 0 : 1);
  }
  ::close(fds[1]);
  MoveValue v;
  size_t got = 0;
  // A read may bring fewer bytes than asked or be interrupted by a signal. A return of 0 means the
  // child ended without a full answer; it can only be seen because the parent closed its own write
  // end above.
  while (got < sizeof v) {
    const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&v) + got, sizeof v - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);
  int status = 0;
  // Collects the ended child so that no zombie stays behind for each trial. The exit status is not
  // used: the number of bytes received decides.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got != sizeof v) return std::nullopt;
  return v;
}

// Runs only in the forked child, because it steps the engine and changes the bot's own fields
// without restoring them.
LevelBot::MoveValue LevelBot::PlayToRest(const PlayMove& move) {
  // In the copy: nothing printed, and nothing written to a data folder on disk that the parent shares.
  print = nullptr;
  if (!eng_.storage().inMemory()) eng_.storage().SetFailWrites(true);
  const CandyGameManage& loop = *CandyGameManage::InstanceManage();
  // Taken before the drag, since the result is the difference the move makes.
  const int target = TargetLeft(), specials = loop.skillsMade, score = GameScene::Instance()->toScore;
  // A move that cannot be dragged is worth all zeros; it still takes part in the comparison.
  if (!Drag(move)) return {};
  for (int f = 0, quiet = 0; f < kSettleCapFrames; ++f) {
    eng_.Step(1.0 / 60.0);
    const GameScene* scene = GameScene::Instance();
    if (!scene || scene->isWin || scene->isLose) break;
    // AfterFrame does not run here, so dragFrames_ stays at 3: frames 0 to 2 are skipped, and the
    // fifth step is the earliest that can end the loop as quiet.
    if (f < dragFrames_) continue;
    const bool ended = LevelManage::Instance().iMove <= 0;
    quiet = AtRest(!ended) ? quiet + 1 : 0;
    if (quiet >= 2) break;
  }
  // Fetched again, as the steps may have taken the loop or the scene away.
  const CandyGameManage* after = CandyGameManage::InstanceManage();
  const GameScene* scene = GameScene::Instance();
  if (!after || !scene) return {};
  // Progress is what was left before minus what is left now. A target going from 12 to 9, specials
  // from 1 to 2 and score from 300 to 480 give {3, 1, 180}.
  return {target - TargetLeft(), after->skillsMade - specials, scene->toScore - score};
}

void LevelBot::AfterWinFrame(GameScene& scene) {
  // The moves left stay those at the win (the bonus counts down only the level scene's own counter), the score
  // and stars are the final ones.
  const bool windowOpen = UIManager::GetUI("WinWindow") != nullptr;
  quiet_ = AtRest(false) ? quiet_ + 1 : 0;
  // The open window also counts as a reason to report, so the winning move and its board come
  // before the result line even if two quiet frames were never seen.
  if (moved_ && (quiet_ >= 2 || windowOpen)) {
    moved_ = false;
    AfterSettledMove();
  }
  if (windowOpen) return Finish(PlayResult::Win, "target complete");
  if (skipBonus)
    if (engine::GameObject* skip = scene.WinContinueBtn.get(); skip && skip->activeInHierarchy())
      if (auto* feel = skip->GetComponent<ButtonAnimation>()) feel->m_OnClick.Invoke();
  // Counted from the winning move's drag, not from the win itself, so its cascades and the bonus
  // phase share the same cap.
  if (sinceMove_ > kSettleCapFrames)
    Finish(PlayResult::Hang, "the win window did not open in " + std::to_string(kSettleCapFrames) + " frames");
}

// Returns false, with nothing sent to the input, when either cell is empty, there is no camera, or
// both pieces fall on the same screen point.
bool LevelBot::Drag(const PlayMove& move) {
  const GameManage* board = GameManage::Instance();
  int dr = 0, dc = 0;
  Offset(move.dir, dr, dc);
  const Candy* from = board ? board->GetCandy(move.row, move.col) : nullptr;
  const Candy* to = board ? board->GetCandy(move.row + dr, move.col + dc) : nullptr;
  const auto start = from ? ScreenOf(*from) : std::nullopt;
  const auto end = to ? ScreenOf(*to) : std::nullopt;
  if (!start || !end) return false;
  // Only the direction to the neighbour is used, scaled to a fixed length: a neighbour 90 px to
  // the right gives a pointer move of 60 px to the right.
  const float dx = end->x - start->x, dy = end->y - start->y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0) return false;
  engine::Input& input = eng_.System<engine::Input>();
  input.Press(*start);
  input.Move({start->x + dx / length * kDragPixels, start->y + dy / length * kDragPixels});
  input.Release();
  // AfterFrame lets this many frames pass before it judges the board, which might otherwise look
  // at rest before the swap has begun.
  dragFrames_ = 3;
  return true;
}

// One turn, in this order: drag frames, win checks, rest, report of the last move, then the next
// move. Each stage returns if it has to wait, and the next frame starts again from the top.
void LevelBot::AfterFrame() {
  if (result_ != PlayResult::None || !CandyGameManage::InstanceManage() || !GameScene::Instance()) return;
  ++sinceMove_;
  // Read before moved_ can be cleared below, so the frame in which the board settles still counts
  // as moving.
  lastFrameMoving_ = moved_;
  if (dragFrames_ > 0) {
    --dragFrames_;
    return;
  }
  // Play waits for the level scene's gate (the loop's isInitGame, open once the intro and the level-start bonus
  // are over); a level that has ended may close it again.
  GameScene& scene = *GameScene::Instance();
  // The win is the landing that calls GameWin; a complete target that never gets there is a stuck level.
  const bool targetDone = !scene.isWin && scene.GetGameWinByChange();
  // Consecutive frames only: the count falls back to 0 as soon as the target is not complete or
  // the win has come.
  winWait_ = targetDone ? winWait_ + 1 : 0;
  if (winWait_ > kWinWaitFrames) {
    if (print) print("board " + OneLine(BoardText()));
    return Finish(PlayResult::Stuck, "target complete but no win within 10 s");
  }
  if (scene.isWin) return AfterWinFrame(scene);
  const bool ended = scene.isLose || LevelManage::Instance().iMove <= 0;
  // With the level ended or no moves left the gate is not asked for; waiting for it could last
  // until the cap.
  quiet_ = AtRest(!ended) ? quiet_ + 1 : 0;
  if (quiet_ < 2) {
    if (sinceMove_ > kSettleCapFrames)
      Finish(PlayResult::Hang, "the board did not come to rest in " + std::to_string(kSettleCapFrames) + " frames");
    return;
  }
  if (moved_) {
    moved_ = false;
    AfterSettledMove();
  }
  if (targetDone) return;  // the last icons are still flying to the counter
  if (scene.isLose || LevelManage::Instance().iMove <= 0) return RefuseMoves(scene.isLose);
  // A guide step is followed first (HeadlessGuide.h): its swap is the move, its other actions take the rest.
  std::optional<GuideSwap> guided;
  // Set once, at the first rest open for play and before any guide step, so the total also
  // includes what guided moves take.
  if (targetAtStart_ < 0) targetAtStart_ = TargetLeft();
  // A replay makes the recorded moves, the guided swap among them.
  const GuideFollow follow = FollowGuide(guided);
  // No move this frame; the guide is asked again at the next turn.
  if (follow == GuideFollow::Wait || follow == GuideFollow::Acted) return;
  if (replay_) guided.reset();
  if (follow == GuideFollow::Blocked && !replay_)
    return Finish(PlayResult::Stuck, "the guide's step cannot be completed");
  CandyGameManage& loop = *CandyGameManage::InstanceManage();
  PlayMove move;
  if (guided) {
    // The frame is a placeholder here, stamped below just before the drag.
    move = {0, guided->row, guided->col, guided->dir};
  } else if (replay_) {
    if (replay_->empty()) return Finish(PlayResult::Hang, "the recorded moves ran out");
    // A move recorded for frame 500 waits if the board rests at 480, and goes in at once if it
    // rests at 510.
    if (static_cast<int64_t>(eng_.clock().frameCount()) < replay_->front().frame) return;
    move = replay_->front();
    replay_->pop_front();
  } else {
    // Has to come before Pick, which works on the list this search leaves in the loop.
    const bool alive = loop.ChekRemoveCandy();
    if (alive && loop.canRemoveCandy.empty()) return Finish(PlayResult::Stuck, "no move, and the board counts alive");
    if (!alive && loop.StalemateBlocked()) return Finish(PlayResult::Stuck, "no move after the reshuffle's last deal");
    if (!alive) {
      // A dead board: its reshuffle is due within a second.
      if (sinceMove_ > kSettleCapFrames) Finish(PlayResult::Hang, "a dead board was never reshuffled");
      return;
    }
    std::optional<PlayMove> picked = Pick();
    if (!picked) return Finish(PlayResult::Stuck, "no move can be dragged");
    move = *picked;
  }
  // The same clock that replay compares against, so the moves of one run can be handed to Replay
  // in another.
  move.frame = static_cast<int64_t>(eng_.clock().frameCount());
  if (!Drag(move))
    return Finish(PlayResult::Error, "no piece to drag at (" + std::to_string(move.row) + ", " +
                                         std::to_string(move.col) + ") " + move.dir);
  // Only a drag that went in is recorded, and setting moved_ here makes the next rest report it.
  made_.push_back(move);
  moved_ = true;
  quiet_ = 0;
  sinceMove_ = 0;
}

// Called at each rested frame until the retry window shows. Out of moves but not yet lost is the
// stage of the offer, whose close button is tapped whenever it can be found.
void LevelBot::RefuseMoves(bool lost) {
  // Lost once the retry window has opened (after UserData::GameLose).
  if (lost && UIManager::GetUI("RePlayWindow")) return Finish(PlayResult::Lose, "out of moves");
  // The out-of-moves offer closed without buying; with a win streak the first tap only shows the warning.
  if (!lost)
    if (const WindowPress* close = FindWindowPress("BuyMoveWindow.OnClickClose")) TapWindowPress(*close);
  if (sinceMove_ > kSettleCapFrames)
    Finish(PlayResult::Hang,
           "out of moves, and no retry window within " + std::to_string(kSettleCapFrames) + " frames");
}

// --- one play in this process ---

namespace {

// A later start with level - 1 levels passed: the notice accepted, level 1 started once; the scenario's win
// streak, boosters, wins of the day and losses of the level.
void PrepareStart(const HeadlessPlaySetup& setup) {
  UserData& user = UserData::Instance();
  user.InitUserData();
  RecordManager::SaveRecord(PrivacyPolicyWindow::kRecordTable, PrivacyPolicyWindow::kRecordKey, false);
  RecordManager::SaveRecord(UserData::kUserDataTable, MainScene::kInitGameKey, false);
  // The setup names the level to play, so level 5 is stored as 4 levels passed.
  user.SetUserLevel(setup.level - 1);
  RecordManager::SaveRecord(UserData::kUserDataTable, "NowWinningStreak", setup.streak);
  // Each booster is given before it is selected, so the player owns what the level start is to
  // use.
  for (int id : setup.boosters) {
    user.AddUserPropByID(id, 1);
    user.SelectProp(id);
  }
  if (setup.fastPlayer)
    while (user.GetGameWinNum() < 20) user.AddGameWinNum();
  for (int i = 0; i < setup.loseNum; ++i) user.AddLoseNumByLevel();
}

}  // namespace

// The order matters: game installed, level text and player records in place, engine booted, bot
// attached, and the level scene loaded last, since it depends on all of these.
HeadlessLevelPlay::HeadlessLevelPlay(const HeadlessPlaySetup& setup) : frameCap_(setup.frameCap) {
  engine::EngineOptions o;
  ApplyGameIdentity(o);
  o.persistentDataPath = "/match3-headless-play";  // a name only: the storage is in memory
  o.memoryStorage = true;
  o.manualWallClock = true;
  o.randomSeed = setup.seed;
  o.imageCache = setup.images;
  eng_ = std::make_unique<engine::Engine>(o);
  engine::Engine& eng = *eng_;
  eng.app().platform = engine::PlatformKind::Android;
  InstallGame(eng);
  // Registered under the shipped level's own asset name and before the scene loads.
  if (setup.levelText) eng.assets().RegisterText("Data/Level/lv" + std::to_string(setup.level), *setup.levelText);
  PrepareStart(setup);
  eng.Boot(FirstSceneName());
  bot_ = std::make_unique<LevelBot>(eng, setup.policy, setup.seed);
  bot_->print = setup.print;
  bot_->skipBonus = setup.skipBonus;
  // Set before the load below, so a level that fails while loading already leaves the bot with the
  // result Error, and the stepping loop ends at once.
  CandyGameManage::OnLevelLoadError() = [bot = bot_.get()](const std::string& e) { bot->LoadFailed(e); };
  // Taken after the boot and before the level's load, so frames and seconds leave out the boot.
  startFrame_ = eng.clock().frameCount();
  startTime_ = eng.clock().time();
  eng.LoadSceneImmediate(ApplicationManager::GameScene);
}

bool HeadlessLevelPlay::Done() const {
  return bot_->result() != PlayResult::None ||
         static_cast<int64_t>(eng_->clock().frameCount() - startFrame_) >= frameCap_;
}

void HeadlessLevelPlay::Step() {
  // The engine goes first, so the bot judges a finished frame and its drag is played by the
  // following ones.
  eng_->Step(1.0 / 60.0);
  bot_->AfterFrame();
}

HeadlessPlayOutcome HeadlessLevelPlay::Finish() {
  LevelBot& bot = *bot_;
  engine::Engine& eng = *eng_;
  // Turns a play that only ran into the frame cap into a hang, so the outcome never carries None.
  bot.Stop();
  HeadlessPlayOutcome out;
  out.result = bot.result();
  out.why = bot.why();
  // Counts settled boards, not drags: a move cut off before the board rested is left out, which
  // also matches the sum the mean is made from.
  out.movesMade = static_cast<int>(bot.boards().size());
  out.cascadeMax = bot.cascadeMax();
  out.cascadeMean = out.movesMade > 0 ? static_cast<double>(bot.cascadeSum()) / out.movesMade : 0;
  out.frames = static_cast<int64_t>(eng.clock().frameCount() - startFrame_);
  out.seconds = eng.clock().time() - startTime_;
  // After a load error the level's numbers stay at their zero defaults.
  if (const GameScene* scene = GameScene::Instance(); scene && out.result != PlayResult::Error) {
    out.movesLeft = LevelManage::Instance().iMove;
    out.score = scene->toScore;
    out.stars = UserData::Instance().nowStar;
    out.targetLeft = LevelBot::TargetLeft();
    // targetAtStart is -1 when play never opened; the total is then what is left now. The larger
    // value also keeps the total from falling below the remainder if the target grew.
    out.targetTotal = std::max(bot.targetAtStart(), out.targetLeft);
  }
  if (const CandyGameManage* loop = CandyGameManage::InstanceManage()) {
    out.specialsMade = loop->skillsMade;
    out.reshuffles = loop->stalemateCount;
    out.reshuffleCap = loop->stalemateCapHits > 0;
  }
  out.rerollCap = CandyManage::Instance().rerollCapHits > 0;
  // Comes last, after everything above has been read from the running game.
  eng.Shutdown();
  return out;
}

HeadlessPlayOutcome PlayLevelHeadless(const HeadlessPlaySetup& setup) {
  HeadlessLevelPlay play(setup);
  while (!play.Done()) play.Step();
  return play.Finish();
}

std::string HeadlessPlaySummary(const HeadlessPlaySetup& setup, const HeadlessPlayOutcome& o) {
  std::ostringstream line;
  // The precision is set again before seconds because it stays on the stream: the mean has 2
  // decimals, the seconds 3.
  line << "play level=" << setup.level << " seed=" << setup.seed << " policy=" << PlayPolicyName(setup.policy)
       << " result=" << PlayResultName(o.result) << " moves_made=" << o.movesMade << " moves_left=" << o.movesLeft
       << " score=" << o.score << " stars=" << o.stars << " target_left=" << o.targetLeft
       << " target_total=" << o.targetTotal << " specials=" << o.specialsMade << " reshuffles=" << o.reshuffles
       << " cascade_max=" << o.cascadeMax << " cascade_mean=" << std::fixed << std::setprecision(2) << o.cascadeMean
       << " reshuffle_cap=" << (o.reshuffleCap ? 1 : 0) << " reroll_cap=" << (o.rerollCap ? 1 : 0)
       << " frames=" << o.frames << " seconds=" << std::fixed << std::setprecision(3) << o.seconds << " why=" << o.why;
  return line.str();
}
