/*
 * Base for UI elements that find their parts by name, listen for input and own child elements.
 * Init builds a name table from m_objectList, and the typed getters fill one cache per component
 * type from it on demand. Listener registrations are kept in lists so that teardown can undo them,
 * and children made by CreateItem are kept in m_ChildList. Guide mode raises an object's canvas
 * and records its former sorting so it can be put back. DestroyUI undoes these in a fixed order,
 * and OnDestroy drops the remaining registrations.
 */
#include "game/framework/ui/UIBase.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/language/LanguageManager.h"

namespace {

// One part of a GetItem path: a name and the index of the match it asks for.
struct PathPart {
  std::string name;
  // Counts from 0, so a part without brackets asks for the first match.
  int index = 0;
};

// Splits a trailing one-digit index from the name: "Icon[2]" gives "Icon" and 2. Anything else is
// kept whole as a name with index 0, including "Icon[12]", where the third character from the end
// is not a bracket, and "[2]", which has no name before it.
PathPart ParsePart(std::string_view part) {
  PathPart out{std::string(part), 0};
  if (part.size() >= 4 && part.back() == ']' && part[part.size() - 3] == '[' && part[part.size() - 2] >= '0' &&
      part[part.size() - 2] <= '9') {
    out.name = std::string(part.substr(0, part.size() - 3));
    out.index = part[part.size() - 2] - '0';
  }
  return out;
}

// The index-th descendant of root named `name`, depth-first, root itself excluded.
engine::GameObject* FindDescendant(engine::Transform& root, const std::string& name, int& index) {
  for (engine::Transform* child : root.children()) {
    // The counter is shared by reference across the whole recursion and drops only on a name
    // match. With index 1, the first match lowers it to 0 and the second is returned. An object is
    // tested before its own descendants.
    if (child->gameObject().name() == name && index-- == 0) return &child->gameObject();
    if (engine::GameObject* found = FindDescendant(*child, name, index)) return found;
  }
  return nullptr;
}

}  // namespace

// --- identity and tables ---

void UIBase::Init(int id) {
  m_UIID = id;
  m_canvas = GetComponent<engine::Canvas>();
  // An empty name makes UIName read the object's name again on its next call.
  m_UIName.clear();
  CreateObjectTable();
  // Runs last so that the derived class can already use the getters with the id and table in
  // place.
  OnInit();
}

const std::string& UIBase::UIName() {
  if (m_UIName.empty()) m_UIName = gameObject().name();
  return m_UIName;
}

// An element named "Shop" with id 3 gives "Shop3". Input registrations are keyed by this text, so
// it must be the same when a listener is added and when it is looked up.
std::string UIBase::UIEventKey() { return UIName() + std::to_string(m_UIID); }

void UIBase::CreateObjectTable() {
  // The component caches below hold results for the old objects under the same names, so they are
  // emptied together with the table.
  m_objects.clear();
  m_images.clear();
  m_Sprites.clear();
  m_texts.clear();
  m_textmeshs.clear();
  m_buttons.clear();
  m_scrollRects.clear();
  m_rawImages.clear();
  m_rectTransforms.clear();
  m_inputFields.clear();
  m_Sliders.clear();
  m_longPressList.clear();
  m_Canvas.clear();
  for (size_t i = 0; i < m_objectList.size(); ++i) {
    engine::GameObject* obj = m_objectList[i].get();
    if (!obj) {
      // An empty slot is skipped with a warning; the rest of the list is still entered.
      engine::LogWarning(gameObject().name() + " m_objectList[" + std::to_string(i) + "] is Null !");
      continue;
    }
    // Names must be unique within the list: the first object keeps the name and later ones are
    // logged and left out.
    if (m_objects.count(obj->name())) {
      engine::LogError("CreateObjectTable ContainsKey ->" + obj->name() + "<-");
      continue;
    }
    m_objects.emplace(obj->name(), obj);
    // The object must be in m_objects before this line, because GetRectTransform looks it up
    // through GetGameObject. With the table still empty, that call would start CreateObjectTable
    // again without end. A listed object that has no UIRect makes the lookup throw here.
    m_objectsPostion.insert_or_assign(obj->name(), GetRectTransform(obj->name())->anchoredPosition());
  }
}

