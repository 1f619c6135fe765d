/*
 * Places windows in the UI hierarchy of a chosen camera. OnCreate goes over the camera list once,
 * separating the roots in depth and logging what is not assigned. Afterwards SetLayer does the
 * work for each window: it resolves a camera entry through GetUICameraDataByKey, picks the parent
 * that matches the window's layer type, then reparents and resizes the window. Gaps in the
 * template data are only logged at creation, but raise an exception once a window needs the part.
 */
#include "game/framework/ui/UILayerManager.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/ui/UIRect.h"
#include "game/framework/ui/UIWindowBase.h"

void UILayerManager::OnCreate() {
  for (size_t i = 0; i < UICameraList.size(); ++i) {
    const UICameraData& data = UICameraList[i];
    const std::string where = data.m_key + " index : " + std::to_string(i);
    if (engine::GameObject* root = data.m_root.get())
      root->transform().SetLocalPosition({0, 0, -2000.0f * static_cast<float>(i)});
    else
      engine::LogError("UILayerManager :Root is null!  key : " + where);
    if (!data.m_camera) engine::LogError("UILayerManager :Camera is null!  key : " + where);
    if (!data.m_GameUILayerParent) engine::LogError("UILayerManager :GameUILayerParent is null! key : " + where);
    if (!data.m_FixedLayerParent) engine::LogError("UILayerManager :FixedLayerParent is null! key : " + where);
    if (!data.m_NormalLayerParent) engine::LogError("UILayerManager :NormalLayerParent is null! key : " + where);
    if (!data.m_TopbarLayerParent) engine::LogError("UILayerManager :TopbarLayerParent is null! key : " + where);
    if (!data.m_PopUpLayerParent) engine::LogError("UILayerManager :popUpLayerParent is null! key : " + where);
  }
}

// The first match wins when two entries share a key. The reference points into UICameraList, so it
// must not be kept while entries are added or removed.
UILayerManager::UICameraData& UILayerManager::GetUICameraDataByKey(std::string_view key) {
  if (key.empty()) {
    if (UICameraList.empty()) throw std::runtime_error("UICameraList is null ! " + std::string(key));
    return UICameraList.front();
  }
  for (UICameraData& data : UICameraList)
    if (data.m_key == key) return data;
  throw std::runtime_error("Dont Find UILayerData by " + std::string(key));
}

void UILayerManager::SetLayer(UIWindowBase& ui, std::string_view cameraKey) {
  // If the window's own key is empty too, the lookup falls back to the first camera.
  UICameraData& data = GetUICameraDataByKey(cameraKey.empty() ? std::string_view(ui.cameraKey) : cameraKey);
  engine::Handle<engine::GameObject> parent;
  switch (ui.m_UIType) {
    case UIType::GameUI:
      parent = data.m_GameUILayerParent;
      break;
    case UIType::Fixed:
      parent = data.m_FixedLayerParent;
      break;
    case UIType::Normal:
      parent = data.m_NormalLayerParent;
      break;
    case UIType::TopBar:
      parent = data.m_TopbarLayerParent;
      break;
    case UIType::PopUp:
      parent = data.m_PopUpLayerParent;
      break;
  }
  // Tested before the window is touched, so a failed call leaves it under its old parent.
  if (!parent)
    throw std::runtime_error("UILayerManager: no layer parent for " + ui.gameObject().name() + " under camera " +
                             data.m_key);
  engine::Transform& t = ui.transform();
  t.SetParent(&parent->transform());
  t.SetLocalScale({1, 1, 1});
  engine::UIRect& rect = ui.RectTransform();
  rect.SetSizeDelta({0, 0});
  if (ui.m_UIType != UIType::GameUI) {
    rect.SetAnchors({0, 0}, {1, 1});
    // With the anchors on the parent's corners, a zero size delta means exactly the parent's size.
    rect.SetSizeDelta({0, 0});
    t.SetLocalPosition({0, 0, 0});
    rect.SetAnchoredPosition({0, 0});
    t.SetAsLastSibling();
  }
}
