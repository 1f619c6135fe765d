#include "game/board/BoardAssets.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Skeleton.h"

namespace {

struct SkeletonTemplate {
  std::string_view path;
  std::string_view startingClip;  // looped; empty: the rules start every clip
};

// The piece table's animation paths (the held piece's with the cover suffixes "1" and "2"). Each instance is
// named after the last path segment, which is its section of the clip manifest.
constexpr SkeletonTemplate kSkeletons[] = {
    {"GameScene/GameObj/Anim/Trapped/trapped_1", ""},
    {"GameScene/GameObj/Anim/Trapped/trapped_2", ""},
    {"GameScene/GameObj/Anim/Breadmaker/breadmaker", ""},
    {"GameScene/GameObj/Anim/Hairball/hairball", "fx_moqiu_01_static"},
    {"GameScene/GameObj/Anim/Pot/pot_1", ""},
    {"GameScene/GameObj/Anim/Pot/pot_2", ""},
};

}  // namespace

void RegisterBoardAssets(engine::Assets& assets) {
  for (const SkeletonTemplate& t : kSkeletons) {
    const std::string name(t.path.substr(t.path.rfind('/') + 1));
    const std::string clip(t.startingClip);
    assets.RegisterTemplate(std::string(t.path),
                            [name, clip](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                              engine::GameObject& obj = eng.CreateObject(name, parent);
                              obj.AddComponent<engine::Skeleton>("", clip, !clip.empty());
                              return obj;
                            });
  }
}
