#pragma once
// The scripted board: a level written as text, built by GameManage::InitGame from an in-memory level file,
// stepped in 1/60 s frames until it settles, and printed back in the same codes, with a timeline in engine
// time of piece states, pieces gone from the board, effects shown, holds, sounds, camera shakes and the
// level score.
//
// A layer is rows top first, cells separated by blanks, in the level file's codes. Short forms: obj "A" is
// "A#1#0", "A#2" is "A#2#0", "." is "@#1#0" (no preset piece); floor "N" is "N#0#0", "N#0" is "N#0#0";
// "." in the other layers is "N". An empty layer is all "N" (floor: all "N#0#0").
//
// Printed back: obj a piece's key, with "#index" when its part number is not 1 and "#index#skill" when it
// carries a preset special, "." for an empty cell; floor the floor's key, "#0#1" when the refill may drop
// the target piece there; top, down and collect the object's key or "N"; chuansong the level's code.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/board/BoardTypes.h"
#include "game/board/CandyGameManage.h"
#include "game/board/GameManage.h"
#include "tests/game/framework/FrameworkFixture.h"

class Candy;

namespace testsupport {

struct BoardLayout {
  std::string obj;
  std::string floor, top, down, collect, chuansong;
  int level = 1;
  int levelType = 1;
  int moves = 20;
  LevelObject target{"A", 10};
  std::vector<LevelObject> spawn{{"A", 10}, {"B", 10}, {"C", 10}, {"D", 10}};
  // Preset refill entries per column, bottom first; columns or rows left out are "@". Empty: no list.
  std::vector<std::vector<std::string>> refill;
  // The level's guide file ("Data/Guide/Guid_<level>"); empty: none.
  std::string guide;
  int downCollectIndex = 0;
  int loseNum = 0;
  bool difficult = false;
  uint32_t seed = 1;
};

struct TimelineEntry {
  double time;
  std::string what;
};

// The piece table and floor table the board tests use (registered in place of the shipped ones).
std::string TestGameObjTable();
std::string TestGameFloorTable();
// A cover table the layer and move-search tests register in place of the shipped one: each flag and each sound
// group has a key of its own.
std::string TestGameTopTable();

class ScriptedBoardFixture : public FrameworkFixture {
 protected:
  // A board without the turn loop (tests build and step it themselves), or, with turnLoop, the level scene as
  // shipped, whose turn loop builds the level on its first frame (StartLevel).
  explicit ScriptedBoardFixture(bool turnLoop = false);

  // Writes the level and reloads the level scene; its turn loop builds the player's selected level (level 1
  // on a fresh player) on the first frame, which this runs.
  CandyGameManage& StartLevel(const BoardLayout& layout);
  CandyGameManage& loop() const;

  // The scripted pointer, through the engine's input: one step a frame.
  engine::Vec2 ScreenOf(int row, int col) const;
  void Press(engine::Vec2 screen);
  void Move(engine::Vec2 screen);
  void Release();

  // The level file text of a BoardLayout (rows top first, as shipped).
  static std::string LevelJson(const BoardLayout& layout);
  // Registers the level (and its refill list) as in-memory assets.
  void WriteLevel(const BoardLayout& layout);
  // Seeds the shared generator, writes the level and builds it on the scene's board.
  GameManage& Build(const BoardLayout& layout);
  GameManage& board() const;
  // Replaces the scene's board by a B (a board with its own hooks) on the same layer parents.
  template <class B>
  B& UseBoard();

  // One 1/60 s frame, recording the timeline.
  void Frame();
  // Frames until engine time reaches t (a time is met on the first frame at or past it).
  void RunUntil(double t);
  // Frames until CheckNone(false) and CheckShake() hold and no swap is pending, two frames running; at the
  // cap, a failure that prints the board, and false.
  bool Settle(int capFrames = 600);

  std::string Print(const std::string& layer) const;
  // Every layer that is not all "N", obj first, then "score S | moves M | removeIndex R".
  std::string PrintBoard() const;
  std::string PrintCounters() const;
  const std::vector<TimelineEntry>& timeline() const { return timeline_; }
  std::string PrintTimeline() const;
  // Adds an entry at the current engine time (what a test's own recording hook saw).
  void Note(std::string what);

  // Normalised layer text: one row a line, cells joined by one blank.
  static std::string Normalise(const std::string& layer);

 private:
  struct Seen {
    engine::Handle<Candy> piece;
    uint64_t recycle;
    CandyState state;
    std::string key;
    int row = 0;
    int col = 0;
  };
  void Record();
  std::vector<Seen> seen_;
  struct SeenEffect {
    engine::Handle<engine::GameObject> obj;
    uint64_t use;
  };
  std::vector<SeenEffect> effects_;
  std::vector<TimelineEntry> timeline_;
  double lastHold_ = 0;
  size_t soundsSeen_ = 0;
  size_t shakesSeen_ = 0;
  int lastScore_ = 0;
};

template <class B>
B& ScriptedBoardFixture::UseBoard() {
  GameManage& old = board();
  B& made = old.gameObject().engine().CreateObject("TestBoard").template AddComponent<B>();
  made.MaskObjParent = old.MaskObjParent;
  made.CornerObjParent = old.CornerObjParent;
  made.FloorObjParent = old.FloorObjParent;
  made.TopObjParent = old.TopObjParent;
  made.DownObjParent = old.DownObjParent;
  made.CollectObjParent = old.CollectObjParent;
  made.CandyObjParent = old.CandyObjParent;
  made.FXObjParent = old.FXObjParent;
  made.UIFXObjParent = old.UIFXObjParent;
  made.GuideObjParent = old.GuideObjParent;
  made.GuideMask = old.GuideMask;
  made.DropSpeed = old.DropSpeed;
  return made;
}

}  // namespace testsupport
