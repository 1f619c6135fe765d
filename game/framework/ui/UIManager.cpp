/*
 * Opens, closes, shows, hides and destroys windows, and finds the UI root whose helper components
 * do the layering, stacking and animating. Windows are kept in two sets, open and hidden. Opening
 * reuses a hidden window or creates one, moves it to the open set, records it on the stack, places
 * it in its layer and starts the enter animation. Closing runs the other way and ends in
 * FinishClose, which parks the window as hidden for the next opening. The root and helper handles
 * are fetched again through Init when an accessor finds one empty, so callers need not call Init
 * first.
 */
#include "game/framework/ui/UIManager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Sequence.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/framework/ui/UIAnimManager.h"
#include "game/framework/ui/UILayerManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/framework/ui/UISystemEvent.h"
#include "game/meta/TreasureChestWindow.h"

namespace {

using WindowList = std::vector<engine::Handle<UIWindowBase>>;

// Window name -> windows, names in the order they first came in.
class WindowSet {
 public:
  // Drops dead handles before returning, so callers may dereference the entries straight away, but
  // the list can still be empty. The pointer leads into lists_ and is invalid once a new name is
  // added or the set is cleared.
  WindowList* Find(std::string_view name) {
    for (auto& [n, list] : lists_)
      if (n == name) {
        Prune(list);
        return &list;
      }
    return nullptr;
  }
  WindowList& Get(const std::string& name) {
    if (WindowList* list = Find(name)) return *list;
    return lists_.emplace_back(name, WindowList{}).second;
  }
  bool Contains(const UIWindowBase& w) {
    WindowList* list = Find(w.gameObject().name());
    // The cast only serves to build a handle for the comparison; the window is not changed.
    return list && std::find(list->begin(), list->end(), engine::Handle<UIWindowBase>(const_cast<UIWindowBase*>(&w))) !=
                       list->end();
  }
  bool Remove(const UIWindowBase& w) {
    WindowList* list = Find(w.gameObject().name());
    if (!list) return false;
    auto it = std::find(list->begin(), list->end(), engine::Handle<UIWindowBase>(const_cast<UIWindowBase*>(&w)));
    if (it == list->end()) return false;
    list->erase(it);
    return true;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& entry : lists_) out.push_back(entry.first);
    return out;
  }
  // Every live window, name by name.
  std::vector<UIWindowBase*> All() {
    // The result is a separate list, so a loop over it is not disturbed when a window is added to
    // or removed from the set.
    std::vector<UIWindowBase*> out;
    for (auto& [n, list] : lists_)
      for (const auto& h : list)
        if (UIWindowBase* w = h.get()) out.push_back(w);
    return out;
  }
  void Clear() { lists_.clear(); }

 private:
  static void Prune(WindowList& list) {
    std::erase_if(list, [](const engine::Handle<UIWindowBase>& h) { return !h; });
  }
  std::vector<std::pair<std::string, WindowList>> lists_;
};

// The handles test empty once their object is gone, which is how the accessors notice a lost root.
// isInit alone proves nothing; Init also checks that the root is alive.
struct UIManagerState {
  engine::Handle<engine::GameObject> s_UIManagerGo;
  engine::Handle<UILayerManager> s_UILayerManager;
  engine::Handle<UIAnimManager> s_UIAnimManager;
  engine::Handle<UIStackManager> s_UIStackManager;
  engine::Handle<engine::EventSystem> s_EventSystem;
  WindowSet s_UIs;
  WindowSet s_hideUIs;
  bool isInit = false;
};

UIManagerState& State() { return EngineLocal<UIManagerState>(); }

// Runs Init again when the helper kept in `field` is gone; throws when the root has none.
template <class T>
T& Helper(engine::Handle<T>& field, const char* what) {
  // field refers to a handle inside State(), so Init refills the very handle tested here. isInit
  // has to be cleared first, because Init returns early while it is set and the root lives, and a
  // single missing helper would then never be looked up again.
  if (!field) {
    State().isInit = false;
    UIManager::Init();
  }
  if (!field) throw std::runtime_error(std::string("UIManager: the UI root has no ") + what);
  return *field;
}

