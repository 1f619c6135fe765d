#pragma once
// The map's short tips: a text that rises in 1 s from `from` to `to`, then fades out over the next second.

#include "engine/Types.h"

namespace engine {
class Text;
}

void PlayRisingTip(engine::Text& tip, engine::Vec3 from, engine::Vec3 to);
