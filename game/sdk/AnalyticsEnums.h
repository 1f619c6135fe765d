#pragma once
// The enumerations passed to the analytics line builder. Members travel as their declared names.

#include <string>

enum class EMLoginState { leavegame, entergame, opengame, startgame, exitgame };

inline std::string ToString(EMLoginState s) {
  switch (s) {
    case EMLoginState::leavegame:
      return "leavegame";
    case EMLoginState::entergame:
      return "entergame";
    case EMLoginState::opengame:
      return "opengame";
    case EMLoginState::startgame:
      return "startgame";
    case EMLoginState::exitgame:
      return "exitgame";
  }
  return {};
}
