/*
 * Builds a small ShopWindow with the children Title, BtnBuy and Content and tests the element base
 * class through it: name lookup, setters, child items, guide lifting and event registration.
 * Children go into m_objectList first; Init, or the first GetGameObject, turns that list into the
 * table by name that lookups use. Init also settles the name and id that form the event key, which
 * is the root of item names and click keys. The last tests check that removal clears both the
 * element's own lists and the listeners on the controls.
 */
#include "game/framework/ui/UIBase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/framework/core/GlobalEvent.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace {

// A child element that notes the name it had when its OnInit ran.
class ItemElement : public UIBase {
 public:
  // Holds the name as OnInit saw it, which differs from the final one: CreateItem renames the
  // element afterwards.
  std::string nameAtInit;
  void OnInit() override { nameAtInit = UIName(); }
};

class UIBaseTest : public testsupport::FrameworkFixture {
 protected:
  void SetUp() override {
    StartRelay();
    window = &eng().CreateObject("ShopWindow");
    engine::RectOf(*window);
    ui = &window->AddComponent<UIBase>();
    title = &Child("Title");
    title->AddComponent<engine::Text>();
    button = &Child("BtnBuy").AddComponent<engine::Button>();
    content = &Child("Content");
    // Placed before any Init, because the table records a child's position when it is built.
    engine::RectOf(*title).SetAnchoredPosition({10, 20});
    eng().assets().RegisterTemplate("Item", [](engine::Engine& e, engine::Transform* parent) -> engine::GameObject& {
      auto& obj = e.CreateObject("Item", parent);
      engine::RectOf(obj);
      obj.AddComponent<ItemElement>();
      return obj;
    });
    eng().assets().RegisterTemplate("Plain", [](engine::Engine& e, engine::Transform* parent) -> engine::GameObject& {
      return e.CreateObject("Plain", parent);
    });
  }
  // Only extends the list; the name becomes findable once the table is built, so a child has to be
  // added before Init.
  engine::GameObject& Child(const std::string& name) {
    auto& obj = eng().CreateObject(name, &window->transform());
    engine::RectOf(obj);
    ui->m_objectList.emplace_back(&obj);
    return obj;
  }
  // Returns the message of a thrown exception, or a text that matches no expected message when
  // nothing was thrown, so one comparison covers both outcomes.
  template <class F>
  std::string ErrorOf(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  engine::GameObject* window = nullptr;
  UIBase* ui = nullptr;
  engine::GameObject* title = nullptr;
  engine::GameObject* content = nullptr;
  engine::Button* button = nullptr;
};

TEST_F(UIBaseTest, EventKeyIsNameFollowedById) {
  ui->Init(12);
  EXPECT_EQ(ui->UIEventKey(), "ShopWindow12");
  ui->Init(0);
  EXPECT_EQ(ui->UIEventKey(), "ShopWindow0");
  // A set name changes the key at once and keeps the id 0.
  ui->SetUIName("Item");
  EXPECT_EQ(ui->UIEventKey(), "Item0");
  // Init forgets a set name: the object's name is taken again.
  ui->Init(3);
  EXPECT_EQ(ui->UIEventKey(), "ShopWindow3");
}

TEST_F(UIBaseTest, ObjectTableKeepsTheFirstOfEqualNamesAndSkipsEmptyEntries) {
  auto& second = Child("Title");
  // The list now holds Title, BtnBuy, Content, Title and a null, so the empty entry has index 4.
  ui->m_objectList.emplace_back(nullptr);
  ui->Init(0);
  EXPECT_EQ(CountLogged("CreateObjectTable ContainsKey ->Title<-"), 1);
  EXPECT_TRUE(Logged("ShopWindow m_objectList[4] is Null !"));
  EXPECT_EQ(&ui->GetGameObject("Title"), title);
  EXPECT_NE(&ui->GetGameObject("Title"), &second);
  EXPECT_TRUE(ui->HaveObject("Content"));

  // The home position stays where the table saw the child, wherever it moves later.
  engine::RectOf(*title).SetAnchoredPosition({500, 500});
  EXPECT_EQ(ui->GetGameObjectPostion("Title"), (engine::Vec2{10, 20}));
  EXPECT_EQ(ErrorOf([&] { ui->GetGameObjectPostion("Nope"); }),
            "UIWindowBase GetGameObjectPostion error: ShopWindow dont find ->Nope<-");
}

TEST_F(UIBaseTest, GetGameObjectBuildsTheTableFirstAndNamesWhatIsMissing) {
  EXPECT_FALSE(ui->HaveObject("Title"));  // not built yet
  EXPECT_EQ(&ui->GetGameObject("Content"), content);

  auto& empty = eng().CreateObject("EmptyWindow").AddComponent<UIBase>();
  EXPECT_EQ(ErrorOf([&] { empty.GetGameObject("Title"); }),
            "UIWindowBase GetGameObject error: EmptyWindow dont find ->Title<-");

  // The name stays in the table while its object is gone, which gives a different message from an
  // unknown name.
  eng().DestroyImmediate(*content);
  EXPECT_EQ(ErrorOf([&] { ui->GetGameObject("Content"); }),
            "UIWindowBase GetGameObject error: ShopWindow m_objects[Content] is null !!");
}

TEST_F(UIBaseTest, TypedLookupsCacheAndUseTheirOwnErrorLabels) {
  ui->Init(0);
  // Each case names a child that exists but lacks the wanted component: Title has a Text, BtnBuy a
  // Button.
  struct Case {
    std::function<void()> lookup;
    std::string error;
  };
  const std::vector<Case> cases = {
      {[&] { ui->GetToggle("Title"); }, "ShopWindow GetText ->Title<- is Null !"},
      {[&] { ui->GetTextMesh("Title"); }, "ShopWindow GetText ->Title<- is Null !"},
      {[&] { ui->GetCanvas("Title"); }, "ShopWindow GetSlider ->Title<- is Null !"},
      {[&] { ui->GetImage("Title"); }, "ShopWindow GetImage ->Title<- is Null !"},
      {[&] { ui->GetButton("Title"); }, "ShopWindow GetButton ->Title<- is Null !"},
      {[&] { ui->GetText("BtnBuy"); }, "ShopWindow GetText ->BtnBuy<- is Null !"},
      {[&] { ui->GetUIBase("Title"); }, "ShopWindow GetUIBase ->Title<- is Null !"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.lookup), c.error);

  // A component found once comes from the cache, even after its object is gone.
  engine::Handle<engine::Text> text = ui->GetText("Title");
  ASSERT_TRUE(text);
  eng().DestroyImmediate(*title);
  engine::Handle<engine::Text> cached;
  EXPECT_NO_THROW(cached = ui->GetText("Title"));
  // Equality and truth are separate here: the cached handle still equals the old one, yet tests
  // false because the component is dead.
  EXPECT_TRUE(cached == text);
  EXPECT_FALSE(cached);
}

TEST_F(UIBaseTest, SettersReachTheNamedChildren) {
  ui->Init(0);
  // The C++ literal holds a backslash and an n as two characters; SetText turns the pair into a
  // real line break.
  ui->SetText("Title", "a\\nb");
  EXPECT_EQ(title->GetComponent<engine::Text>()->text(), "a\nb");
  ui->SetTextByLangeage("Title", "stars", {2, 3});
  EXPECT_EQ(title->GetComponent<engine::Text>()->text(), "[2 of 3 stars]");  // a development run
  ui->SetActive("Content", false);
  EXPECT_FALSE(content->activeSelf());
  ui->SetButtonInteractable("BtnBuy", false);
  EXPECT_FALSE(button->interactable());
  ui->SetWidth("Content", 40, 30);
  EXPECT_EQ(engine::RectOf(*content).sizeDelta(), (engine::Vec2{40, 30}));
  ui->SetAnchoredPosition("Content", 7, 8);
  EXPECT_EQ(engine::RectOf(*content).anchoredPosition(), (engine::Vec2{7, 8}));
  ui->SetScale("Content", 2, 2, 1);
  EXPECT_EQ(content->transform().localScale(), (engine::Vec3{2, 2, 1}));
}

TEST_F(UIBaseTest, ChildElementsAreNamedAfterTheWindowAndNumberedFromZero) {
  ui->Init(0);
  std::vector<UIBase*> items;
  // The first argument is the template, the second the child that becomes the parent; ids run 0,
  // 1, 2.
  for (int i = 0; i < 3; ++i) items.push_back(&ui->CreateItem("Item", "Content"));
  UIBase& third = *items[2];
  // Window key ShopWindow0, an underscore and the template name Item; the event key then adds the
  // id 2.
  EXPECT_EQ(third.UIName(), "ShopWindow0_Item");
  EXPECT_EQ(third.UIID(), 2);
  EXPECT_EQ(third.UIEventKey(), "ShopWindow0_Item2");
  EXPECT_EQ(static_cast<ItemElement&>(third).nameAtInit, "Item");
  EXPECT_EQ(&third.transform().parent()->gameObject(), content);

  EXPECT_EQ(&ui->GetItemByIndex("Item", 1), items[1]);
  EXPECT_EQ(&ui->GetItemByKey("ShopWindow0_Item0"), items[0]);
  // The bracket holds the index, and the form with a parent name in front reaches the same set of
  // items.
  EXPECT_EQ(&ui->GetItem("Item[2]"), &third.gameObject());
  EXPECT_EQ(&ui->GetItem("Content.Item[1]"), &items[1]->gameObject());
  EXPECT_TRUE(ui->GetItemIsExist("Item"));
  EXPECT_EQ(ErrorOf([&] { ui->GetItemByIndex("Item", 3); }), "ShopWindow GetItem Exception Dont find Item: Item");
  EXPECT_EQ(ErrorOf([&] { ui->GetItemByKey("Item9"); }), "ShopWindow GetItemByKey Exception Dont find Item: Item9");

  ui->DestroyItem(*items[0]);
  EXPECT_EQ(ui->m_ChildList.size(), 2u);
  ui->CleanItem();
  EXPECT_TRUE(ui->m_ChildList.empty());
  EXPECT_FALSE(ui->GetItemIsExist("Item"));
  // CleanItem has emptied the list, so numbering begins at 0 again.
  EXPECT_EQ(ui->CreateItem("Item", "Content").UIID(), 0);

  // A template without an element: an error, and nothing is left under the parent.
  const int before = content->transform().childCount();
  EXPECT_EQ(ErrorOf([&] { ui->CreateItem("Plain", "Content"); }),
            "CreateItem Error : ->Plain<- don't have UIBase Component!");
  EXPECT_EQ(content->transform().childCount(), before);
}

TEST_F(UIBaseTest, SecondGuideLiftKeepsTheFirstSavedState) {
  ui->Init(0);
  auto& canvas = title->AddComponent<engine::Canvas>();
  canvas.sortingOrder = 3;
  // The first lift saves order 3 and layer Default. The second raises the order to 20 but must not
  // save again, or cancelling would restore 10 instead of 3.
  ui->SetGuideMode("Title", 10);
  ui->SetGuideMode(*title, 20);
  EXPECT_TRUE(Logged("m_CreateCanvasDict " + title->ToString()));
  EXPECT_TRUE(canvas.overrideSorting);
  EXPECT_EQ(canvas.sortingOrder, 20);
  EXPECT_EQ(canvas.sortingLayerName, "Guide");
  ASSERT_NE(title->GetComponent<engine::PointerHitTester>(), nullptr);

  ui->CancelGuideModel(title);
  EXPECT_FALSE(canvas.overrideSorting);
  EXPECT_EQ(canvas.sortingOrder, 3);
  EXPECT_EQ(canvas.sortingLayerName, "Default");
  EXPECT_EQ(title->GetComponent<engine::PointerHitTester>(), nullptr);

  // A lift that had to add the canvas removes it again; an inactive child stays inactive.
  content->SetActive(false);
  ui->SetGuideMode("Content", 5);
  EXPECT_FALSE(content->activeSelf());
  ASSERT_NE(content->GetComponent<engine::Canvas>(), nullptr);
  ui->ClearGuideModel();
  EXPECT_EQ(content->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_TRUE(ui->m_GuideList.empty());
  // Content is no longer lifted after the clear, so this call is only logged, as is the null
  // below.
  ui->CancelGuideModel(content);
  EXPECT_TRUE(Logged("m_CreateCanvasDict.ContainsKey(go) is error"));
  ui->CancelGuideModel(nullptr);
  EXPECT_TRUE(Logged("go is null"));
}

// The handlers are members so that they can be registered as an object and method pair, the form
// that removal also takes.
class ClickElement : public UIBase {
 public:
  std::vector<std::string> clicks;
  int gold = 0;
  void OnBuy(InputUIOnClickEvent& e) { clicks.push_back(e.EventKey()); }
  void OnGold(const ObjectArray&) { ++gold; }
};

TEST_F(UIBaseTest, RemoveAllListenerEmptiesEveryListAndSilencesTheElement) {
  auto& obj = eng().CreateObject("ShopWindow");
  auto& el = obj.AddComponent<ClickElement>();
  auto& btn = eng().CreateObject("BtnBuy", &obj.transform());
  engine::RectOf(btn);
  engine::Button& b = btn.AddComponent<engine::Button>();
  auto& icon = eng().CreateObject("Icon", &obj.transform());
  engine::RectOf(icon);
  icon.AddComponent<LongPressAcceptor>();
  icon.AddComponent<DragAcceptor>();
  el.m_objectList = {&btn, &icon};
  el.Init(0);

  el.AddOnClickListener("BtnBuy", {el, &ClickElement::OnBuy});
  el.AddLongPressListener("Icon", [](InputUILongPressEvent&) {});
  el.AddOnDragListener("Icon", [](InputUIOnDragEvent&) {});
  el.AddBeginDragListener("Icon", [](InputUIOnBeginDragEvent&) {});
  el.AddEndDragListener("Icon", [](InputUIOnEndDragEvent&) {});
  el.AddEventListener(GameEventEnum::GoldChange, {el, &ClickElement::OnGold});
  b.Press();
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  // The key joins window key, child name, parameter and event type with dots; no parameter was
  // given, hence the two dots in a row.
  EXPECT_EQ(el.clicks, std::vector<std::string>{"ShopWindow0.BtnBuy..Click"});
  EXPECT_EQ(el.gold, 1);
  EXPECT_FALSE(UIBase::GetRegister(el.m_OnClickEvents, "ShopWindow0.BtnBuy..Click"));
  // The parameter is part of what identifies a registration, so x finds nothing although the
  // handler and child match.
  EXPECT_EQ(ErrorOf([&] {
              el.RemoveOnClickListener("BtnBuy", {el, &ClickElement::OnBuy}, "x");
            }),
            "GetClickRegisterInfo Exception not find RegisterInfo by BtnBuy parm x");

  el.RemoveAllListener();
  EXPECT_TRUE(el.m_EventListeners.empty());
  EXPECT_TRUE(el.m_OnClickEvents.empty());
  EXPECT_TRUE(el.m_LongPressEvents.empty());
  EXPECT_TRUE(el.m_DragEvents.empty());
  EXPECT_TRUE(el.m_BeginDragEvents.empty());
  EXPECT_TRUE(el.m_EndDragEvents.empty());
  b.Press();
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_EQ(el.clicks.size(), 1u);
  EXPECT_EQ(el.gold, 1);
  // The controls outlive the registrations, so their own listener lists are checked as well as the
  // element's.
  EXPECT_EQ(b.onClick.ListenerCount(), 0u);
  EXPECT_EQ(icon.GetComponent<LongPressAcceptor>()->OnLongPress.ListenerCount(), 0u);
  EXPECT_EQ(icon.GetComponent<DragAcceptor>()->onDrag.ListenerCount(), 0u);
}

TEST_F(UIBaseTest, RemoveOnClickListenerTakesOneRegistration) {
  ui->Init(0);
  int clicks = 0;
  // Kept in a variable so that both registrations and the removal pass the same handler; only the
  // parameter tells them apart.
  InputEventHandle<InputUIOnClickEvent> onClick = [&](InputUIOnClickEvent&) { ++clicks; };
  ui->AddOnClickListener("BtnBuy", onClick, "1");
  ui->AddOnClickListener("BtnBuy", onClick, "2");
  ui->RemoveOnClickListener("BtnBuy", onClick, "1");
  ASSERT_EQ(ui->m_OnClickEvents.size(), 1u);
  EXPECT_EQ(ui->m_OnClickEvents.front()->eventKey, "ShopWindow0.BtnBuy.2.Click");
  button->Press();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIBaseTest, DestroyedElementLeavesNoRegistrationBehind) {
  ui->Init(0);
  int clicks = 0;
  ui->AddOnClickListener("BtnBuy", [&](InputUIOnClickEvent&) { ++clicks; });
  auto& other = eng().CreateObject("Other");
  auto& otherButton = other.AddComponent<engine::Button>();
  // otherButton belongs to neither the window nor its object list, so it survives the window and
  // can show a leftover listener.
  ui->AddOnClickListenerByCreate(otherButton, "BtnBuy", [&](InputUIOnClickEvent&) { ++clicks; });
  eng().DestroyImmediate(*window);
  EXPECT_EQ(otherButton.onClick.ListenerCount(), 0u);
  // Dispatches by key without a button, so a handler still held by the proxy would raise the
  // count.
  InputUIEventProxy::DispatchOnClickEvent("ShopWindow0", "BtnBuy", "");
  EXPECT_EQ(clicks, 0);
}

}  // namespace
