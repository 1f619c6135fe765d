// Placeholder effect templates: each carries what the effects set on it (particle renderers for textures,
// sprite renderers for sprites, a skeleton for clips, a line with its travelling end) and nothing drawn.

#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/Skeleton.h"
#include "game/board/CandyObj.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/LineAnim.h"

namespace {

// Picks the set of components Build puts on a template's root object. Line and MQLine get the same
// child and line renderer and differ only in the animation component. The switch in Build has no
// default, so a new value without a case there would give a root with none of these components.
enum class Root { Particle, Skeleton, Line, MQLine };
// The renderer put on a child: Particle for children whose texture is set, Sprite for those whose
// sprite is set.
enum class ChildKind { Particle, Sprite };

// A descendant the effects reach by path. Only the last object on the path gets the renderer;
// objects on the way to it are plain holders.
struct Child {
  // Relative to the template's root, with '/' between levels. It is a view, so the text must
  // outlive the table; the string literals used here do.
  std::string_view path;
  ChildKind kind;
};

// One row of the table. The rows are filled by position, so the order of these fields must match
// the order of the values in Templates().
struct FxTemplate {
  // Serves twice: whole, it is the key the template is registered under; its last part becomes the
  // name of the built object.
  std::string_view path;
  // Decides only whether Build adds CandyParPool to the root.
  bool pooled;
  Root root;
  std::vector<Child> children;
};

// Returns a reference to one list that lives until the program ends. RegisterEffectTemplates
// relies on this: its callbacks keep references to the rows, which would dangle if the list were
// returned by value or changed later.
const std::vector<FxTemplate>& Templates() {
  static const std::vector<FxTemplate> list = {
      // pooled
      {"FXPre/Remove/candy_remove", true, Root::Particle, {{"light/pic_candy", ChildKind::Particle}}},
      {"FXPre/Remove/candy_remove_light", true, Root::Particle, {{"candy_light", ChildKind::Particle}}},
      {"FXPre/Remove/potting/fx_potting_remove", true, Root::Skeleton, {}},
      {"FXPre/Remove/potting/fx_potting_02_remove", true, Root::Skeleton, {}},
      {"FXPre/Remove/mifengguan/fx_mifengguan_01", true, Root::Particle, {}},
      {"FXPre/Remove/mifengguan/fx_mifengguan_02", true, Root::Particle, {}},
      {"FXPre/Candy_Swop/Candy_Swop", true, Root::Particle, {}},
      {"FXPre/Candy_compose/Candy_compose",
       true,
       Root::Particle,
       {{"Candy_compose_light_02", ChildKind::Particle},
        {"Candy_compose_light", ChildKind::Particle},
        {"Candy_compose_circle_kuosan", ChildKind::Particle}}},
      {"FXPre/Skill/Skill_H/Skill_H",
       true,
       Root::Particle,
       {{"cjb", ChildKind::Sprite},
        {"huang_jiantou_L", ChildKind::Sprite},
        {"jiantou_R/huang_jiantou_R", ChildKind::Sprite}}},
      {"FXPre/Skill/Skill_HH/Skill_HH", true, Root::Particle, {}},
      {"FXPre/Skill/Skill_T/Skill_T", true, Root::Particle, {}},
      {"FXPre/Skill/Skill_T2/Skill_T2", true, Root::Particle, {}},
      // created at a cell or attached
      {"FXPre/Remove/cake/cake_Remove_01/cake_Remove_01", false, Root::Particle, {}},
      {"FXPre/Remove/cake/cake_Remove_02/cake_Remove_02", false, Root::Particle, {}},
      {"FXPre/Remove/cake/cake_Remove_03/cake_Remove_03", false, Root::Particle, {}},
      {"FXPre/Remove/cake/cake_Remove_04/cake_Remove_04", false, Root::Particle, {}},
      {"FXPre/Remove/cookie/fx_remove_cookie01/fx_remove_cookie01", false, Root::Particle, {}},
      {"FXPre/Remove/cookie/fx_remove_cookie02/fx_remove_cookie02", false, Root::Particle, {}},
      {"FXPre/Remove/bear/bear_remove", false, Root::Particle, {}},
      {"FXPre/Caiqiu/Caiqiu_end/Caiqiu_end", false, Root::Particle, {}},
      {"FXPre/Remove/fish/fx_pangxiao_fish", false, Root::Skeleton, {}},
      {"FXPre/Remove/jelly/jelly_remove", false, Root::Particle, {}},
      {"FXPre/Remove/net/net_remove", false, Root::Particle, {}},
      {"FXPre/Remove/xiangzi/fx_xiangzi_lizi_1", false, Root::Particle, {}},
      {"FXPre/Remove/xiangzi/fx_xiangzi_lizi_2", false, Root::Particle, {}},
      {"FXPre/Remove/xiangzi/fx_xiangzi_lizi_3", false, Root::Particle, {}},
      {"FXPre/Remove/xiangzi/fx_xiangzi_lizi_4", false, Root::Particle, {}},
      {"FXPre/Remove/xiangzi/fx_xiangzi_lizi_5", false, Root::Particle, {}},
      {"FXPre/Remove/xiangzi/fx_xiangzi", false, Root::Skeleton, {}},
      {"FXPre/Remove/bing/fx_remove_bing01/skill_xue01", false, Root::Particle, {}},
      {"FXPre/Remove/bing/fx_remove_bing02/skill_xue02", false, Root::Particle, {}},
      {"FXPre/Remove/bing/fx_remove_bing03/skill_xue03", false, Root::Particle, {}},
      {"FXPre/Remove/bing/fx_remove_bing04/skill_xue04", false, Root::Particle, {}},
      {"FXPre/Anim/jam/jam_lianyi", false, Root::Particle, {}},
      {"FXPre/Anim/jam/jam_lianyi_baodian", false, Root::Particle, {}},
      {"FXPre/Caiqiu/Caiqiu_generate/Caiqiu_generate", false, Root::Particle, {}},
      {"FXPre/Caiqiu/Caiqiu_static_light/Caiqiu_static_light", false, Root::Particle, {}},
      {"FXPre/Skill/Skill_T2/Skill_T2_candy_light", false, Root::Particle, {}},
      {"FXPre/Skill/Skill_F/Skill_F2_candy_light", false, Root::Particle, {}},
      {"FXPre/Caiqiu/caiqiu_line/caiqiu_line", false, Root::Line, {}},
      {"FXPre/Caiqiu/caiqiu_light/caiqiu_light", false, Root::Particle, {}},
      {"FXPre/Caiqiu/caiqiu_hit/caiqiu_hit", false, Root::Particle, {}},
      {"FXPre/Moqiu/moqiu_line/moqiu_line", false, Root::MQLine, {}},
      {"FXPre/Moqiu/moqiu_light/moqiu_light", false, Root::Particle, {}},
      {"FXPre/Moqiu/moqiu_hit/moqiu_hit", false, Root::Particle, {}},
      {"FXPre/Candy_skill_compose/Candy_skill_HV_compose/Candy_skill_HV_compose_light", false, Root::Particle, {}},
      {"FXPre/Candy_skill_compose/Candy_skill_HV_compose/Candy_skill_HV_compose_boom", false, Root::Particle, {}},
      {"FXPre/Candy_skill_compose/Candy_skill_3H_compose/Candy_skill_3H_compose_light",
       false,
       Root::Particle,
       {{"fx_candy_compose_zi_light_01", ChildKind::Sprite}}},
      {"FXPre/Candy_skill_compose/Candy_skill_3H_compose/Candy_skill_3H_compose_line", false, Root::Particle, {}},
      {"FXPre/Candy_skill_compose/Candy_skill_3H_compose/Candy_skill_3H_compose_boom", false, Root::Particle, {}},
      {"FXPre/Candy_skill_compose/Candy_skill_3HV_compose/Candy_skill_3HV_compose_light",
       false,
       Root::Particle,
       {{"fx_candy_compose_zi_light_01", ChildKind::Sprite}}},
      {"FXPre/Candy_skill_compose/Candy_skill_3HV_compose/Candy_skill_3HV_compose_line", false, Root::Particle, {}},
      {"FXPre/Candy_skill_compose/Candy_skill_3HV_compose/Candy_skill_3HV_compose_boom", false, Root::Particle, {}},
      {"FXPre/Double_caiqiu/Double_caiqiu_compose/Double_caiqiu_compose", false, Root::Particle, {}},
      {"FXPre/Double_caiqiu/Double_caiqiu_end/Double_Caiqiu_end", false, Root::Particle, {}},
      {"FXPre/Double_caiqiu/caiqiu_skill_swop/caiqiu_skill_swop", false, Root::Particle, {}},
      {"FXPre/UI/fx_ui_newProp/fx_ui_newProp", false, Root::Particle, {}},
      {"FXPre/UI/Collect/collect_glow", false, Root::Particle, {}},
      {"FXPre/UI/Collect/collect_jelly", false, Root::Particle, {}},
      {"FXPre/UI/Collect/collect_jam", false, Root::Particle, {}},
      {"FXPre/UI/Collect/collect_bear", false, Root::Particle, {}},
      {"FXPre/UI/Collect/collect_jam_tuowei", false, Root::Particle, {}},
  };
  return list;
}

// Makes one instance of a row under the given parent: first the named children, then the root's
// components, then the pool component if the row asks for it.
engine::GameObject& Build(engine::Engine& eng, engine::Transform* parent, const FxTemplate& t) {
  // The part after the last slash: for "FXPre/Remove/candy_remove" the slash is at 12, so the name
  // starts at 13 and is "candy_remove". Without a slash, npos + 1 wraps to 0 and the whole path is
  // the name.
  const std::string name(t.path.substr(t.path.rfind('/') + 1));
  engine::GameObject& obj = eng.CreateObject(name, parent);
  // Walks each path from the root, one level per round. "jiantou_R/huang_jiantou_R" first gives
  // "jiantou_R", leaving "huang_jiantou_R", then that part, leaving nothing.
  for (const Child& child : t.children) {
    engine::Transform* at = &obj.transform();
    std::string_view rest = child.path;
    while (!rest.empty()) {
      const size_t slash = rest.find('/');
      const std::string part(rest.substr(0, slash));
      // An object already there is reused, so children whose paths share a beginning hang under
      // the same holder instead of a second one of the same name.
      engine::Transform* next = at->Find(part);
      at = next ? next : &eng.CreateObject(part, at).transform();
      // The last part has no slash and must empty the rest explicitly: npos + 1 is 0, so the
      // substr alone would return the same text again and the loop would never end.
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    // Here `at` is the last object of the path, or the root itself if the path was empty.
    if (child.kind == ChildKind::Particle)
      at->gameObject().AddComponent<engine::ParticleRenderer>();
    else
      at->gameObject().AddComponent<engine::SpriteRenderer>();
  }
  switch (t.root) {
    case Root::Particle:
      obj.AddComponent<engine::ParticleEffect>();
      obj.AddComponent<engine::ParticleRenderer>();
      break;
    case Root::Skeleton:
      obj.AddComponent<engine::Skeleton>();
      break;
    case Root::Line:
    case Root::MQLine:
      // The line's travelling end. It is created before the animation component, so it already
      // exists when that component is added.
      eng.CreateObject("moveObj", &obj.transform());
      obj.AddComponent<engine::LineRenderer>();
      if (t.root == Root::Line)
        obj.AddComponent<LineAnim>();
      else
        obj.AddComponent<MQLineAnim>();
      break;
  }
  // Added last, when the children and the root's other components are in place.
  if (t.pooled) obj.AddComponent<CandyParPool>();
  return obj;
}

}  // namespace

// Registers a build callback for each row whose path is still free. Calling it again adds nothing
// for paths already registered.
void RegisterEffectTemplates(engine::Assets& assets) {
  for (const FxTemplate& t : Templates()) {
    // A template registered earlier under the same path wins over the placeholder.
    if (assets.HasTemplate(t.path)) continue;
    // The path is copied into a string for the key, while the callback holds the row by reference.
    // `t` refers to an element of the static list, not to a loop copy, so it stays valid after the
    // loop ends.
    assets.RegisterTemplate(
        std::string(t.path),
        [&t](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& { return Build(eng, parent, t); });
  }
}