// Builds the table on first use if Init has not done so. It throws rather than returning null, so
// callers can use the reference directly.
engine::GameObject& UIBase::GetGameObject(std::string_view name) {
  if (m_objects.empty()) CreateObjectTable();
  auto it = m_objects.find(name);
  if (it == m_objects.end())
    throw std::runtime_error("UIWindowBase GetGameObject error: " + UIName() + " dont find ->" + std::string(name) +
                             "<-");
  // The name is known, but the object behind it no longer exists.
  if (!it->second)
    throw std::runtime_error("UIWindowBase GetGameObject error: " + UIName() + " m_objects[" + std::string(name) +
                             "] is null !!");
  return *it->second;
}

// Returns the anchored position noted when the table was built, not the current one, so it can
// serve as the resting place of something that has moved since.
engine::Vec2 UIBase::GetGameObjectPostion(std::string_view name) {
  if (m_objectsPostion.empty()) CreateObjectTable();
  auto it = m_objectsPostion.find(name);
  if (it == m_objectsPostion.end())
    throw std::runtime_error("UIWindowBase GetGameObjectPostion error: " + UIName() + " dont find ->" +
                             std::string(name) + "<-");
  return it->second;
}

engine::Vec3 UIBase::GetPosition(std::string_view name, bool islocal) {
  engine::Transform& t = GetGameObject(name).transform();
  return islocal ? t.localPosition() : t.position();
}

engine::UIRect& UIBase::RectTransform() {
  // Looked up once and kept for later calls.
  if (!m_rectTransform) m_rectTransform = &engine::RectOf(gameObject());
  return *m_rectTransform;
}

void UIBase::SetSizeDelta(float w, float h) { RectTransform().SetSizeDelta({w, h}); }

// Shared body of the typed getters: the cache first, then the object table, then the component on
// that object. A missing object or component throws and stores nothing, so a later call searches
// again. The label only shapes the error text.
template <class T>
engine::Handle<T> UIBase::Lookup(Cache<T>& cache, std::string_view name, std::string_view label) {
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  T* comp = GetGameObject(name).GetComponent<T>();
  if (!comp) throw std::runtime_error(UIName() + std::string(label) + std::string(name) + "<- is Null !");
  return cache.emplace(std::string(name), comp).first->second;
}

engine::Handle<UIBase> UIBase::GetUIBase(std::string_view name) { return Lookup(m_uiBases, name, " GetUIBase ->"); }
engine::Handle<engine::Image> UIBase::GetImage(std::string_view name) { return Lookup(m_images, name, " GetImage ->"); }
engine::Handle<engine::TextMesh> UIBase::GetTextMesh(std::string_view name) {
  return Lookup(m_textmeshs, name, " GetText ->");
}
engine::Handle<engine::Text> UIBase::GetText(std::string_view name) { return Lookup(m_texts, name, " GetText ->"); }
engine::Handle<engine::Toggle> UIBase::GetToggle(std::string_view name) {
  return Lookup(m_Toggle, name, " GetText ->");
}
engine::Handle<engine::Button> UIBase::GetButton(std::string_view name) {
  return Lookup(m_buttons, name, " GetButton ->");
}
engine::Handle<engine::InputField> UIBase::GetInputField(std::string_view name) {
  return Lookup(m_inputFields, name, " GetInputField ->");
}
engine::Handle<engine::ScrollView> UIBase::GetScrollRect(std::string_view name) {
  return Lookup(m_scrollRects, name, " GetScrollRect ->");
}
engine::Handle<engine::RawImage> UIBase::GetRawImage(std::string_view name) {
  return Lookup(m_rawImages, name, " GetRawImage ->");
}
engine::Handle<engine::Slider> UIBase::GetSlider(std::string_view name) {
  return Lookup(m_Sliders, name, " GetSlider ->");
}
engine::Handle<engine::Canvas> UIBase::GetCanvas(std::string_view name) {
  return Lookup(m_Canvas, name, " GetSlider ->");
}
engine::Handle<engine::UIRect> UIBase::GetRectTransform(std::string_view name) {
  return Lookup(m_rectTransforms, name, " GetRectTransform ->");
}
engine::Handle<LongPressAcceptor> UIBase::GetLongPressComp(std::string_view name) {
  return Lookup(m_longPressList, name, " GetLongPressComp ->");
}

