#pragma once
// Stand-ins for the board's art until a front end draws it: every sprite and texture the board element tables
// name (pieces, covers, under-layers, collectables and their shadows, the cake and target icons), the
// special overlays and shadows that fill the board's sprite arrays, the underframe tile the board frame is composed
// from, and a skeleton template at every animation path of the piece table. The tables' validator checks that
// everything a table names is registered here.

#include "engine/Assets.h"

void RegisterBoardAssets(engine::Assets& assets);
