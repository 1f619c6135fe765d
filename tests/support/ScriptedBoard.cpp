/*
 * Turns a level written as text into in-memory level files, builds it on the scene's board and
 * records what happens as it runs. The constructor registers the test tables and templates and
 * loads the scene; then Build fills a plain board directly, or StartLevel reloads the scene and
 * lets its turn loop do it. Both seed the generator and write the files before anything reads
 * them. Frame steps the engine and calls Record, which compares the board with its last snapshot
 * and appends the differences to the timeline. Print and its relatives turn the board back into
 * layer text.
 */
#include "tests/support/ScriptedBoard.h"

#include <sstream>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Json.h"
#include "game/app/GameScenes.h"
#include "game/board/BoardAssets.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/Floor.h"
#include "game/board_rules/Layers.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/tables/DataManage.h"
#include "game/level/GameScene.h"

namespace testsupport {

namespace {

using Grid = std::vector<std::vector<std::string>>;

// Splits on whitespace and drops blank lines, so indentation and a leading or trailing newline do
// no harm and a text of blanks only gives an empty grid. Rows may differ in length here; Layer
// checks that.
Grid Cells(const std::string& layer) {
  Grid rows;
  std::istringstream lines(layer);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    std::string w;
    while (words >> w) row.push_back(w);
    if (!row.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

std::string ObjCode(const std::string& cell) {
  // Taken before the field count, since "." is itself one field and would become ".#1#0".
  if (cell == ".") return "@#1#0";
  switch (LevelManage::FieldCount(cell)) {
    case 1:
      return cell + "#1#0";
    case 2:
      return cell + "#0";
    default:
      return cell;
  }
}

std::string FloorCode(const std::string& cell) {
  switch (LevelManage::FieldCount(cell)) {
    case 1:
      return cell + "#0#0";
    case 2:
      return cell + "#0";
    default:
      return cell;
  }
}

std::string PlainCode(const std::string& cell) { return cell == "." ? "N" : cell; }

// The layer's cells in file order (rows top first), `fill` where the layer is empty.
Grid Layer(const std::string& text, size_t rows, size_t cols, std::string (*code)(const std::string&),
           const std::string& fill) {
  Grid cells = Cells(text);
  Grid out(rows, std::vector<std::string>(cols, fill));
  if (cells.empty()) return out;
  // The obj layer sets the size. A layer given at all must match it cell for cell, or its codes
  // would land on other cells than the ones written. The obj layer passes through here too, so a
  // row that differs in length from its first one also throws.
  if (cells.size() != rows)
    throw std::invalid_argument("a layer has " + std::to_string(cells.size()) + " rows, obj " + std::to_string(rows));
  for (size_t r = 0; r < rows; ++r) {
    if (cells[r].size() != cols)
      throw std::invalid_argument("a layer row has " + std::to_string(cells[r].size()) + " cells, obj " +
                                  std::to_string(cols));
    for (size_t c = 0; c < cols; ++c) out[r][c] = code(cells[r][c]);
  }
  return out;
}

}  // namespace

// B2: hit from beside, but not when the hit comes from a special. B3: never hit from beside.
std::string TestGameTopTable() {
  // The first line names the columns, the second their types, and a row fills all ten fields even
  // when the last ones are empty. s_NextLevel links A4 to A3, A2 and A1, where the chain ends.
  return "key,type,s_ResName,b_Ground,b_DownMatch,b_RemoveBySkill,b_RemoveByGroundSkill,b_SelectByC,s_NextLevel,"
         "s_SoundName\n"
         "string,int,string,string,string,string,string,string,string,string\n"
         "A1,4,jelly_1,1,1,1,1,1,,\n"
         "A2,2,jelly_2,1,1,1,1,1,A1,\n"
         "A3,3,jelly_3,1,1,1,1,1,A2,\n"
         "A4,1,jelly_4,1,1,1,1,1,A3,\n"
         "B1,5,box_1,1,0,1,1,0,,\n"
         "B2,7,box_2,1,0,1,0,0,,\n"
         "B3,8,box_3,0,0,1,1,0,,\n"
         "B4,9,box_4,1,0,1,1,0,,\n"
         "B5,11,box_5,1,0,1,1,0,,\n"
         "B,10,net,0,1,1,0,1,,\n";
}

std::string TestGameObjTable() {
  // key,id,s_ResName,s_EditResName,s_ResName2,b_Change,b_Drop,b_ByGroundRemove,b_RemoveByGroundSkill,
  // b_RemoveBySkill,i_Function,s_NextLevelKey,s_Anim,s_SoundName
  std::string t =
      "key,id,s_ResName,s_EditResName,s_ResName2,b_Change,b_Drop,b_ByGroundRemove,"
      "b_RemoveByGroundSkill,b_RemoveBySkill,i_Function,s_NextLevelKey,s_Anim,s_SoundName\n"
      "string,int,string,string,string,string,string,string,string,string,int,string,string,string\n";
  // hits: b_ByGroundRemove, b_RemoveByGroundSkill, b_RemoveBySkill. Candies and the colour bomb are not hit
  // from beside, as in the shipped table; the other pieces are, by any cause but a line special.
  auto row = [&t](const std::string& key, int id, const char* change, const char* drop, int function,
                  const std::string& anim = "", const char* hits = "1,0,1") {
    // The hits text fills three columns at once, so it must hold three values in header order. The
    // empty fields are s_EditResName, s_ResName2, s_NextLevelKey and s_SoundName; dropping a comma
    // would shift the later columns.
    t += key + "," + std::to_string(id) + ",candy_" + key + ",,," + change + "," + drop + "," + hits + "," +
         std::to_string(function) + ",," + anim + ",\n";
  };
  const char* colours[] = {"A", "B", "C", "D", "E", "F"};
  for (int i = 0; i < 6; ++i) row(colours[i], i, "1", "1", 0, "", "0,0,1");
  row("G", 6, "1", "1", 0, "", "0,0,1");
  for (int i = 1; i <= 4; ++i) row("S" + std::to_string(i), 6 + i, "0", "0", 0);
  for (int i = 1; i <= 4; ++i) row("Z" + std::to_string(i), 20 + i, "0", "0", 0);
  row("Y1", 31, "0", "0", 1);
  row("Y2", 32, "0", "0", 1);
  row("J", 40, "1", "1", 2, "GameScene/GameObj/Anim/Trapped/trapped_");
  row("H", 41, "0", "0", 0);
  row("CM", 42, "0", "0", 3);
  row("YU1", 43, "1", "1", 5);
  row("YU2", 44, "1", "1", 5);
  row("YU3", 45, "1", "1", 5);
  row("YU4", 46, "1", "1", 5);
  row("YU5", 47, "1", "1", 4);
  row("YU6", 48, "1", "1", 4);
  row("MFG1", 49, "1", "1", 6);
  row("MFG2", 50, "1", "1", 6);
  row("MB", 51, "0", "0", 7);
  row("MQ", 52, "0", "0", 0);
  // Ids go on from MQ's 52: SJ1 is 53 and SJ10 is 62. The first five share one function and
  // animation, the last five another.
  for (int i = 1; i <= 10; ++i)
    row("SJ" + std::to_string(i), 52 + i, "0", "0", i <= 5 ? 8 : 9,
        i <= 5 ? "GameScene/GameObj/Anim/Pot/pot_1" : "GameScene/GameObj/Anim/Pot/pot_2");
  return t;
}

// The isnull and ismovedown flags tell X, W and E apart. N and K carry the same flags, so the
// difference between them rests on the key alone.
std::string TestGameFloorTable() {
  // X a hole that stops falls, W a hole pieces fall through, E a closed floor, N a plain floor, K a plain
  // floor without a start candy.
  return "key,name,resType,iseffect,isnull,ismovedown\n"
         "string,string,string,string,string,string\n"
         "X,hole,0,N,Y,N\n"
         "W,fallhole,0,N,Y,Y\n"
         "E,closed,0,N,N,N\n"
         "N,floor,0,N,N,Y\n"
         "K,nocandy,0,N,N,Y\n";
}

// The tables, assets and templates are registered before the scene loads. With turnLoop the scene
// stays as loaded; without it the turn loop's component is swapped for a plain GameManage before a
// frame runs.
ScriptedBoardFixture::ScriptedBoardFixture(bool turnLoop) {
  StartRelay();
  AudioPlayManager::Init();
  eng().assets().RegisterText("Data/GameData/GameObj", TestGameObjTable());
  eng().assets().RegisterText("Data/GameData/GameFloor", TestGameFloorTable());
  RegisterBoardAssets(eng().assets());
  RegisterBoardTemplates(eng().assets());
  RegisterGameScenes(eng());
  eng().LoadSceneImmediate("GameScene");
  if (turnLoop) return;
  // The scene's turn loop would build the player's level on its first frame: a plain board takes its place.
  CandyGameManage* shipped = CandyGameManage::InstanceManage();
  if (!shipped) return;
  // The new board goes on the same object and takes over the layer parents and drop speed. The old
  // component is removed last because the copies read from it.
  GameManage& plain = shipped->gameObject().AddComponent<GameManage>();
  plain.MaskObjParent = shipped->MaskObjParent;
  plain.CornerObjParent = shipped->CornerObjParent;
  plain.FloorObjParent = shipped->FloorObjParent;
  plain.TopObjParent = shipped->TopObjParent;
  plain.DownObjParent = shipped->DownObjParent;
  plain.CollectObjParent = shipped->CollectObjParent;
  plain.CandyObjParent = shipped->CandyObjParent;
  plain.FXObjParent = shipped->FXObjParent;
  plain.UIFXObjParent = shipped->UIFXObjParent;
  plain.GuideObjParent = shipped->GuideObjParent;
  plain.GuideMask = shipped->GuideMask;
  plain.DropSpeed = shipped->DropSpeed;
  shipped->gameObject().RemoveComponent(*shipped);
}

CandyGameManage& ScriptedBoardFixture::StartLevel(const BoardLayout& layout) {
  // Seeding comes before the reload and the first frame, so random draws made while the level is
  // built start from the layout's seed.
  eng().random().Seed(layout.seed);
  WriteLevel(layout);
  eng().LoadSceneImmediate("GameScene");
  Frame();
  return loop();
}

CandyGameManage& ScriptedBoardFixture::loop() const {
  CandyGameManage* l = CandyGameManage::InstanceManage();
  if (!l) throw std::logic_error("the scene has no turn loop");
  return *l;
}

engine::Vec2 ScriptedBoardFixture::ScreenOf(int row, int col) const {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) throw std::logic_error("no main camera");
  // The point comes from the piece's own position, so an empty cell throws, and a piece in
  // mid-fall gives where it is now, not the centre of its cell.
  Candy* piece = board().GetCandy(row, col);
  if (!piece) throw std::logic_error("no piece at (" + std::to_string(row) + ", " + std::to_string(col) + ")");
  const engine::Vec3 s = camera->WorldToScreenPoint(piece->transform().position());
  return {s.x, s.y};
}

void ScriptedBoardFixture::Press(engine::Vec2 screen) { eng().System<engine::Input>().Press(screen); }
void ScriptedBoardFixture::Move(engine::Vec2 screen) { eng().System<engine::Input>().Move(screen); }
void ScriptedBoardFixture::Release() { eng().System<engine::Input>().Release(); }

// Only the spacing changes: short codes are not expanded, so "A" and "A#1#0" stay different texts.
// Expected text should use the codes Print gives.
std::string ScriptedBoardFixture::Normalise(const std::string& layer) {
  std::string out;
  for (const auto& row : Cells(layer)) {
    for (size_t c = 0; c < row.size(); ++c) out += (c ? " " : "") + row[c];
    out += "\n";
  }
  return out;
}

std::string ScriptedBoardFixture::LevelJson(const BoardLayout& layout) {
  const Grid obj = Cells(layout.obj);
  if (obj.empty()) throw std::invalid_argument("the obj layer is empty");
  const size_t rows = obj.size(), cols = obj.front().size();
  engine::Json doc;
  doc["Objective"]["imove"] = layout.moves;
  doc["Objective"]["levelTpye"] = layout.levelType;
  doc["Objective"]["target"] = engine::Json::array({engine::Json{{layout.target.key, layout.target.value}}});
  doc["iDownCollectIndex"] = layout.downCollectIndex;
  doc["levelMasteryScore1"] = 1000;
  doc["levelMasteryScore2"] = 2000;
  doc["levelMasteryScore3"] = 3000;
  // Set to an empty object first, so the key is present even when spawn is empty. A key listed
  // twice keeps its last value.
  doc["gemSpawnChance"] = engine::Json::object();
  for (const LevelObject& o : layout.spawn) doc["gemSpawnChance"][o.key] = o.value;
  doc["board"]["visibleSize"] = {{"width", cols}, {"height", rows}};
  doc["board"]["floor"] = Layer(layout.floor, rows, cols, &FloorCode, "N#0#0");
  doc["board"]["top"] = Layer(layout.top, rows, cols, &PlainCode, "N");
  doc["board"]["obj"] = Layer(layout.obj, rows, cols, &ObjCode, "@#1#0");
  doc["board"]["down"] = Layer(layout.down, rows, cols, &PlainCode, "N");
  doc["board"]["chuansong"] = Layer(layout.chuansong, rows, cols, &PlainCode, "N");
  doc["board"]["collect"] = Layer(layout.collect, rows, cols, &PlainCode, "N");
  return doc.dump();
}

void ScriptedBoardFixture::WriteLevel(const BoardLayout& layout) {
  // Only the level file depends on difficult. The refill list and guide go by number alone, so
  // writing the same number again replaces them for both folders.
  const std::string folder = layout.difficult ? "Data/DifficultLevel/lv" : "Data/Level/lv";
  eng().assets().RegisterText(folder + std::to_string(layout.level), LevelJson(layout));
  // Always register a refill list, all "@" when the layout gives none, so a shipped list of the same level number
  // never leaks into a scripted board.
  const Grid obj = Cells(layout.obj);
  // front() needs at least one row; LevelJson above has already thrown if the obj layer was empty.
  const size_t rows = obj.size(), cols = obj.front().size();
  Grid candy(rows, std::vector<std::string>(cols, "@"));
  // The list runs bottom first but the file top first, hence the flip: with 4 rows, {"A", "B"}
  // puts "A" in file row 3 and "B" in row 2. Entries beyond the board's size are ignored.
  for (size_t c = 0; c < layout.refill.size() && c < cols; ++c)
    for (size_t k = 0; k < layout.refill[c].size() && k < rows; ++k) candy[rows - 1 - k][c] = layout.refill[c][k];
  eng().assets().RegisterText("Data/CandyList/lv" + std::to_string(layout.level),
                              engine::Json{{"candy", candy}}.dump());
  // Likewise the guide file: none unless the layout gives one.
  eng().assets().RegisterText("Data/Guide/Guid_" + std::to_string(layout.level),
                              layout.guide.empty() ? std::string(R"({"GuideCount": 0})") : layout.guide);
}

// Builds on the board already in the scene, without a reload. InitGame gets the same level number
// and difficult flag that chose the file's path. Record then puts the starting states on the
// timeline before the first frame.
GameManage& ScriptedBoardFixture::Build(const BoardLayout& layout) {
  eng().random().Seed(layout.seed);
  WriteLevel(layout);
  board().InitGame(layout.level, layout.loseNum, layout.difficult);
  Record();
  return board();
}

GameManage& ScriptedBoardFixture::board() const {
  GameManage* b = GameManage::Instance();
  if (!b) throw std::logic_error("the scene has no board");
  return *b;
}

void ScriptedBoardFixture::Frame() {
  eng().Step(1.0 / 60.0);
  Record();
}

// Runs no frame when t has already passed.
void ScriptedBoardFixture::RunUntil(double t) {
  while (eng().clock().time() < t) Frame();
}

bool ScriptedBoardFixture::Settle(int capFrames) {
  int quiet = 0;
  for (int i = 0; i < capFrames; ++i) {
    Frame();
    const CandyChange* swap = CandyChange::HasInstance() ? &CandyChange::Instance() : nullptr;
    const bool pending = swap && (swap->isSwitch || swap->checkRemove || swap->checkTrigger);
    // Any movement or pending swap sets the count back to 0, so a single still frame between two
    // moves does not end the wait: still, moving, still, still returns on the fourth frame.
    quiet = board().CheckNone(false) && board().CheckShake() && !pending ? quiet + 1 : 0;
    if (quiet == 2) return true;
  }
  ADD_FAILURE() << "the board did not settle in " << capFrames << " frames:\n" << PrintBoard();
  return false;
}

// Compares each part of the scene with what the last call saw, so a state that comes and goes
// within one frame leaves no entry. All entries of a call share one time and are ordered pieces,
// gone pieces, effects, score, hold, sounds, shakes. Without a board it returns early and leaves
// the snapshots and counters as they were.
void ScriptedBoardFixture::Record() {
  GameManage* b = GameManage::Instance();
  if (!b) return;
  const double now = eng().clock().time();
  std::vector<Seen> next;
  for (int r = 0; r < b->CandyObjArray.rows(); ++r) {
    for (int c = 0; c < b->CandyObjArray.cols(); ++c) {
      Candy* piece = b->GetCandy(r, c);
      if (!piece) continue;
      // A piece a test put on the board by hand may have no pool.
      const PoolObject* pool = piece->gameObject().GetComponent<PoolObject>();
      const uint64_t recycle = pool ? pool->recycleCount() : 0;
      // A pooled object can come back as another piece at the same address, so the recycle count
      // is part of its identity: a new count reads as a new piece, and the old one as gone.
      const auto old = std::find_if(seen_.begin(), seen_.end(),
                                    [&](const Seen& s) { return s.piece.get() == piece && s.recycle == recycle; });
      // Moving to another cell without a change of state adds no entry, though the snapshot below
      // takes the new cell.
      if (old == seen_.end() || old->state != piece->state)
        timeline_.push_back({now, piece->key + " (" + std::to_string(r) + ", " + std::to_string(c) + ") " +
                                      CandyStateName(piece->state)});
      next.push_back({engine::Handle<Candy>(piece), recycle, piece->state, piece->key, r, c});
    }
  }
  // A piece that left the board (or went back to its pool) since the last record.
  for (const Seen& old : seen_) {
    const auto still = std::find_if(next.begin(), next.end(), [&](const Seen& s) {
      // A handle that no longer resolves matches nothing, so its piece counts as gone. The entry
      // uses the key and cell saved in the snapshot, as the piece itself may not exist.
      return s.piece.get() == old.piece.get() && old.piece.get() && s.recycle == old.recycle;
    });
    if (still == next.end())
      timeline_.push_back({now, old.key + " (" + std::to_string(old.row) + ", " + std::to_string(old.col) + ") gone"});
  }
  seen_ = std::move(next);
  // An effect object shown under the effects parent since the last record (pooled ones count each use).
  if (EffectManage* fx = EffectManage::Instance())
    if (engine::GameObject* parent = fx->FxParent()) {
      std::vector<SeenEffect> shown;
      for (engine::Transform* child : parent->transform().children()) {
        engine::GameObject& o = child->gameObject();
        // Hidden effects are left out of the new snapshot, so one that is hidden during a record
        // and shown later gets a second entry even with the same use count.
        if (!o.activeSelf()) continue;
        const PoolObject* pool = o.GetComponent<PoolObject>();
        const uint64_t use = pool ? pool->recycleCount() : 0;
        const bool known = std::any_of(effects_.begin(), effects_.end(),
                                       [&](const SeenEffect& e) { return e.obj.get() == &o && e.use == use; });
        if (!known) timeline_.push_back({now, "effect " + o.name()});
        shown.push_back({engine::Handle<engine::GameObject>(o), use});
      }
      effects_ = std::move(shown);
    }
  if (const GameScene* scene = GameScene::Instance(); scene && scene->toScore != lastScore_) {
    lastScore_ = scene->toScore;
    timeline_.push_back({now, "score " + std::to_string(lastScore_)});
  }
  if (b->delayTime != lastHold_) {
    lastHold_ = b->delayTime;
    timeline_.push_back({now, "hold until " + std::to_string(lastHold_)});
  }
  const auto& sounds = eng().System<engine::AudioMixer>().records();
  // The counter moves past each record, but only Play actions make an entry. It persists between
  // calls, so a sound is listed once.
  for (; soundsSeen_ < sounds.size(); ++soundsSeen_)
    if (sounds[soundsSeen_].action == engine::AudioRecord::Action::Play)
      timeline_.push_back({now, "sound " + sounds[soundsSeen_].clip});
  if (engine::CameraShake* shaker = engine::CameraShake::Find("Main Camera")) {
    const auto& shakes = shaker->history();
    for (; shakesSeen_ < shakes.size(); ++shakesSeen_)
      timeline_.push_back({now, "shake " + std::to_string(shakes[shakesSeen_].magnitude)});
  }
}

std::string ScriptedBoardFixture::Print(const std::string& layer) const {
  const GameManage& b = board();
  const DataManage& size = DataManage::Instance();
  std::string out;
  // Row 0 is the bottom of the board, so counting down prints the top row first, as in the layout
  // text.
  for (int r = size.GribHeight - 1; r >= 0; --r) {
    for (int c = 0; c < size.GribWidth; ++c) {
      std::string cell = "N";
      if (layer == "obj") {
        cell = ".";
        if (Candy* piece = b.GetCandy(r, c)) {
          cell = CellCode(*piece);
        }
      } else if (layer == "floor") {
        if (Floor* floor = b.GetFloor(r, c)) cell = floor->key + (floor->isCanyFallTarget4() ? "#0#1" : "");
      } else if (layer == "top") {
        if (Top* top = b.GetTop(r, c)) cell = top->key;
      } else if (layer == "down") {
        if (Down* down = b.GetDown(r, c)) cell = down->key;
      } else if (layer == "collect") {
        if (Collect* collect = b.GetCollect(r, c)) cell = collect->key;
      } else if (layer == "chuansong") {
        cell = b.GetChuanSong(r, c);
      } else {
        throw std::invalid_argument("no layer " + layer);
      }
      out += (c ? " " : "") + cell;
    }
    out += "\n";
  }
  return out;
}

std::string ScriptedBoardFixture::PrintBoard() const {
  std::string out = "obj:\n" + Print("obj");
  for (const char* layer : {"floor", "top", "down", "collect", "chuansong"}) {
    const std::string text = Print(layer);
    // A layer of nothing but N cells is left out. A floor cell printed as "N#0#1" holds other
    // characters and brings its whole layer in.
    if (text.find_first_not_of("N \n") != std::string::npos) out += std::string(layer) + ":\n" + text;
  }
  return out + PrintCounters();
}

std::string ScriptedBoardFixture::PrintCounters() const {
  const GameScene* scene = GameScene::Instance();
  return "score " + std::to_string(scene ? scene->toScore : 0) + " | moves " +
         std::to_string(LevelManage::Instance().iMove) + " | removeIndex " + std::to_string(board().removeIndex) + "\n";
}

// Entries keep the order they were added, so a note made by a hook during a frame stands before
// what Record adds at that frame's end.
void ScriptedBoardFixture::Note(std::string what) { timeline_.push_back({eng().clock().time(), std::move(what)}); }

std::string ScriptedBoardFixture::PrintTimeline() const {
  std::string out;
  // Times print with six decimals: one frame, 1/60 s, reads 0.016667.
  for (const auto& e : timeline_) out += std::to_string(e.time) + " " + e.what + "\n";
  return out;
}

}  // namespace testsupport
