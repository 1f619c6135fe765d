#pragma once
// The UI cameras and, for each, the five layer parents that windows are placed under. A component of the UI
// root; its camera list is template data.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Camera.h"
#include "engine/Object.h"

class UIWindowBase;

class UILayerManager : public engine::Component {
 public:
  struct UICameraData {
    std::string m_key;
    engine::Handle<engine::GameObject> m_root;
    engine::Handle<engine::Camera> m_camera;
    engine::Handle<engine::GameObject> m_GameUILayerParent;
    engine::Handle<engine::GameObject> m_FixedLayerParent;
    engine::Handle<engine::GameObject> m_NormalLayerParent;
    engine::Handle<engine::GameObject> m_TopbarLayerParent;
    engine::Handle<engine::GameObject> m_PopUpLayerParent;
  };

  UILayerManager() = default;
  explicit UILayerManager(std::vector<UICameraData> cameras) : UICameraList(std::move(cameras)) {}

  std::vector<UICameraData> UICameraList;

  // Spreads the cameras' UI roots in depth (0, -2000, -4000, ...) and reports missing parts.
  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

  // Parents the window under the layer parent of its layer for that camera (cameraKey empty: the window's
  // own key); every layer but GameUI stretches it over the parent and draws it above its siblings.
  void SetLayer(UIWindowBase& ui, std::string_view cameraKey = {});
  // Empty key: the first entry. Throws std::runtime_error when there is none or no entry has the key.
  UICameraData& GetUICameraDataByKey(std::string_view key);
};
