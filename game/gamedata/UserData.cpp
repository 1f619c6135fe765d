#include "game/gamedata/UserData.h"

// The first-run values and the level counters live in the record store, which comes with the player state.
void UserData::InitUserData() {}

int UserData::GetUserLevel() { return 0; }
