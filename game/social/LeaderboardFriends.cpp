/*
 * Registers the friends board as the static instance on creation, which is what Instance() hands
 * out.
 */
#include "game/social/LeaderboardFriends.h"

#include "game/framework/core/EngineLocal.h"

LeaderboardFriends* LeaderboardFriends::Instance() { return StaticInstance<LeaderboardFriends>::Get(); }

void LeaderboardFriends::OnCreate() { StaticInstance<LeaderboardFriends>::Set(this); }
