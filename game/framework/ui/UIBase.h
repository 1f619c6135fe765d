#pragma once
// The base of every UI element: windows and the child elements created under them.
//
// An element has an instance number (UIID), a name (its object's name unless set) and an event key (name
// followed by the number). Its template lists the named children it exposes (m_objectList); the object table
// finds them by name, with their home anchored positions, and typed lookups find and cache their components.
// The element keeps every click and global-event registration it makes, so RemoveAllListener can undo them;
// it creates child elements from templates, and lifts children above all other UI for the tutorial (guide
// canvases).
//
// Lookups raise std::runtime_error with fixed texts; logged problems are written as errors or warnings and the
// operation goes on.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Types.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/input/InputUIEventProxy.h"
#include "game/framework/core/ObjectArray.h"

class UIBase : public engine::Component {
 public:
  // What SetGuideMode changed on a lifted child, so that it can be undone.
  struct GuideChangeData {
    bool isCreateCanvas = false;
    bool isCreateGraphic = false;
    std::string oldSortingLayerName;
    int OldSortingOrder = 0;
    bool OldOverrideSorting = false;
  };

  template <class T>
  using Cache = std::map<std::string, engine::Handle<T>, std::less<>>;

  engine::Handle<engine::Canvas> m_canvas;
  int m_UIID = -1;
  std::string m_UIName;
  // The named children the element exposes: template data.
  std::vector<engine::Handle<engine::GameObject>> m_objectList;
  Cache<UIBase> m_uiBases;
  Cache<engine::GameObject> m_objects;
  std::map<std::string, engine::Vec2, std::less<>> m_objectsPostion;
  Cache<engine::Image> m_images;
  // Declared with the caches and cleared with them; no lookup fills it (a sprite is no component).
  std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> m_Sprites;
  Cache<engine::Text> m_texts;
  Cache<engine::TextMesh> m_textmeshs;
  Cache<engine::Button> m_buttons;
  Cache<engine::ScrollView> m_scrollRects;
  Cache<engine::RawImage> m_rawImages;
  Cache<engine::UIRect> m_rectTransforms;
  Cache<engine::InputField> m_inputFields;
  Cache<engine::Slider> m_Sliders;
  Cache<engine::Canvas> m_Canvas;
  Cache<engine::Toggle> m_Toggle;
  Cache<LongPressAcceptor> m_longPressList;
  engine::Handle<engine::UIRect> m_rectTransform;
  // Global events that refresh a window (filled and emptied by the window base).
  std::vector<EventKey> m_EventNames;
  std::vector<EventHandRegisterInfo> m_EventListeners;
  std::vector<std::shared_ptr<InputButtonClickRegisterInfo>> m_OnClickEvents;
  std::vector<std::shared_ptr<InputlongPressRegisterInfo>> m_LongPressEvents;
  std::vector<std::shared_ptr<InputDragRegisterInfo>> m_DragEvents;
  std::vector<std::shared_ptr<InputBeginDragRegisterInfo>> m_BeginDragEvents;
  std::vector<std::shared_ptr<InputEndDragRegisterInfo>> m_EndDragEvents;
  std::vector<engine::Handle<UIBase>> m_ChildList;
  int m_childUIIndex = 0;
  std::vector<engine::Handle<engine::GameObject>> m_GuideList;
  std::vector<std::pair<engine::Handle<engine::GameObject>, GuideChangeData>> m_CreateCanvasDict;

  // --- virtual operations, in slot order ---
  virtual void OnInit() {}
  virtual void OnUIDestroy() {}
  // Removes every registration the element made.
  virtual void RemoveAllListener();

  // --- identity and tables ---
  void Init(int id);
  int UIID() const { return m_UIID; }
  const std::string& UIName();
  void SetUIName(std::string name) { m_UIName = std::move(name); }
  std::string UIEventKey();

  void CreateObjectTable();
  bool HaveObject(std::string_view name) const { return m_objects.find(name) != m_objects.end(); }
  engine::GameObject& GetGameObject(std::string_view name);
  engine::Vec2 GetGameObjectPostion(std::string_view name);
  engine::Vec3 GetPosition(std::string_view name, bool islocal);

  // The element's own layout rectangle, looked up once and kept.
  engine::UIRect& RectTransform();
  void SetRectTransform(engine::UIRect& rect) { m_rectTransform = &rect; }
  void SetSizeDelta(float w, float h);

  // Typed lookups: the component of that kind on the named child, cached by name (a cached handle is never
  // checked again, so it may test false once its component is gone).
  engine::Handle<UIBase> GetUIBase(std::string_view name);
  engine::Handle<engine::Image> GetImage(std::string_view name);
  engine::Handle<engine::TextMesh> GetTextMesh(std::string_view name);
  engine::Handle<engine::Text> GetText(std::string_view name);
  engine::Handle<engine::Toggle> GetToggle(std::string_view name);
  engine::Handle<engine::Button> GetButton(std::string_view name);
  engine::Handle<engine::InputField> GetInputField(std::string_view name);
  engine::Handle<engine::ScrollView> GetScrollRect(std::string_view name);
  engine::Handle<engine::RawImage> GetRawImage(std::string_view name);
  engine::Handle<engine::Slider> GetSlider(std::string_view name);
  engine::Handle<engine::Canvas> GetCanvas(std::string_view name);
  engine::Handle<engine::UIRect> GetRectTransform(std::string_view name);
  engine::Handle<LongPressAcceptor> GetLongPressComp(std::string_view name);

