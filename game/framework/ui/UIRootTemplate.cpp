/*
 * Builds the UI root as an object tree in code, where a prefab would otherwise be loaded. The root
 * gets the event system and one branch per camera key, each branch holding a camera, a canvas that
 * renders through it and five full-size layer parents. The pointers to these parts are gathered in
 * one entry per key and handed to the layer manager. Registration wraps the build in a function
 * that runs whenever the template is instantiated.
 */
#include "game/framework/ui/UIRootTemplate.h"

#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRect.h"
#include "game/framework/ui/UIAnimManager.h"
#include "game/framework/ui/UILayerManager.h"
#include "game/framework/ui/UIStackManager.h"

namespace {

// The design resolution of the UI, in pixels.
constexpr engine::Vec2 kReferenceResolution{720, 1280};

// Anchors at opposite corners with a zero size delta make the layer exactly as large as the
// canvas, so it follows each change of the canvas size.
engine::GameObject& LayerParent(engine::Engine& eng, engine::GameObject& canvas, const char* name) {
  engine::GameObject& layer = eng.CreateObject(name, &canvas.transform());
  engine::UIRect& rect = engine::RectOf(layer);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
  return layer;
}

// The returned entry holds plain pointers into the tree; the objects themselves are created by the
// engine under uiRoot.
UILayerManager::UICameraData BuildCamera(engine::Engine& eng, engine::GameObject& uiRoot, const std::string& key,
                                         int index) {
  UILayerManager::UICameraData data;
  data.m_key = key;
  engine::GameObject& root = eng.CreateObject(key, &uiRoot.transform());
  data.m_root = &root;

  engine::GameObject& cameraObj = eng.CreateObject("Camera", &root.transform());
  engine::Camera& camera = cameraObj.AddComponent<engine::Camera>();
  // Half of the design height at 100 pixels per unit: 1280 / 200 = 6.4, so the camera spans 12.8
  // units from bottom to top.
  camera.orthographicSize = kReferenceResolution.y / 200.0f;
  // The first key gets depth 1, the second 2, so the order of the keys is also the order of the
  // cameras in depth.
  camera.depth = static_cast<float>(1 + index);  // above the scene's main camera
  data.m_camera = &camera;

  engine::GameObject& canvasObj = eng.CreateObject("Canvas", &root.transform());
  engine::RectOf(canvasObj);
  engine::Canvas& canvas = canvasObj.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = &camera;
  engine::CanvasScaler& scaler = canvasObj.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = kReferenceResolution;
  scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  canvasObj.AddComponent<engine::PointerHitTester>();

  // Created bottom first, in the order of UIType. Keep the two orders in step when adding a layer.
  data.m_GameUILayerParent = &LayerParent(eng, canvasObj, "GameUI");
  data.m_FixedLayerParent = &LayerParent(eng, canvasObj, "Fixed");
  data.m_NormalLayerParent = &LayerParent(eng, canvasObj, "Normal");
  data.m_TopbarLayerParent = &LayerParent(eng, canvasObj, "TopBar");
  data.m_PopUpLayerParent = &LayerParent(eng, canvasObj, "PopUp");
  return data;
}

}  // namespace

engine::GameObject& BuildUIRoot(engine::Engine& eng, engine::Transform* parent,
                                const std::vector<std::string>& cameraKeys) {
  engine::GameObject& root = eng.CreateObject("UIManager", parent);
  eng.CreateObject("EventSystem", &root.transform()).AddComponent<engine::EventSystem>();
  std::vector<UILayerManager::UICameraData> cameras;
  // The entries keep the order of the keys. An empty key list yields a root with helpers but no
  // camera branch.
  for (size_t i = 0; i < cameraKeys.size(); ++i)
    cameras.push_back(BuildCamera(eng, root, cameraKeys[i], static_cast<int>(i)));
  // The camera list is in place before the layer manager's creation step spreads the roots in depth.
  root.AddComponent<UILayerManager>(std::move(cameras));
  root.AddComponent<UIAnimManager>();
  root.AddComponent<UIStackManager>();
  return root;
}

void RegisterUIRootTemplate(engine::Assets& assets) {
  assets.RegisterTemplate("UI/UIManager", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    return BuildUIRoot(eng, parent, {"UICamera"});
  });
}
