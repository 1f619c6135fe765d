#include "game/board/BoardTemplates.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board_rules/Floor.h"
#include "game/board_rules/Layers.h"

void RegisterBoardTemplates(engine::Assets& assets) {
  RegisterCandyTemplate(assets);
  RegisterFloorTemplates(assets);
  RegisterLayerTemplates(assets);
}

void BuildBoardObjects(engine::Engine& eng) {
  engine::GameObject& camera = eng.CreateObject("Main Camera");
  camera.tag = std::string(engine::Camera::kMainCameraTag);
  camera.transform().SetPosition({0, 0, -10});
  camera.AddComponent<engine::Camera>().orthographicSize = 6.4f;
  camera.AddComponent<engine::CameraShake>();

  engine::GameObject& root = eng.CreateObject("GameManage");
  GameManage& board = root.AddComponent<GameManage>();
  auto layer = [&](const char* name) { return engine::Handle(&eng.CreateObject(name, &root.transform())); };
  board.MaskObjParent = layer("MaskObjParent");
  board.CornerObjParent = layer("CornerObjParent");
  board.FloorObjParent = layer("FloorObjParent");
  board.TopObjParent = layer("TopObjParent");
  board.DownObjParent = layer("DownObjParent");
  board.CollectObjParent = layer("CollectObjParent");
  board.CandyObjParent = layer("CandyObjParent");
  board.FXObjParent = layer("FXObjParent");
  board.UIFXObjParent = layer("UIFXObjParent");
  board.GuideObjParent = layer("GuideObjParent");
  engine::GameObject& mask = eng.CreateObject("GuideMask", &root.transform());
  mask.AddComponent<engine::SpriteRenderer>();
  mask.SetActive(false);
  board.GuideMask = &mask;

  eng.CreateObject("-FXobJ");
}