// Both sets are keyed by the object's name, not by UIName, which can be set separately. Renaming
// the object while its window is in a set makes Remove and Contains search under the wrong name.
std::string WindowName(const UIWindowBase& w) { return w.gameObject().name(); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The first group of the first match of uiKey, "(\S+)\d+", in key; empty when nothing matches. The greedy
// group ends before the last digit of the first run of non-space characters that has a digit after its start.
std::string MatchUIKey(std::string_view key) {
  // For "Shop12" the scan from the end meets the 2 first and returns "Shop1". A run needs at least
  // one character before the digit, so "7" alone gives no match and the search moves on to the
  // next run.
  size_t start = 0;
  while (start < key.size()) {
    if (IsSpace(key[start])) {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < key.size() && !IsSpace(key[end])) ++end;
    for (size_t p = end; p-- > start + 1;)
      if (IsDigit(key[p])) return std::string(key.substr(start, p - start));
    start = end;
  }
  return {};
}

}  // namespace

// --- the root ---

void UIManager::Init() {
  UIManagerState& s = State();
  if (s.isInit && s.s_UIManagerGo) return;
  // A root that already exists is reused, so that calling Init again does not create a second one.
  engine::GameObject* root = engine::Current().FindAny("UIManager");
  if (!root) root = &GameObjectManager::CreateGameObject("UI/UIManager", nullptr);
  s.s_UIManagerGo = root;
  // The leading :: is needed because UIManager has member functions with the same names as these
  // types, and they would hide the types here.
  s.s_UILayerManager = root->GetComponent<::UILayerManager>();
  s.s_UIAnimManager = root->GetComponent<::UIAnimManager>();
  s.s_UIStackManager = root->GetComponent<::UIStackManager>();
  s.s_EventSystem = root->GetComponentInChildren<engine::EventSystem>(true);
  root->SetKeptAcrossScenes();
  s.isInit = true;
}

void UIManager::InitAsync() {
  if (engine::GameObject* existing = engine::Current().FindAny("UIManager")) {
    SetUIManager(*existing);
    return;
  }
  ResourceManager::LoadAsync("UIManager", [](const LoadState& state, const std::shared_ptr<engine::Asset>& asset) {
    // Calls made before loading is complete are ignored, so the root is created only from the
    // finished asset.
    if (!state.isDone) return;
    auto prefab = std::dynamic_pointer_cast<engine::TemplateAsset>(asset);
    // The cast gives null both for a missing asset and for one that is not a template.
    if (!prefab) {
      engine::LogError("UIManager InitAsync: no UI root asset \"UIManager\"");
      return;
    }
    SetUIManager(GameObjectManager::CreateGameObject(prefab));
  });
}

void UIManager::SetUIManager(engine::GameObject& instance) {
  // The stack manager and event system are not taken here. While their handles are empty, the
  // accessors for them run Init, which looks them up.
  UIManagerState& s = State();
  s.s_UIManagerGo = &instance;
  s.s_UILayerManager = instance.GetComponent<::UILayerManager>();
  s.s_UIAnimManager = instance.GetComponent<::UIAnimManager>();
  instance.SetKeptAcrossScenes();
}

engine::GameObject* UIManager::UIManagerGo() { return &Helper(State().s_UIManagerGo, "object"); }
::UILayerManager& UIManager::UILayerManager() { return Helper(State().s_UILayerManager, "UILayerManager"); }
::UIAnimManager& UIManager::UIAnimManager() { return Helper(State().s_UIAnimManager, "UIAnimManager"); }
::UIStackManager& UIManager::UIStackManager() { return Helper(State().s_UIStackManager, "UIStackManager"); }

engine::EventSystem* UIManager::EventSystem() {
  // Unlike the accessors built on Helper, this one returns null instead of throwing when the root
  // has no event system.
  if (!State().s_EventSystem) {
    State().isInit = false;
    Init();
  }
  return State().s_EventSystem.get();
}

// --- the two sets ---

void UIManager::AddUI(UIWindowBase& UI) {
  // Adding does not take the window out of the hidden set or check for duplicates. Callers remove
  // it from there first, or it would count as both open and hidden.
  State().s_UIs.Get(WindowName(UI)).emplace_back(&UI);
  UI.Show();
}