  // --- setters by child name ---
  // A two-character "\n" in content becomes a line break.
  void SetText(std::string_view TextID, std::string_view content);
  void SetTextByLangeage(std::string_view textID, std::string_view contentID, const ObjectArray& objs = {});
  void SetTextByLangeage(std::string_view textID, std::string_view moduleName, std::string_view contentID,
                         const ObjectArray& objs);
  void SetInputText(std::string_view TextID, std::string content);
  void SetMeshText(std::string_view TextID, std::string txt);
  void SetTextColor(std::string_view TextID, engine::Color color);
  void SetImageColor(std::string_view ImageID, engine::Color color);
  void SetImageAlpha(std::string_view ImageID, float alpha);
  void SetSlider(std::string_view sliderID, float value);
  void SetActive(std::string_view gameObjectID, bool isShow);
  void SetEnabeled(std::string_view ID, bool enable);
  void SetButtonInteractable(std::string_view ID, bool enable);
  void SetRectWidth(std::string_view TextID, float value, float height);
  void SetWidth(std::string_view TextID, float width, float height);
  void SetAnchoredPosition(std::string_view ID, float x, float y);
  void SetPosition(std::string_view TextID, float x, float y, float z, bool islocal);
  void SetScale(std::string_view TextID, float x, float y, float z);

  // --- listener registration ---
  void AddOnClickListener(const std::string& buttonName, const InputEventHandle<InputUIOnClickEvent>& callback,
                          const std::string& parm = "");
  void AddOnClickListenerByCreate(engine::Button& button, const std::string& compName,
                                  const InputEventHandle<InputUIOnClickEvent>& callback, const std::string& parm = "");
  void RemoveOnClickListener(const std::string& buttonName, const InputEventHandle<InputUIOnClickEvent>& callback,
                             const std::string& parm = "");
  std::shared_ptr<InputButtonClickRegisterInfo> GetClickRegisterInfo(
      const std::string& buttonName, const InputEventHandle<InputUIOnClickEvent>& callback,
      const std::string& parm = "");
  void AddLongPressListener(const std::string& compName, const InputEventHandle<InputUILongPressEvent>& callback,
                            const std::string& parm = "");
  void AddOnDragListener(const std::string& compName, const InputEventHandle<InputUIOnDragEvent>& callback,
                         const std::string& parm = "");
  void AddBeginDragListener(const std::string& compName, const InputEventHandle<InputUIOnBeginDragEvent>& callback,
                            const std::string& parm = "");
  void AddEndDragListener(const std::string& compName, const InputEventHandle<InputUIOnEndDragEvent>& callback,
                          const std::string& parm = "");
  // True when no registration of the list has that event key.
  template <class Info>
  static bool GetRegister(const std::vector<std::shared_ptr<Info>>& list, std::string_view eventKey) {
    for (const auto& info : list)
      if (info && info->eventKey == eventKey) return false;
    return true;
  }
  void AddEventListener(EventKey enumValue, const EventHandle& handle);

  // --- child elements ---
  UIBase& CreateItem(const std::string& itemName, std::string_view prantName, bool isActive = true);
  UIBase& CreateItem(const std::shared_ptr<engine::TemplateAsset>& itemObj, engine::GameObject& parent,
                     bool isActive = true);
  UIBase& GetItemByIndex(std::string_view itemName, int index);
  UIBase& GetItemByKey(std::string_view uiEvenyKey);
  bool GetItemIsExist(std::string_view itemName) const;
  // "a.b[1].c": a named child of the object table, then descendants by name, each part optionally choosing
  // its n-th match (one digit, from 0) in depth-first order; without dots, the child element of that name
  // (optionally the n-th one).
  engine::GameObject& GetItem(std::string_view path);
  // The second argument has no effect.
  void DestroyItem(UIBase& item, bool isActive = true);
  void CleanItem();

  // --- guide canvases ---
  void SetGuideMode(std::string_view objName, int order);
  void SetGuideMode(engine::GameObject& go, int order);
  void SetItemGuideMode(std::string_view itemName, int order);
  void SetItemGuideModeByIndex(std::string_view itemName, int index, int order);
  void SetSelfGuideMode(int order);
  void CancelGuideModel(engine::GameObject* go);
  void ClearGuideModel();

  // --- teardown ---
  void DestroyUI();
  // A template-editing aid: the non-empty entries of m_objectList without repeats, sorted by object name.
  void ClearObject();

  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  template <class T>
  engine::Handle<T> Lookup(Cache<T>& cache, std::string_view name, std::string_view label);
  UIBase& AddChild(engine::GameObject& obj, std::string_view itemName);
  void ReleaseItem(UIBase& item);
  GuideChangeData* FindGuide(const engine::GameObject& go);
  // Takes the registrations this element made off the bus and the input layer.
  void RemoveOwnListeners();
};
