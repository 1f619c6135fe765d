/*
 * Registers the leaderboard page as the static instance on creation, for Instance() to hand out.
 */
#include "game/social/LeaderboardManager.h"

#include "game/framework/core/EngineLocal.h"

LeaderboardManager* LeaderboardManager::Instance() { return StaticInstance<LeaderboardManager>::Get(); }

void LeaderboardManager::OnCreate() { StaticInstance<LeaderboardManager>::Set(this); }