void UIManager::RemoveUI(UIWindowBase* UI) {
  if (!UI) throw std::runtime_error("UIManager: RemoveUI error l_UI is null: !");
  // Both failures throw, and they differ only in the text: no open window under that name, or
  // others of that name but not this one.
  WindowList* list = State().s_UIs.Find(WindowName(*UI));
  if (!list || list->empty())
    throw std::runtime_error("UIManager: RemoveUI error dont find UI name: ->" + UI->UIName() + "<-  " +
                             UI->ToString());
  if (!State().s_UIs.Remove(*UI))
    throw std::runtime_error("UIManager: RemoveUI error dont find UI: ->" + UI->UIName() + "<-  " + UI->ToString());
}

void UIManager::AddHideUI(UIWindowBase& UI) {
  State().s_hideUIs.Get(WindowName(UI)).emplace_back(&UI);
  UI.Hide();
}

void UIManager::RemoveHideUI(UIWindowBase* UI) {
  if (!UI) throw std::runtime_error("UIManager: RemoveUI error l_UI is null: !");
  if (!State().s_hideUIs.Remove(*UI))
    throw std::runtime_error("UIManager: RemoveUI error dont find: " + UI->UIName() + "  " + UI->ToString());
}

// --- opening ---

UIWindowBase& UIManager::CreateUIWindow(const std::string& UIName) {
  // For "Shop" the template path is "UI/Shop/Shop".
  engine::GameObject& obj = GameObjectManager::CreateGameObject("UI/" + UIName + "/" + UIName, UIManagerGo());
  UIWindowBase* window = obj.GetComponent<UIWindowBase>();
  if (!window) {
    // Destroyed before the throw so that no object without a window component stays behind under
    // the root.
    engine::Current().DestroyImmediate(obj);
    throw std::runtime_error("UIManager: CreateUIWindow " + UIName + " has no UIWindowBase component");
  }
  UISystemEvent::Dispatch(window, UIEvent::OnInit, {});
  window->windowStatus = UIWindowBase::WindowStatus::Create;
  try {
    window->Init(GetUIID(UIName));
  } catch (const std::exception& e) {
    // A failing Init is only logged; the window is still parked as hidden and placed in its layer,
    // and the caller gets it as usual.
    engine::LogError(std::string("OnInit Exception: ") + e.what());
  }
  // A new window starts in the hidden set, just like a reused one, which lets OpenUIWindow treat
  // both alike.
  AddHideUI(*window);
  UILayerManager().SetLayer(*window);
  return *window;
}

UIWindowBase* UIManager::OpenUIWindow(const std::string& UIName, UICallBack callback, ObjectArray objs) {
  ::UIStackManager& stacks = UIStackManager();
  // Returns null when the top Normal window already has this name, so a repeated request does not
  // stack a second copy. Windows further down, or in other layers, do not stop the opening.
  if (UIWindowBase* top = stacks.GetLastUI(UIType::Normal); top && top->UIName() == UIName) return nullptr;

  UIWindowBase* window = GetHideUI(UIName);
  if (!window) window = &CreateUIWindow(UIName);
  RemoveHideUI(window);
  AddUI(*window);

  if (window->m_UIType != UIType::GameUI)
    if (UIWindowBase* below = stacks.GetLastUI(window->m_UIType)) UIAnimManager().StartPauseAnim(*below, {}, {});
  stacks.OnUIOpen(*window);
  // Placed again on every opening, because a reused window must come back above its siblings and
  // under the camera of its own key.
  UILayerManager().SetLayer(*window);
  window->windowStatus = UIWindowBase::WindowStatus::OpenAnim;
  try {
    UISystemEvent::Dispatch(window, UIEvent::OnOpen, {});
    window->OnOpen();
  } catch (const std::exception& e) {
    // The opening goes on after a failing OnOpen: the enter animation still starts and the window
    // is still returned.
    engine::LogError(UIName + " OnOpen Exception: " + e.what());
  }
  UIAnimManager().StartEnterAnim(*window, std::move(callback), std::move(objs));
  return window;
}

