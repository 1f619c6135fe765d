#pragma once
// The window manager: opens and closes windows by class name on the UI root "UIManager".
//
// A window is created once from its template "UI/<name>/<name>" (named after its class) and kept for the
// rest of the run: a closed window is hidden and reused by the next opening of its name. Every window is in
// the open set or in the hidden set (an animated close moves it between the two when its exit animation
// ends). Windows of the four stacked layers (Fixed, Normal, TopBar, PopUp) sit on their layer's stack:
// opening one pauses the one below, closing it with its animation brings that one back.
//
// GameUI windows have no stack: opening one pauses nothing and closing one brings nothing back, so both
// set and stacks stay consistent. Asking for the top GameUI window (GetLastUI, CloseLastUI) still raises.
//
// All state belongs to the current engine. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/TypeName.h"
#include "engine/ui/EventSystem.h"
#include "game/framework/core/ObjectArray.h"
#include "game/framework/ui/UIType.h"
#include "game/framework/ui/UIWindowBase.h"

class UILayerManager;
class UIAnimManager;
class UIStackManager;

class UIManager {
 public:
  // The pattern that takes the window name out of an event key.
  static constexpr std::string_view uiKey = R"((\S+)\d+)";

  // Load-time hook (and first step of every accessor whose helper is gone): finds or creates the UI root
  // from "UI/UIManager" and keeps it across scene changes. Runs once.
  static void Init();
  // The asynchronous variant (unused by the game): takes the object "UIManager", or loads the asset
  // "UIManager" asynchronously and takes the instance made from it.
  static void InitAsync();
  // Takes instance as the root: its layer manager and animation runner; kept across scene changes.
  static void SetUIManager(engine::GameObject& instance);

  // The root and its helpers. Each throws std::runtime_error when the root lacks it.
  static engine::GameObject* UIManagerGo();
  static ::UILayerManager& UILayerManager();
  static ::UIAnimManager& UIAnimManager();
  static ::UIStackManager& UIStackManager();
  // The UI input event system among the root's descendants, or null.
  static engine::EventSystem* EventSystem();

  // --- opening ---
  // Opens the window of that name; null (and nothing changes) when it is the top of the Normal layer.
  static UIWindowBase* OpenUIWindow(const std::string& UIName, UICallBack callback = {}, ObjectArray objs = {});
  template <class T>
  static T* OpenUIWindow(UICallBack callback = {}, ObjectArray objs = {}) {
    return dynamic_cast<T*>(OpenUIWindow(engine::TypeName<T>(), std::move(callback), std::move(objs)));
  }
  // Loads the asset UIName asynchronously, then opens the window of that name.
  static void OpenUIAsync(const std::string& UIName, UICallBack callback = {}, ObjectArray objs = {});
  template <class T>
  static void OpenUIAsync(UICallBack callback = {}, ObjectArray objs = {}) {
    OpenUIAsync(engine::TypeName<T>(), std::move(callback), std::move(objs));
  }
  // Opens the chest window and readies it for that chest type (1 star, 2 level, 3 limited-time chest).
  static void OpenTreasureChest(int type);

  // --- closing ---
  // Throws std::runtime_error when the window is not open.
  static void CloseUIWindow(UIWindowBase& UI, bool isPlayAnim = true, UICallBack callback = {}, ObjectArray objs = {});
  // The most recently opened open window of that name; logs when there is none.
  static void CloseUIWindow(const std::string& UIname, bool isPlayAnim = true, UICallBack callback = {},
                            ObjectArray objs = {});
  template <class T>
  static void CloseUIWindow(bool isPlayAnim = true, UICallBack callback = {}, ObjectArray objs = {}) {
    CloseUIWindow(engine::TypeName<T>(), isPlayAnim, std::move(callback), std::move(objs));
  }
  static void CloseAllUI(bool isPlayerAnim = true);
  // OnClickClose of the top window of that layer. Throws std::runtime_error for GameUI.
  static void CloseLastUI(UIType uiType);

  // --- queries ---
  static UIWindowBase* GetUI(std::string_view UIname);
  static UIWindowBase* GetHideUI(std::string_view UIname);
  static bool GetIsExits(const UIWindowBase& UI);
  static bool GetIsExitsHide(const UIWindowBase& UI);
  static int GetNormalUICount();
  static bool IsHasUIShowing();
  static int GetUIID(std::string_view UIname);

  // --- cameras ---
  static engine::Camera* GetCamera(std::string_view CameraKey = {});
  static std::vector<std::string> GetCameraNames();
  static void ChangeUICamera(UIWindowBase& ui, std::string_view cameraKey);
  static void ResetUICamera(UIWindowBase& ui);
  static void SetEventSystemEnable(bool enable);

  // --- explicit show and hide ---
  static UIWindowBase* ShowUI(std::string_view UIname);
  static UIWindowBase* ShowUI(UIWindowBase* ui);
  static UIWindowBase* HideUI(std::string_view UIname);
  static UIWindowBase* HideUI(UIWindowBase* ui);
  static void ShowOtherUI(std::string_view UIName);
  static void HideOtherUI(std::string_view UIName);

  // --- destruction ---
  static void DestroyUI(UIWindowBase& UI);
  static void DestroyAllActiveUI();
  static void DestroyAllHideUI();
  static void DestroyAllUI();

  // --- input event keys ---
  // The open window whose UIEventKey is eventKey. Throws std::runtime_error when there is none.
  static UIWindowBase& GetUIWindowByEventKey(std::string_view eventKey);
  // The element addressed by an input event key: "<window key>_<item>_<item>...", anything after a dot ignored.
  static UIBase& GetUIBaseByEventKey(std::string_view eventKey);

 private:
  static UIWindowBase& CreateUIWindow(const std::string& UIName);
  static void AddUI(UIWindowBase& UI);
  static void RemoveUI(UIWindowBase* UI);
  static void AddHideUI(UIWindowBase& UI);
  static void RemoveHideUI(UIWindowBase* UI);
  static void FinishClose(UIWindowBase& UI, const ObjectArray& objs, bool restoreBelow);
  static void DestroyWindowObject(UIWindowBase& UI);
};