// --- setters ---

void UIBase::SetText(std::string_view TextID, std::string_view content) {
  std::string text;
  text.reserve(content.size());
  for (size_t i = 0; i < content.size(); ++i) {
    // The bound check keeps a lone backslash at the very end as it is instead of reading past the
    // content.
    if (content[i] == '\\' && i + 1 < content.size() && content[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else {
      text += content[i];
    }
  }
  GetText(TextID)->SetText(std::move(text));
}

// Takes the text from the default language module; the overload below names the module itself.
void UIBase::SetTextByLangeage(std::string_view textID, std::string_view contentID, const ObjectArray& objs) {
  GetText(textID)->SetText(LanguageManager::GetContent(LanguageManager::c_defaultModuleKey, contentID, objs));
}

void UIBase::SetTextByLangeage(std::string_view textID, std::string_view moduleName, std::string_view contentID,
                               const ObjectArray& objs) {
  GetText(textID)->SetText(LanguageManager::GetContent(moduleName, contentID, objs));
}

void UIBase::SetInputText(std::string_view TextID, std::string content) {
  GetInputField(TextID)->SetText(std::move(content));
}
void UIBase::SetMeshText(std::string_view TextID, std::string txt) { GetTextMesh(TextID)->text = std::move(txt); }
void UIBase::SetTextColor(std::string_view TextID, engine::Color color) { GetText(TextID)->SetColor(color); }
void UIBase::SetImageColor(std::string_view ImageID, engine::Color color) { GetImage(ImageID)->SetColor(color); }
void UIBase::SetImageAlpha(std::string_view ImageID, float alpha) { GetImage(ImageID)->SetAlpha(alpha); }
void UIBase::SetSlider(std::string_view sliderID, float value) { GetSlider(sliderID)->SetValue(value); }
void UIBase::SetActive(std::string_view gameObjectID, bool isShow) { GetGameObject(gameObjectID).SetActive(isShow); }
void UIBase::SetEnabeled(std::string_view ID, bool enable) { GetButton(ID)->SetEnabled(enable); }
void UIBase::SetButtonInteractable(std::string_view ID, bool enable) { GetButton(ID)->SetInteractable(enable); }
void UIBase::SetRectWidth(std::string_view TextID, float value, float height) {
  GetRectTransform(TextID)->SetSizeDelta({value, height});
}
void UIBase::SetWidth(std::string_view TextID, float width, float height) {
  GetRectTransform(TextID)->SetSizeDelta({width, height});
}
void UIBase::SetAnchoredPosition(std::string_view ID, float x, float y) {
  GetRectTransform(ID)->SetAnchoredPosition({x, y});
}
// With islocal the coordinates are relative to the parent, otherwise they are world coordinates.
void UIBase::SetPosition(std::string_view TextID, float x, float y, float z, bool islocal) {
  engine::Transform& t = GetGameObject(TextID).transform();
  if (islocal)
    t.SetLocalPosition({x, y, z});
  else
    t.SetPosition({x, y, z});
}
void UIBase::SetScale(std::string_view TextID, float x, float y, float z) {
  GetGameObject(TextID).transform().SetLocalScale({x, y, z});
}

// --- listeners ---

void UIBase::AddOnClickListener(const std::string& buttonName, const InputEventHandle<InputUIOnClickEvent>& callback,
                                const std::string& parm) {
  engine::Handle<engine::Button> button = GetButton(buttonName);
  // The registration is identified by the element's key, the button name and parm together, so one
  // button can carry several listeners with different parameters.
  auto info = InputUIEventProxy::GetOnClickListener(*button, UIEventKey(), buttonName, parm, callback);
  info->AddListener();
  // Kept so that RemoveOwnListeners can undo it later; the other Add methods follow the same
  // pattern.
  m_OnClickEvents.push_back(std::move(info));
}

// For buttons made at run time: the button is passed in directly, so its name need not be in the
// object table, and compName serves only as part of the key.
void UIBase::AddOnClickListenerByCreate(engine::Button& button, const std::string& compName,
                                        const InputEventHandle<InputUIOnClickEvent>& callback,
                                        const std::string& parm) {
  auto info = InputUIEventProxy::GetOnClickListener(button, UIEventKey(), compName, parm, callback);
  info->AddListener();
  m_OnClickEvents.push_back(std::move(info));
}

std::shared_ptr<InputButtonClickRegisterInfo> UIBase::GetClickRegisterInfo(
    const std::string& buttonName, const InputEventHandle<InputUIOnClickEvent>& callback, const std::string& parm) {
  const std::string key = InputUIOnClickEvent::GetEventKey(UIEventKey(), buttonName, parm);
  // Both the key and the callback must match, since two callbacks may share one button and parm.
  // The first match is returned.
  for (const auto& info : m_OnClickEvents)
    if (info->eventKey == key && info->callBack == callback) return info;
  throw std::runtime_error("GetClickRegisterInfo Exception not find RegisterInfo by " + buttonName + " parm " + parm);
}

void UIBase::RemoveOnClickListener(const std::string& buttonName, const InputEventHandle<InputUIOnClickEvent>& callback,
                                   const std::string& parm) {
  auto info = GetClickRegisterInfo(buttonName, callback, parm);
  // The entry leaves the list before it is unregistered; the local shared pointer keeps it alive
  // for the next line. A listener that was never added has already thrown in GetClickRegisterInfo.
  m_OnClickEvents.erase(std::find(m_OnClickEvents.begin(), m_OnClickEvents.end(), info));
  info->RemoveListener();
}

void UIBase::AddLongPressListener(const std::string& compName, const InputEventHandle<InputUILongPressEvent>& callback,
                                  const std::string& parm) {
  engine::Handle<LongPressAcceptor> acceptor = GetLongPressComp(compName);
  auto info = InputUIEventProxy::GetLongPressListener(*acceptor, UIEventKey(), compName, parm, callback);
  info->AddListener();
  m_LongPressEvents.push_back(std::move(info));
}

namespace {

// Drag components are fetched from the object on each registration rather than through a cache,
// with the same kind of error when the component is missing.
DragAcceptor& DragAcceptorOf(engine::GameObject& obj, const std::string& uiName, const std::string& compName) {
  DragAcceptor* acceptor = obj.GetComponent<DragAcceptor>();
  if (!acceptor) throw std::runtime_error(uiName + " GetDragComp ->" + compName + "<- is Null !");
  return *acceptor;
}

}  // namespace

void UIBase::AddOnDragListener(const std::string& compName, const InputEventHandle<InputUIOnDragEvent>& callback,
                               const std::string& parm) {
  DragAcceptor& acceptor = DragAcceptorOf(GetGameObject(compName), UIName(), compName);
  auto info = InputUIEventProxy::GetOnDragListener(acceptor, UIEventKey(), compName, parm, callback);
  info->AddListener();
  m_DragEvents.push_back(std::move(info));
}

void UIBase::AddBeginDragListener(const std::string& compName,
                                  const InputEventHandle<InputUIOnBeginDragEvent>& callback, const std::string& parm) {
  DragAcceptor& acceptor = DragAcceptorOf(GetGameObject(compName), UIName(), compName);
  auto info = InputUIEventProxy::GetOnBeginDragListener(acceptor, UIEventKey(), compName, parm, callback);
  info->AddListener();
  m_BeginDragEvents.push_back(std::move(info));
}

void UIBase::AddEndDragListener(const std::string& compName, const InputEventHandle<InputUIOnEndDragEvent>& callback,
                                const std::string& parm) {
  DragAcceptor& acceptor = DragAcceptorOf(GetGameObject(compName), UIName(), compName);
  auto info = InputUIEventProxy::GetOnEndDragListener(acceptor, UIEventKey(), compName, parm, callback);
  info->AddListener();
  m_EndDragEvents.push_back(std::move(info));
}

void UIBase::AddEventListener(EventKey enumValue, const EventHandle& handle) {
  // Stored with its key, since removal from GlobalEvent needs both the key and the handle.
  m_EventListeners.push_back(EventHandRegisterInfo{enumValue, handle});
  GlobalEvent::AddEvent(enumValue, handle);
}

void UIBase::RemoveAllListener() { RemoveOwnListeners(); }

void UIBase::RemoveOwnListeners() {
  // Each list is moved out first: a handler's removal may not re-enter a list being walked.
  auto events = std::move(m_EventListeners);
  m_EventListeners.clear();
  for (const auto& info : events) info.RemoveListener();
  // A generic lambda, because each list holds a different registration type.
  auto removeAll = [](auto& list) {
    auto taken = std::move(list);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly before handlers
    // can add to it again.
    list.clear();
    for (auto& info : taken)
      if (info) info->RemoveListener();
  };
  removeAll(m_OnClickEvents);
  removeAll(m_LongPressEvents);
  removeAll(m_DragEvents);
  removeAll(m_BeginDragEvents);
  removeAll(m_EndDragEvents);
}

// --- child elements ---

UIBase& UIBase::AddChild(engine::GameObject& obj, std::string_view itemName) {
  // Undoes any scale or offset the object arrived with, so it starts at its parent's origin at
  // normal size.
  obj.transform().SetLocalScale({1, 1, 1});
  obj.transform().SetLocalPosition({0, 0, 0});
  UIBase* item = obj.GetComponent<UIBase>();
  if (!item) {
    // Not left behind as a stray object under the element.
    engine().DestroyImmediate(obj);
    throw std::runtime_error("CreateItem Error : ->" + std::string(itemName) + "<- don't have UIBase Component!");
  }
  // Ids run from 0 in creation order, which keeps the keys of children with the same name apart.
  // If Init throws, the counter has not moved and the child is not listed.
  item->Init(m_childUIIndex);
  ++m_childUIIndex;
  // The child's name is prefixed with this element's key: a "Cell" under an element with key
  // "Shop3" is given "Shop3_Cell".
  item->SetUIName(UIEventKey() + "_" + obj.name());
  m_ChildList.emplace_back(item);
  return *item;
}

UIBase& UIBase::CreateItem(const std::string& itemName, std::string_view prantName, bool /*isActive*/) {
  engine::GameObject& parent = GetGameObject(prantName);
  return AddChild(GameObjectManager::CreateGameObject(itemName, &parent), itemName);
}

UIBase& UIBase::CreateItem(const std::shared_ptr<engine::TemplateAsset>& itemObj, engine::GameObject& parent,
                           bool /*isActive*/) {
  engine::GameObject& obj = GameObjectManager::CreateGameObject(itemObj, &parent);
  // The template's name goes into the error text; without a template the object's own name stands
  // in.
  return AddChild(obj, itemObj ? itemObj->name : obj.name());
}

UIBase& UIBase::GetItemByIndex(std::string_view itemName, int index) {
  int seen = 0;
  for (const auto& child : m_ChildList) {
    UIBase* item = child.get();
    // Counts only live children whose object has this name. With children Cell, Icon, Cell, index
    // 1 of "Cell" is the third child.
    if (item && item->gameObject().name() == itemName && seen++ == index) return *item;
  }
  throw std::runtime_error(UIName() + " GetItem Exception Dont find Item: " + std::string(itemName));
}

// Searches by the full event key, which includes the id, while GetItemByIndex and GetItemIsExist
// compare the plain object name.
UIBase& UIBase::GetItemByKey(std::string_view uiEvenyKey) {
  for (const auto& child : m_ChildList)
    if (UIBase* item = child.get(); item && item->UIEventKey() == uiEvenyKey) return *item;
  throw std::runtime_error(UIName() + " GetItemByKey Exception Dont find Item: " + std::string(uiEvenyKey));
}

bool UIBase::GetItemIsExist(std::string_view itemName) const {
  for (const auto& child : m_ChildList)
    if (UIBase* item = child.get(); item && item->gameObject().name() == itemName) return true;
  return false;
}

// Accepts two forms of path. Without a dot it names a child element from m_ChildList. With dots it
// starts at an object in the name table and walks down the hierarchy: "List.Cell[1].Icon" takes
// List from the table, the second Cell below it, then the first Icon below that Cell.
engine::GameObject& UIBase::GetItem(std::string_view path) {
  auto fail = [&]() -> std::runtime_error {
    return std::runtime_error(UIName() + " GetItem Exception Dont find Item: " + std::string(path));
  };
  if (path.find('.') == std::string_view::npos) {
    PathPart part = ParsePart(path);
    try {
      return GetItemByIndex(part.name, part.index).gameObject();
    } catch (const std::runtime_error&) {
      // The inner error knows only the part's name; this one reports the path as the caller wrote
      // it.
      throw fail();
    }
  }
  std::vector<PathPart> parts;
  size_t start = 0;
  // The loop has no end condition of its own because the piece after the last dot must be added
  // too; it leaves once no further dot is found.
  for (size_t dot = path.find('.');; dot = path.find('.', start)) {
    parts.push_back(
        ParsePart(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  engine::GameObject* current = nullptr;
  try {
    current = &GetGameObject(parts.front().name);
  } catch (const std::runtime_error&) {
    throw fail();
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    // FindDescendant counts this variable down, so it works on a copy of the index.
    int index = parts[i].index;
    // Searches at any depth, so a path may skip levels between two of its names.
    current = FindDescendant(current->transform(), parts[i].name, index);
    if (!current) throw fail();
  }
  return *current;
}

// Listeners go first so no input reaches an element that is shutting down, and OnUIDestroy runs
// while the object can still be used.
void UIBase::ReleaseItem(UIBase& item) {
  item.RemoveAllListener();
  item.OnUIDestroy();
  engine().Destroy(item.gameObject());
}

void UIBase::DestroyItem(UIBase& item, bool /*isActive*/) {
  auto it = std::find(m_ChildList.begin(), m_ChildList.end(), engine::Handle<UIBase>(&item));
  // An element that is not a direct child of this one is left untouched.
  if (it == m_ChildList.end()) return;
  // Removed from the list before its teardown, so code run by OnUIDestroy no longer finds it
  // there.
  m_ChildList.erase(it);
  ReleaseItem(item);
}

void UIBase::CleanItem() {
  // The list is emptied before the first child is released, for the same reason as in DestroyItem;
  // children already destroyed are skipped.
  auto children = std::move(m_ChildList);
  m_ChildList.clear();
  for (const auto& child : children)
    if (UIBase* item = child.get()) ReleaseItem(*item);
  // The next child created gets id 0 again.
  m_childUIIndex = 0;
}

// --- guide canvases ---

UIBase::GuideChangeData* UIBase::FindGuide(const engine::GameObject& go) {
  for (auto& [obj, data] : m_CreateCanvasDict)
    if (obj.get() == &go) return &data;
  return nullptr;
}

void UIBase::SetGuideMode(std::string_view objName, int order) { SetGuideMode(GetGameObject(objName), order); }

// Puts an object on the "Guide" sorting layer at the given order, adding a canvas and a hit tester
// where they are lacking. The flags note which of the two were added here, so that cancelling
// removes those and leaves the object's own components in place.
void UIBase::SetGuideMode(engine::GameObject& go, int order) {
  GuideChangeData data;
  engine::Canvas* canvas = go.GetComponent<engine::Canvas>();
  if (!canvas) {
    canvas = &go.AddComponent<engine::Canvas>();
    data.isCreateCanvas = true;
  }
  if (!go.GetComponent<engine::PointerHitTester>()) {
    go.AddComponent<engine::PointerHitTester>();
    data.isCreateGraphic = true;
  }
  // Must be read before the canvas is changed below, or cancelling would restore the guide values.
  data.OldOverrideSorting = canvas->overrideSorting;
  data.OldSortingOrder = canvas->sortingOrder;
  data.oldSortingLayerName = canvas->sortingLayerName;

  // Sorting is applied to an active canvas; an inactive child is shown for the change only.
  const bool wasInactive = !go.activeSelf();
  if (wasInactive) go.SetActive(true);
  canvas->overrideSorting = true;
  canvas->sortingOrder = order;
  canvas->sortingLayerName = "Guide";
  if (wasInactive) go.SetActive(false);

  // A repeated call changes the sorting but keeps the first record. With order 10 and then 20, the
  // object sorts at 20, and cancelling still returns it to its state before the first call.
  if (FindGuide(go)) {
    engine::LogError("m_CreateCanvasDict " + go.ToString());
    return;
  }
  m_CreateCanvasDict.emplace_back(&go, data);
  m_GuideList.emplace_back(&go);
}

void UIBase::SetItemGuideMode(std::string_view itemName, int order) { SetGuideMode(GetItem(itemName), order); }

void UIBase::SetItemGuideModeByIndex(std::string_view itemName, int index, int order) {
  SetGuideMode(GetItemByIndex(itemName, index).gameObject(), order);
}

void UIBase::SetSelfGuideMode(int order) { SetGuideMode(gameObject(), order); }

void UIBase::CancelGuideModel(engine::GameObject* go) {
  // Reached from ClearGuideModel for objects destroyed while in guide mode; there is nothing left
  // to restore, so it only logs.
  if (!go || !go->IsAlive()) {
    engine::LogError("go is null");
    return;
  }
  const GuideChangeData* data = FindGuide(*go);
  if (!data) {
    engine::LogError("m_CreateCanvasDict.ContainsKey(go) is error");
    return;
  }
  if (data->isCreateGraphic)
    if (auto* hit = go->GetComponent<engine::PointerHitTester>()) go->RemoveComponent(*hit);
  engine::Canvas* canvas = go->GetComponent<engine::Canvas>();
  // A canvas added for the guide is removed whole; one that was there before gets its three
  // sorting values back.
  if (data->isCreateCanvas && canvas) {
    go->RemoveComponent(*canvas);
  } else if (canvas) {
    canvas->overrideSorting = data->OldOverrideSorting;
    canvas->sortingOrder = data->OldSortingOrder;
    canvas->sortingLayerName = data->oldSortingLayerName;
  }
}

void UIBase::ClearGuideModel() {
  // Walks copies, so the loops do not depend on the member lists staying unchanged during the
  // calls.
  for (const auto& go : std::vector(m_GuideList)) CancelGuideModel(go.get());
  for (const auto& child : std::vector(m_ChildList))
    if (UIBase* item = child.get()) item->ClearGuideModel();
  m_GuideList.clear();
  m_CreateCanvasDict.clear();
}

// --- teardown ---

void UIBase::DestroyUI() {
  ClearGuideModel();
  RemoveAllListener();
  CleanItem();
  OnUIDestroy();
}

// Tidies m_objectList by dropping dead and repeated entries and sorting the rest by name. It does
// not rebuild the name table.
void UIBase::ClearObject() {
  std::vector<engine::Handle<engine::GameObject>> kept;
  for (const auto& h : m_objectList) {
    if (!h) continue;
    if (std::find(kept.begin(), kept.end(), h) == kept.end()) kept.push_back(h);
  }
  // A stable sort keeps different objects of the same name in their old order, so
  // CreateObjectTable still picks the same one for that name.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a->name() < b->name(); });
  m_objectList = std::move(kept);
}

// Covers elements destroyed without DestroyUI; after DestroyUI the lists are normally empty and
// this does nothing.
void UIBase::OnDestroy() {
  // Registrations must not outlive the element whose handlers they call.
  RemoveOwnListeners();
}
