#pragma once
// A skeleton template at every animation path of the piece table. The board's art (pieces, covers,
// under-layers, collectables and their shadows, the special overlays, the border pieces and the underframe tile)
// is drawn at build time into the asset overlay (tools/artgen); the tables' validator checks that every sprite
// a table names resolves.

#include "engine/Assets.h"

void RegisterBoardAssets(engine::Assets& assets);
