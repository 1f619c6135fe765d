/*
 * Registers the teams page as the static instance on creation.
 */
#include "game/social/TeamManager.h"

#include "game/framework/core/EngineLocal.h"

TeamManager* TeamManager::Instance() { return StaticInstance<TeamManager>::Get(); }

void TeamManager::OnCreate() { StaticInstance<TeamManager>::Set(this); }
