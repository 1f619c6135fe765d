#pragma once
// The social page's like offer. Until it is built it is a plain window on the Normal layer.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class FacebookLikeWindow : public UIWindowBase {};

// Registers the window's template "UI/FacebookLikeWindow/FacebookLikeWindow".
void RegisterFacebookLikeWindowTemplate(engine::Assets& assets);