void UIManager::OpenUIAsync(const std::string& UIName, UICallBack callback, ObjectArray objs) {
  // The loaded asset itself is not used; the load is only awaited, and OpenUIWindow then creates
  // the window by its path. callback and objs are captured by value because the load may finish
  // after this function has returned.
  ResourceManager::LoadAsync(UIName, [UIName, callback = std::move(callback), objs = std::move(objs)](
                                         const LoadState& state, const std::shared_ptr<engine::Asset>&) {
    if (state.isDone) OpenUIWindow(UIName, callback, objs);
  });
}

void UIManager::OpenTreasureChest(int type) {
  OpenUIAsync<TreasureChestWindow>([type](UIWindowBase& window, const ObjectArray&) {
    // The cast guards the call: a window of another class is left alone.
    if (auto* chest = dynamic_cast<TreasureChestWindow*>(&window)) chest->InitTreasureChest(type, false);
  });
}

// --- closing ---

void UIManager::FinishClose(UIWindowBase& UI, const ObjectArray& objs, bool restoreBelow) {
  UI.windowStatus = UIWindowBase::WindowStatus::Close;
  try {
    UISystemEvent::Dispatch(&UI, UIEvent::OnClose, objs);
    UI.OnClose();
  } catch (const std::exception& e) {
    engine::LogError(UI.UIName() + " OnClose Exception: " + e.what());
  }
  // The stack must drop this window before GetLastUI is asked below, so that the answer is the
  // window underneath.
  UIStackManager().OnUIClose(UI);
  AddHideUI(UI);
  if (!restoreBelow || UI.m_UIType == UIType::GameUI) return;
  UIWindowBase* top = UIStackManager().GetLastUI(UI.m_UIType);
  // Only a window that was paused gets its enter animation again; one with another status, such as
  // Hide, stays as it is.
  if (top && top->windowStatus == UIWindowBase::WindowStatus::Pause) UIAnimManager().StartEnterAnim(*top, {}, {});
}

void UIManager::CloseUIWindow(UIWindowBase& UI, bool isPlayAnim, UICallBack callback, ObjectArray objs) {
  // Throws before anything changes if the window is not open. From here until FinishClose the
  // window is in neither set, so a lookup by name does not find it and a second close during the
  // exit animation throws.
  RemoveUI(&UI);
  // Registrations do not outlive a closing, so a window that is reused has to add its listeners on
  // each opening, not just once at creation.
  UI.RemoveAllListener();
  if (!isPlayAnim) {
    FinishClose(UI, objs, false);
    return;
  }
  UI.windowStatus = UIWindowBase::WindowStatus::CloseAnim;
  // FinishClose is handed over as the last step, so the window is hidden and the one below
  // restored only after the exit animation.
  UIAnimManager().StartExitAnim(UI, std::move(callback), std::move(objs),
                                [](UIWindowBase& w, const ObjectArray& o) { FinishClose(w, o, true); });
}

void UIManager::CloseUIWindow(const std::string& UIname, bool isPlayAnim, UICallBack callback, ObjectArray objs) {
  UIWindowBase* window = GetUI(UIname);
  if (!window) {
    engine::LogMessage("CloseUIWindow Error UI ->" + UIname + "<-  not Exist!");
    return;
  }
  CloseUIWindow(*window, isPlayAnim, std::move(callback), std::move(objs));
}

void UIManager::CloseAllUI(bool isPlayerAnim) {
  WindowSet& open = State().s_UIs;
  for (const std::string& name : open.Names()) {
    WindowList* list = open.Find(name);
    if (!list) continue;
    // Works on a copy because each close erases from the stored list. Contains is asked again for
    // each window, as closing one may already have closed another.
    const WindowList windows = *list;
    for (const auto& h : windows)
      if (UIWindowBase* w = h.get(); w && open.Contains(*w)) CloseUIWindow(*w, isPlayerAnim, {}, {});
  }
}

void UIManager::CloseLastUI(UIType uiType) { UIStackManager().CloseLastUIWindow(uiType); }

// --- queries ---

UIWindowBase* UIManager::GetUI(std::string_view UIname) {
  WindowList* list = State().s_UIs.Find(UIname);
  // The last entry is the window added most recently, so with several of one name the newest is
  // chosen. GetHideUI picks the same way.
  return list && !list->empty() ? list->back().get() : nullptr;
}

