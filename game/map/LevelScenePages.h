#pragma once
// The map's page set-up: the holder of the page scroll view and the map backgrounds, the shop page's rows,
// the page widths and the page texts.

#include <array>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

class LevelScrollView;

class LevelSceneManager : public engine::Component {
 public:
  static LevelSceneManager* Instance();

  engine::Handle<LevelScrollView> levelScrollView;
  // The map pieces' backgrounds; piece p shows mapBGSprite[p % 4].
  std::array<std::shared_ptr<engine::Sprite>, 4> mapBGSprite;

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};

// The shop page: one row per shop-table row, from the bundle or the coin template by the row's Type.
class LevelSceneShop : public engine::Component {
 public:
  static constexpr int kMapShopType = 1;

  // The hidden row templates in the page, and the templates their copies are made from.
  engine::Handle<engine::GameObject> shopPakege, shopGold;
  std::string shopPakegeTemplate, shopGoldTemplate;

  void OnStart() override;
  bool WantsUpdate() const override { return false; }
};

// Lays the five pages side by side, one screen width each.
class LevelAdapter : public engine::Component {
 public:
  static constexpr float kNarrowAspect = 0.5625f;  // 9:16
  static constexpr float kReferenceWidth = 720;

  engine::Handle<engine::UIRect> contentRtf;
  engine::Handle<engine::UIRect> topTrs;  // not used
  engine::Handle<engine::UIRect> shopBG, liveBG, mainBG, teamBG, leaderboardBG;
  engine::Handle<engine::UIRect> shopObj, liveObj, mainObj, teamObj, leaderboardObj;

  // The page width for a screen aspect (width / height).
  static float PageWidth(float aspect);

  void OnStart() override;
  bool WantsUpdate() const override { return false; }
};

class LevelSceneLanguage : public engine::Component {
 public:
  engine::Handle<engine::Text> levelchestopen, starchestopen, levelbtn, mainbtn, shop, lives, livesTip, shopTitle,
      livesTitle;

  void OnStart() override;
  bool WantsUpdate() const override { return false; }
};
