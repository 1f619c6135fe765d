#pragma once
// The layers a window can be placed on, bottom first.

enum class UIType { GameUI = 0, Fixed = 1, Normal = 2, TopBar = 3, PopUp = 4 };
