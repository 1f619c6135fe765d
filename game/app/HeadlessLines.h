#pragma once
// The lines a headless run prints as the map goes: its reward credits, its input mask, its guides, its after-win
// steps and pop-ups, and the end of its start-up. They go to the running app's line sink (the executable prints
// it), in every run, and to the game's log as well, which keeps its own rules (off in release runs).

#include <functional>
#include <string>
#include <string_view>

// The current engine's sink; empty (the default) prints nothing.
std::function<void(const std::string& line)>& HeadlessLineSink();

// Hands the line to the sink and logs it.
void HeadlessLine(std::string_view line);