UIWindowBase* UIManager::GetHideUI(std::string_view UIname) {
  WindowList* list = State().s_hideUIs.Find(UIname);
  return list && !list->empty() ? list->back().get() : nullptr;
}

bool UIManager::GetIsExits(const UIWindowBase& UI) { return State().s_UIs.Contains(UI); }
bool UIManager::GetIsExitsHide(const UIWindowBase& UI) { return State().s_hideUIs.Contains(UI); }

int UIManager::GetNormalUICount() {
  const auto& stack = UIStackManager().m_normalStack;
  // Empty handles are skipped, so destroyed windows still on the stack are not counted.
  return static_cast<int>(
      std::count_if(stack.begin(), stack.end(), [](const auto& h) { return static_cast<bool>(h); }));
}

bool UIManager::IsHasUIShowing() {
  for (UIWindowBase* w : State().s_UIs.All())
    if (w->isActiveAndEnabled()) return true;
  return false;
}

int UIManager::GetUIID(std::string_view UIname) {
  WindowList* list = State().s_UIs.Find(UIname);
  if (!list) return 0;
  // Starts at the number of open windows of that name and goes up until it is free. With windows 0
  // and 2 open it starts at 2, finds it taken and gives 3; the unused 1 is not given out. Hidden
  // windows are not looked at.
  int id = static_cast<int>(list->size());
  // After every increase the scan starts again from the first window.
  for (bool taken = true; taken;) {
    taken = false;
    for (const auto& h : *list) {
      if (h->UIID() == id) {
        ++id;
        taken = true;
        break;
      }
    }
  }
  return id;
}

// --- cameras ---

engine::Camera* UIManager::GetCamera(std::string_view CameraKey) {
  // An empty key means the first camera and an unknown key throws, so null is returned only when
  // the entry has no live camera.
  return UILayerManager().GetUICameraDataByKey(CameraKey).m_camera.get();
}

std::vector<std::string> UIManager::GetCameraNames() {
  std::vector<std::string> out;
  for (const auto& data : UILayerManager().UICameraList) out.push_back(data.m_key);
  return out;
}

void UIManager::ChangeUICamera(UIWindowBase& ui, std::string_view cameraKey) {
  // ui.cameraKey is not changed, so the move is temporary: ResetUICamera or the next opening takes
  // the window back to its own camera.
  UILayerManager().SetLayer(ui, cameraKey);
}

void UIManager::ResetUICamera(UIWindowBase& ui) { UILayerManager().SetLayer(ui, ui.cameraKey); }

void UIManager::SetEventSystemEnable(bool enable) {
  if (engine::EventSystem* es = EventSystem())
    es->SetEnabled(enable);
  else
    engine::LogError("EventSystem.current is null !");
}

// --- explicit show and hide ---

UIWindowBase* UIManager::ShowUI(std::string_view UIname) { return ShowUI(GetUI(UIname)); }

// The window stays in the set it is in; ShowUI and HideUI change only its status and visibility,
// so a window hidden this way still counts as open. The status is set before the event goes out,
// so handlers already see the new one. If a handler throws, the remaining steps are skipped and
// the window is still returned.
UIWindowBase* UIManager::ShowUI(UIWindowBase* ui) {
  if (!ui) return nullptr;
  try {
    ui->windowStatus = UIWindowBase::WindowStatus::Open;
    UISystemEvent::Dispatch(ui, UIEvent::OnShow, {});
    ui->Show();
    ui->OnShow();
  } catch (const std::exception& e) {
    engine::LogError(ui->UIName() + " OnShow Exception: " + e.what());
  }
  return ui;
}

UIWindowBase* UIManager::HideUI(std::string_view UIname) { return HideUI(GetUI(UIname)); }

UIWindowBase* UIManager::HideUI(UIWindowBase* ui) {
  if (!ui) return nullptr;
  try {
    ui->windowStatus = UIWindowBase::WindowStatus::Hide;
    UISystemEvent::Dispatch(ui, UIEvent::OnHide, {});
    ui->Hide();
    ui->OnHide();
  } catch (const std::exception& e) {
    engine::LogError(ui->UIName() + " OnHide Exception: " + e.what());
  }
  return ui;
}

