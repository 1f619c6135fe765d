#pragma once
// The board's sprite arrays, filled by the template or scene that carries the component (not by code). The
// first component becomes Instance and is kept across scene changes; a later one destroys its own object.

#include <memory>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"

class ResManage : public engine::Component {
 public:
  using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;

  static ResManage* Instance();

  // Indexed by candy colour; entry 6 of CandySprite also serves the colour-clearing special piece.
  Sprites CandySprite;
  Sprites Candy_Sprite_Shadow;
  // Special-piece overlays indexed by candy colour, and their shadows (entry 0 used).
  Sprites Skill_H, Skill_V, Skill_L, Skill_T;
  Sprites Skill_H_Shadow, Skill_V_Shadow, Skill_L_Shadow, Skill_T_Shadow;
  // Board border pieces, four each, indexed Left 0, Top 1, Right 2, Bot 3.
  Sprites LineCorner, InteriorCorner, OutSidelCorner;
  // The offset unit of border pieces: half the cell pitch.
  float CornerSzie = 0.38f;

  void OnCreate() override;
};

class Res : public ResManage {};
class MyResManage : public ResManage {};
