#pragma once
// The animation forms the reward and tip windows use in place of the base window's animations. Each returns
// the routine an override returns; every form ends one end of frame after it starts.
//   pass-through: the base animation of that kind (its scale tween on entry, its hide on a pause);
//   immediate:    the completion at once and nothing else: no tween runs, a paused window stays shown.

#include "engine/Sequence.h"
#include "game/framework/ui/UIWindowBase.h"

namespace windowanim {

engine::Sequence PassEnter(UIWindowBase& window, UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs);
engine::Sequence PassPause(UIWindowBase& window, UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs);
engine::Sequence PassExit(UIWindowBase& window, UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs);
engine::Sequence Immediate(UIWindowBase& window, UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs);

}  // namespace windowanim
