#include "game/board/BoardAssets.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Skeleton.h"

namespace {

constexpr int kCell = 76;  // pixels of one board cell at 100 pixels a world unit

struct PlaceholderSprite {
  std::string_view name;
  int cellsWide = 1;
  int cellsHigh = 1;
};

// Pieces ("GameScene/GameObj/Element/Candy/"): the piece table's sprites and target icons, the cake's look
// (its "_1" sprite covers the 2x2 block), the cake's overlay, and the colour icons "candy_1" to "candy_6".
constexpr PlaceholderSprite kCandySprites[] = {
    {"candy_1"},
    {"candy_2"},
    {"candy_3"},
    {"candy_4"},
    {"candy_5"},
    {"candy_6"},
    {"colorbomb"},
    {"biscuit_1"},
    {"biscuit_2"},
    {"biscuit_3"},
    {"biscuit_4"},
    {"wall_1"},
    {"wall_2"},
    {"wall_3"},
    {"wall_4"},
    {"cookie_1"},
    {"cookie_2"},
    {"trapped"},
    {"ingredient"},
    {"cake", 2, 2},
    {"cake_1", 2, 2},
    {"strawberry"},
    {"strawberry_2", 2, 2},
    {"fishbox_1"},
    {"fishbox_2"},
    {"fishbox_3"},
    {"fish"},
    {"fishbox_empty"},
    {"emptybox_1"},
    {"emptybox_2"},
    {"honeyjar_1"},
    {"honeyjar_2"},
    {"breadmaker"},
    {"bread"},
    {"hairball"},
    {"pot_1_1"},
    {"pot_1_2"},
    {"pot_1_3"},
    {"pot_1_4"},
    {"pot_1_5"},
    {"pot_2_1"},
    {"pot_2_2"},
    {"pot_2_3"},
    {"pot_2_4"},
    {"pot_2_5"},
};

// Covers ("GameScene/GameObj/Element/Top/"); jelly_5 and jelly_6 are the one- and two-layer jelly over a held
// piece.
constexpr PlaceholderSprite kTopSprites[] = {{"jelly_1"}, {"jelly_2"}, {"jelly_3"}, {"jelly_4"},
                                             {"jelly_5"}, {"jelly_6"}, {"box_1"},   {"box_2"},
                                             {"box_3"},   {"box_4"},   {"box_5"},   {"net"}};

// Under-layers ("GameScene/GameObj/Element/Down/"), loaded as textures.
constexpr PlaceholderSprite kDownSprites[] = {{"ice_1"}, {"ice_2"}, {"ice_3"}, {"ice_4"}, {"jam"}};

// Collectables ("GameScene/GameObj/Element/Collect/"), each drawn over its whole block, and with its shadow.
constexpr PlaceholderSprite kCollectSprites[] = {{"collect_1x1", 1, 1}, {"collect_2x1", 2, 1}, {"collect_1x2", 1, 2},
                                                 {"collect_2x2", 2, 2}, {"collect_3x2", 3, 2}, {"collect_2x3", 2, 3},
                                                 {"collect_3x3", 3, 3}};

// The special pieces' overlays ("GameScene/GameObj/Element/Skill/"), one per colour, and the shadows
// ("GameScene/GameObj/Element/Shadow/") of the colours, the colour bomb and the four specials.
constexpr PlaceholderSprite kSkillSprites[] = {
    {"skill_h_1"}, {"skill_h_2"}, {"skill_h_3"}, {"skill_h_4"}, {"skill_h_5"}, {"skill_h_6"},
    {"skill_v_1"}, {"skill_v_2"}, {"skill_v_3"}, {"skill_v_4"}, {"skill_v_5"}, {"skill_v_6"},
    {"skill_l_1"}, {"skill_l_2"}, {"skill_l_3"}, {"skill_l_4"}, {"skill_l_5"}, {"skill_l_6"},
    {"skill_t_1"}, {"skill_t_2"}, {"skill_t_3"}, {"skill_t_4"}, {"skill_t_5"}, {"skill_t_6"},
};
constexpr PlaceholderSprite kShadowSprites[] = {
    {"candy_1"},   {"candy_2"}, {"candy_3"}, {"candy_4"}, {"candy_5"}, {"candy_6"},
    {"colorbomb"}, {"skill_h"}, {"skill_v"}, {"skill_l"}, {"skill_t"},
};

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

std::shared_ptr<engine::Texture> PlaceholderTexture(const std::string& path, int width, int height) {
  auto tex = std::make_shared<engine::Texture>();
  tex->path = path;
  tex->name = path.substr(path.rfind('/') + 1);
  tex->width = width;
  tex->height = height;
  return tex;
}

void Register(engine::Assets& assets, std::shared_ptr<engine::Texture> tex) {
  const std::string path = tex->path;
  const engine::Rect rect{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
  assets.RegisterSprite(path, engine::Sprite::Create(std::move(tex), rect, {0.5f, 0.5f}));
}

void RegisterFolder(engine::Assets& assets, std::string_view folder, const auto& sprites,
                    std::string_view suffix = "") {
  for (const PlaceholderSprite& s : sprites) {
    const std::string path = std::string(folder) + std::string(s.name) + std::string(suffix);
    Register(assets, PlaceholderTexture(path, s.cellsWide * kCell, s.cellsHigh * kCell));
  }
}

}  // namespace

void RegisterBoardAssets(engine::Assets& assets) {
  RegisterFolder(assets, "GameScene/GameObj/Element/Candy/", kCandySprites);
  RegisterFolder(assets, "GameScene/GameObj/Element/Skill/", kSkillSprites);
  RegisterFolder(assets, "GameScene/GameObj/Element/Shadow/", kShadowSprites);
  RegisterFolder(assets, "GameScene/GameObj/Element/Top/", kTopSprites);
  RegisterFolder(assets, "GameScene/GameObj/Element/Down/", kDownSprites);
  RegisterFolder(assets, "GameScene/GameObj/Element/Collect/", kCollectSprites);
  RegisterFolder(assets, "GameScene/GameObj/Element/Collect/", kCollectSprites, "_shadow");

  // The board frame copies this tile's pixels into the underframe, so it is readable.
  auto tile = PlaceholderTexture("GameScene/GameObj/Element/Cell/game_underframe_1", kCell, kCell);
  tile->Resize(kCell, kCell);
  Register(assets, std::move(tile));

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
