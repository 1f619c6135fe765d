#pragma once
// The board's object templates: the piece, the floor and mask cells, the portal mouths and the
// collection-zone marker.

#include "engine/Assets.h"

void RegisterBoardTemplates(engine::Assets& assets);

// The level scene's board objects: the main camera with its shaker, the board root with its layer parents
// and the tutorial mask (carrying the board), and the effect parent "-FXobJ".
void BuildBoardObjects(engine::Engine& eng);
