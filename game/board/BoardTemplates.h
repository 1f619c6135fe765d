#pragma once
// The board's object templates: the piece and its strawberries, the floor and mask cells, the portal mouths,
// the collection-zone marker and the effects.

#include "engine/Assets.h"

void RegisterBoardTemplates(engine::Assets& assets);

// The level scene's board objects: the main camera with its shaker, the board root with its layer parents
// and the tutorial mask (carrying the board), the board sprite arrays (ResManage, kept across scenes), the
// effect parent "-FXobJ" and the effect manager (kept across scenes).
void BuildBoardObjects(engine::Engine& eng);
