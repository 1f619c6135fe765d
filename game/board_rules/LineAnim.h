#pragma once
// The line from a firing colour bomb or hairball to one piece it takes: the near end stays on the firing
// piece, the far end travels to the target while the line swells, then follows the target while the line
// thins away; on arrival the target shakes, its hit effect shows and a sound plays.

#include "engine/Object.h"
#include "engine/Render.h"

class LineAnim : public engine::Component {
 public:
  engine::Handle<engine::GameObject> startTrs;
  engine::Handle<engine::GameObject> endTrs;
  engine::Handle<engine::LineRenderer> line;
  engine::Handle<engine::GameObject> obj;  // the child "moveObj": the travelling far end
  double scaleTime = 0;
  float Width = 0;
  float nowWidth = 0;
  double nowTime = 0;
  float moveTime = 0;
  float distance = 0;
  engine::Handle<engine::GameObject> particle;
  bool isRemove = false;

  void Init(engine::Transform& trs1, engine::Transform& trs2, float time);
  void OnUpdate() override;

 protected:
  // Which hit effect the arrival plays: the hairball's or the colour bomb's.
  virtual bool IsMQ() const { return false; }
};

class MQLineAnim : public LineAnim {
 protected:
  bool IsMQ() const override { return true; }
};
