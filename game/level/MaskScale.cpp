/*
 * Logs the canvas scale and size, then scales its object by the canvas's ratio to the reference
 * size.
 */
#include "game/level/MaskScale.h"

#include <locale>
#include <sstream>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"

void MaskScale::OnStart() {
  const engine::Canvas* canvas = canvasMain.get();
  if (!canvas) return;
  const engine::Vec2 size = canvas->size();
  std::ostringstream line;
  line.imbue(std::locale::classic());
  line << "MaskScale::" << canvas->scaleFactor() << " (" << size.x << ", " << size.y << ")";
  engine::LogMessage(line.str());
  const engine::Vec3 scale = transform().localScale();
  // Multiplies the scale set in the scene: a 720 x 1600 canvas with scale (1, 1) gives fYS 1.25
  // and fXS 1.
  fYS = size.y / 1280 * scale.y;
  fXS = size.x / 720 * scale.x;
  transform().SetLocalScale({fXS, fYS, 1});
}
