#pragma once
// Records every removal request a piece receives (Candy::WaitRemove: when, with which delay and colour, the
// kind that removed it, and the piece's state, special and place as it was asked), so the specials can be checked by
// the hits they make. It registers the piece template again with a piece that records and then removes as the game's
// piece does.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/framework/core/EngineLocal.h"

namespace testsupport {

struct HitRecord {
  double time;
  int row, col;
  std::string key;
  bool delayRemove;
  int byCandyType;
  float delay;
  bool isAffectD;
  SkillType removeBySkil;
  CandyState state;
  SkillType nowSkillType;
  engine::Vec3 localPosition;
  engine::Handle<Candy> piece;
  // The engine time at which the removal is asked to happen.
  double at() const { return time + delay; }
};

struct HitSink {
  std::function<void(const HitRecord&)> sink;
};

class RecordingCandy : public CandyObj {
 public:
  using CandyObj::WaitRemove;
  void WaitRemove(bool delayRemove, int byCandyType, float delayTime, bool isAffectD) override {
    if (const auto& sink = EngineLocal<HitSink>().sink)
      sink({engine().clock().time(), row, col, key, delayRemove, byCandyType, delayTime, isAffectD, removeBySkil, state,
            nowSkillType, transform().localPosition(), engine::Handle<Candy>(this)});
    CandyObj::WaitRemove(delayRemove, byCandyType, delayTime, isAffectD);
  }
};

// The piece template of the game with RecordingCandy in place of CandyObj.
inline void RegisterRecordingCandyTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(CandyObj::kTemplate,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& obj = BuildCandyObjectParts(eng, parent);
                            obj.AddComponent<RecordingCandy>();
                            return obj;
                          });
}

// The colour of (row, col) on a plain board: no three in a line and no 2x2 square of one colour.
inline std::string PlainColour(int row, int col) {
  static const char* kColours[] = {"A", "B", "C", "D"};
  return kColours[(row + 2 * col) % 4];
}

// n x n plain pieces, rows top first; codes replace the cells they name (row, col).
inline std::string PlainBoard(int n, const std::map<std::pair<int, int>, std::string>& codes = {}) {
  std::string out;
  for (int r = n - 1; r >= 0; --r) {
    for (int c = 0; c < n; ++c) {
      const auto it = codes.find({r, c});
      out += (c ? " " : "") + (it != codes.end() ? it->second : PlainColour(r, c));
    }
    out += "\n";
  }
  return out;
}

}  // namespace testsupport
