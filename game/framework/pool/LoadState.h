#pragma once
// Progress of an asynchronous asset load, and where assets are loaded from.

#include <functional>
#include <memory>

#include "engine/Assets.h"

enum class ResLoadLocation { Resource = 0, Streaming = 1, Persistent = 2, Catch = 3 };

struct LoadState {
  bool isDone = false;
  float progress = 0;  // 0..1

  // A finished load: isDone true, progress 1.
  static const LoadState CompleteState;
};

inline constexpr LoadState LoadState::CompleteState{true, 1.0f};

// Called once per frame while a load runs (progress, no asset), and a last time with the done state and the
// asset (null when there is none at the path).
using LoadCallBack = std::function<void(const LoadState& state, std::shared_ptr<engine::Asset> asset)>;
