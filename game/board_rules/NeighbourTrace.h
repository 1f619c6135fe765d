#pragma once
// The services the turn loop calls in the board-resolution and level-scene subsystems are least forms until
// those subsystems come; each reports its call here by name, so the order of a frame's phases can be followed.
// No sink is set unless one is installed (the turn loop's tests install one). Belongs to the current engine.

#include <functional>
#include <string_view>

using NeighbourTraceSink = std::function<void(std::string_view call)>;

NeighbourTraceSink& NeighbourTrace();
void TraceNeighbourCall(std::string_view call);