void UIManager::ShowOtherUI(std::string_view UIName) {
  // Compares UIName, so every open window with that name is left out, not just the newest.
  for (UIWindowBase* w : State().s_UIs.All())
    if (w->UIName() != UIName) ShowUI(w);
}

void UIManager::HideOtherUI(std::string_view UIName) {
  for (UIWindowBase* w : State().s_UIs.All())
    if (w->UIName() != UIName) HideUI(w);
}

// --- destruction ---

void UIManager::DestroyWindowObject(UIWindowBase& UI) {
  // Takes no window out of the sets; that is up to the callers. Exceptions end here so that one
  // failing window does not stop the loops that destroy them all.
  try {
    // An animation still on the runner must not finish into a destroyed window.
    engine::StopTaggedSequences(UI.AnimSequenceTag());
    UISystemEvent::Dispatch(&UI, UIEvent::OnDestroy, {});
    UI.DestroyUI();
    engine::Current().Destroy(UI.gameObject());
  } catch (const std::exception& e) {
    engine::LogError(std::string("OnDestroy :") + e.what());
  }
}

void UIManager::DestroyUI(UIWindowBase& UI) {
  engine::LogMessage("UIManager DestroyUI " + UI.gameObject().name());
  UIManagerState& s = State();
  // A window is expected in one set at most, so the open set is tried only when the hidden one did
  // not have it. Being in neither, as during an exit animation, is no error and the window is
  // still destroyed.
  if (!s.s_hideUIs.Remove(UI)) s.s_UIs.Remove(UI);
  DestroyWindowObject(UI);
}

void UIManager::DestroyAllActiveUI() {
  // Loops over a snapshot and empties the set afterwards, names included.
  for (UIWindowBase* w : State().s_UIs.All()) DestroyWindowObject(*w);
  State().s_UIs.Clear();
}

void UIManager::DestroyAllHideUI() {
  for (UIWindowBase* w : State().s_hideUIs.All()) DestroyWindowObject(*w);
  State().s_hideUIs.Clear();
}

void UIManager::DestroyAllUI() {
  DestroyAllActiveUI();
  DestroyAllHideUI();
}

// --- input event keys ---

UIWindowBase& UIManager::GetUIWindowByEventKey(std::string_view eventKey) {
  const std::string key(eventKey);
  const std::string name = MatchUIKey(key);
  // The pattern strips one digit only; a window numbered 10 or more is found by stripping further digits.
  std::string candidate = name;
  // For "Shop12" the candidates are "Shop1" and then "Shop". The full key is compared each time,
  // so window 2 of "Shop1" and window 12 of "Shop" both fit this key and the longer name wins. The
  // loop ends at the first candidate without a trailing digit, so a name that itself ends in
  // digits is still tried.
  while (!candidate.empty()) {
    if (WindowList* list = State().s_UIs.Find(candidate))
      for (const auto& h : *list)
        if (h->UIEventKey() == key) return *h;
    if (!IsDigit(candidate.back())) break;
    candidate.pop_back();
  }
  throw std::runtime_error("UIManager: GetUIWindowByEventKey error dont find UI name: ->" + key + "<-  " + name);
}

UIBase& UIManager::GetUIBaseByEventKey(std::string_view eventKey) {
  // For "Shop0_Item1_Cell2.btn" the part from the dot on is dropped and the rest splits into
  // "Shop0", "Item1" and "Cell2". The first piece alone must identify the window, so window names
  // must not contain an underscore.
  const std::string_view head = eventKey.substr(0, eventKey.find('.'));
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t cut = head.find('_', start);
    pieces.push_back(head.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  std::string key(pieces.front());
  engine::LogMessage("uiEventKey " + key);
  UIBase* element = &GetUIWindowByEventKey(key);
  // The key grows with each level, since a child is looked up by its full key: first "Shop0_Item1"
  // in the window, then "Shop0_Item1_Cell2" in that item. A key without underscores returns the
  // window itself.
  for (size_t i = 1; i < pieces.size(); ++i) {
    key += "_";
    key += pieces[i];
    engine::LogMessage("uiEventKey " + key);
    element = &element->GetItemByKey(key);
  }
  return *element;
}
