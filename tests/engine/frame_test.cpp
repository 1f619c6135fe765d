// The frame's bookkeeping: which components get per-frame calls, the kept active-in-hierarchy flag, siblings
// destroyed together, templates' created calls, the game's identity, and engines on several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/Sequence.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class FrameTest : public testsupport::EngineFixture {};

// Per-frame calls, counted.
struct Calls {
  // The braces in the case table below fill these in the order fixed, update, late.
  int fixed = 0, update = 0, late = 0;
};

struct UpdateOnly : Component {
  explicit UpdateOnly(Calls* c) : calls(c) {}
  // Points outside the component, so the counts can still be read after it is destroyed. The Calls
  // object must outlive the last update.
  Calls* calls;
  void OnUpdate() override { ++calls->update; }
};
// Overrides nothing itself: the calls come from its base.
struct InheritsUpdate : UpdateOnly {
  using UpdateOnly::UpdateOnly;
};
struct LateOnly : Component {
  explicit LateOnly(Calls* c) : calls(c) {}
  Calls* calls;
  void OnLateUpdate() override { ++calls->late; }
};
struct FixedOnly : Component {
  explicit FixedOnly(Calls* c) : calls(c) {}
  Calls* calls;
  void OnFixedUpdate() override { ++calls->fixed; }
};
// An override the engine cannot name.
class PrivateUpdate : public Component {
 public:
  explicit PrivateUpdate(Calls* c) : calls(c) {}

 private:
  Calls* calls;
  // Private here, yet reachable through the public virtual in Component, because access is checked
  // on the type used for the call. Code that names this member of the class would not compile.
  void OnUpdate() override { ++calls->update; }
};
struct CloneableUpdate : UpdateOnly {
  using UpdateOnly::UpdateOnly;
  // Hands on the same pointer, so the original and its copy add to one count.
  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<CloneableUpdate>(calls); }
};

TEST_F(FrameTest, EachPerFrameCallReachesTheComponentsThatOverrideIt) {
  struct Case {
    const char* name;
    std::function<void(GameObject&, Calls*)> add;
    Calls expected;  // over three frames
  };
  const Case cases[] = {
      {"update", [](GameObject& o, Calls* c) { o.AddComponent<UpdateOnly>(c); }, {0, 3, 0}},
      {"inherited update", [](GameObject& o, Calls* c) { o.AddComponent<InheritsUpdate>(c); }, {0, 3, 0}},
      {"private update", [](GameObject& o, Calls* c) { o.AddComponent<PrivateUpdate>(c); }, {0, 3, 0}},
      {"late", [](GameObject& o, Calls* c) { o.AddComponent<LateOnly>(c); }, {0, 0, 3}},
      {"fixed", [](GameObject& o, Calls* c) { o.AddComponent<FixedOnly>(c); }, {3, 0, 0}},
      {"copied with its object",
       [this](GameObject& o, Calls* c) {
         auto& original = eng().CreateObject("original");
         original.AddComponent<CloneableUpdate>(c);
         // Hidden so that the copy alone counts, giving 3 and not 6. The copy takes over the
         // inactive flag and therefore has to be switched on.
         original.SetActive(false);
         eng().Instantiate(original, &o.transform()).SetActive(true);
       },
       {0, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls calls;
    auto& obj = eng().CreateObject(c.name);
    c.add(obj, &calls);
    Frames(3);
    EXPECT_EQ(calls.fixed, c.expected.fixed);
    EXPECT_EQ(calls.update, c.expected.update);
    EXPECT_EQ(calls.late, c.expected.late);
    // Hidden, then destroyed: no more calls, and the lists drop it.
    obj.SetActive(false);
    // A frame passes while the object is only hidden, then two more around its destruction. The
    // sum staying at 3 shows that neither state lets a call through.
    Frames(1);
    eng().Destroy(obj);
    Frames(2);
    EXPECT_EQ(calls.update + calls.late + calls.fixed, 3);
  }
}

TEST_F(FrameTest, ManyComponentsDestroyedLeaveTheOthersCalledInCreationOrder) {
  std::vector<int> order;
  struct Noter : Component {
    Noter(std::vector<int>* o, int i) : order(o), id(i) {}
    std::vector<int>* order;
    int id;
    void OnUpdate() override { order->push_back(id); }
  };
  std::vector<GameObject*> objs;
  for (int i = 0; i < 200; ++i) {
    objs.push_back(&eng().CreateObject("n"));
    objs.back()->AddComponent<Noter>(&order, i);
  }
  Frames(1);
  // Keeps each fifth object, so 40 of the 200 stay and 160 go, scattered through the whole list.
  for (int i = 0; i < 200; ++i)
    if (i % 5 != 0) eng().Destroy(*objs[static_cast<size_t>(i)]);
  Frames(1);  // the destroys take effect at this frame's end; the lists are compacted then
  // The doomed components may still have noted their ids during the frame that ended them, so the
  // list starts afresh for the frame that counts.
  order.clear();
  Frames(1);
  std::vector<int> expected;
  for (int i = 0; i < 200; i += 5) expected.push_back(i);
  EXPECT_EQ(order, expected);
}

// activeInHierarchy as the engine defines it: this object and every parent active.
bool WalkedActive(const GameObject& o) {
  // Works the answer out from the parents each time, as a yardstick for the flag the engine keeps.
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  // A destroyed object counts as inactive even when its own flag and those of its parents are set.
  return o.IsAlive();
}

TEST_F(FrameTest, TheKeptActiveFlagAgreesWithTheParentsAfterAnyChange) {
  std::vector<GameObject*> objs;
  for (int i = 0; i < 24; ++i) objs.push_back(&eng().CreateObject("o" + std::to_string(i)));
  // The fixed seed repeats the same run of changes, so a failing step can be reached again.
  std::mt19937 rng(7);
  auto pick = [&] { return objs[std::uniform_int_distribution<size_t>(0, objs.size() - 1)(rng)]; };
  for (int step = 0; step < 2000; ++step) {
    GameObject* o = pick();
    // Two of the four values toggle the flag, one moves the object under another, and the last one
    // detaches it.
    switch (rng() % 4) {
      case 0:
      case 1:
        o->SetActive(!o->activeSelf());
        break;
      case 2: {
        GameObject* p = pick();
        // A parent that lies below o is skipped, since that would close the hierarchy into a loop
        // and the walk up to the root would never end.
        if (!p->transform().IsChildOf(o->transform())) o->transform().SetParent(&p->transform(), rng() % 2 == 0);
        break;
      }
      default:
        o->transform().SetParent(nullptr);
    }
    // All objects are compared after each step, because one change can reach a whole subtree. The
    // assert stops at the first mismatch and names the object and step.
    for (GameObject* x : objs) ASSERT_EQ(x->activeInHierarchy(), WalkedActive(*x)) << x->name() << " at " << step;
  }
  // A copy of a subtree starts from the copied flags.
  GameObject& copy = eng().Instantiate(*objs[0]);
  // The copied objects are not in objs, so the subtree is walked with a stack of its own.
  std::vector<const Transform*> walk{&copy.transform()};
  while (!walk.empty()) {
    const Transform* t = walk.back();
    walk.pop_back();
    EXPECT_EQ(t->gameObject().activeInHierarchy(), WalkedActive(t->gameObject()));
    for (const Transform* c : t->children()) walk.push_back(c);
  }
}

TEST_F(FrameTest, SiblingsDestroyedTogetherLeaveTheSurvivorsInOrder) {
  auto& parent = eng().CreateObject("parent");
  std::vector<GameObject*> kids;
  for (int i = 0; i < 6; ++i) kids.push_back(&eng().CreateObject(std::to_string(i), &parent.transform()));
  // A child's last call moves a sibling that is destroyed too, and adds a new child.
  struct Mover : Component {
    GameObject* sibling = nullptr;
    void OnDestroy() override {
      // Takes kid 4 out of the parent's child list while that list is losing several children. Kid
      // 4 stays due for destruction, as the final live count confirms.
      sibling->transform().SetParent(nullptr);
      // The root above this object is the parent, which is how the new child ends up behind the
      // survivors. This relies on the object still being attached during its last call.
      engine().CreateObject("late", &gameObject().transform().root()->gameObject().transform());
    }
  };
  kids[1]->AddComponent<Mover>().sibling = kids[4];
  for (int i : {1, 3, 4}) eng().Destroy(*kids[static_cast<size_t>(i)]);
  Frames(1);
  auto names = [&] {
    std::vector<std::string> out;
    for (Transform* t : parent.transform().children()) out.push_back(t->gameObject().name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"0", "2", "5", "late"}));
  eng().DestroyChildren(parent);
  // The children leave the list at once, before any frame. The frame after it brings the live
  // count down to the parent alone.
  EXPECT_EQ(parent.transform().childCount(), 0);
  Frames(1);
  EXPECT_EQ(eng().LiveObjectCount(), 1u);
}

// --- templates: created calls after the builder ---

using Journal = std::shared_ptr<std::vector<std::string>>;

struct Reads : Component {
  Reads(Journal j, std::string id) : journal(std::move(j)), id(std::move(id)) {}
  Journal journal;
  std::string id;
  int field = 0;  // set by the builder after AddComponent
  // Writes down the field as it is at this moment, so 0 means that create ran before the field was
  // set.
  void OnCreate() override { journal->push_back(id + ":create " + std::to_string(field)); }
  void OnEnable() override { journal->push_back(id + ":enable"); }
};

TEST_F(FrameTest, TemplateComponentsAreCreatedOnceTheBuilderHasSetThemUp) {
  auto j = std::make_shared<std::vector<std::string>>();
  eng().assets().RegisterTemplate("UI/Inner/Inner", [j](Engine& e, Transform* parent) -> GameObject& {
    auto& o = e.CreateObject("inner", parent);
    o.AddComponent<Reads>(j, "inner").field = 3;
    j->push_back("inner built");
    return o;
  });
  eng().assets().RegisterTemplate("UI/Outer/Outer", [j](Engine& e, Transform* parent) -> GameObject& {
    auto& o = e.CreateObject("outer", parent);
    auto& a = o.AddComponent<Reads>(j, "a");
    // A template inside a template: its create calls wait for the outer builder too, so both
    // "built" entries come before the first create.
    e.Instantiate("UI/Inner/Inner", &o.transform());
    auto& hidden = e.CreateObject("hidden", &o.transform());
    hidden.AddComponent<Reads>(j, "hidden").field = 4;
    // Hidden when the builder returns, so this one is left out of the first round and is created
    // when it is first shown, with its field long set.
    hidden.SetActive(false);
    a.field = 1;
    auto& b = e.CreateObject("b", &o.transform()).AddComponent<Reads>(j, "b");
    b.field = 2;
    j->push_back("outer built");
    return o;
  });
  GameObject* outer = eng().Instantiate("UI/Outer/Outer");
  ASSERT_NE(outer, nullptr);
  // Once the outer builder is done, each component gets create and enable together, in the order
  // they were added and not template by template.
  EXPECT_EQ(*j, (std::vector<std::string>{"inner built", "outer built", "a:create 1", "a:enable", "inner:create 3",
                                          "inner:enable", "b:create 2", "b:enable"}));
  j->clear();
  outer->transform().Find("hidden")->gameObject().SetActive(true);
  EXPECT_EQ(*j, (std::vector<std::string>{"hidden:create 4", "hidden:enable"}));

  // The same from a loaded template asset (how the game's pool makes its objects), named as the asset.
  j->clear();
  auto asset = std::dynamic_pointer_cast<TemplateAsset>(eng().assets().Load("UI/Inner/Inner", AssetKind::Template));
  ASSERT_TRUE(asset);
  GameObject& inner = eng().Instantiate(*asset, &outer->transform());
  EXPECT_EQ(inner.name(), "Inner");
  EXPECT_EQ(inner.transform().parent(), &outer->transform());
  EXPECT_EQ(*j, (std::vector<std::string>{"inner built", "inner:create 3", "inner:enable"}));

  // Made in code: created inside AddComponent, before the field is set.
  j->clear();
  eng().CreateObject("code").AddComponent<Reads>(j, "code").field = 9;
  EXPECT_EQ(*j, (std::vector<std::string>{"code:create 0", "code:enable"}));
}

TEST_F(FrameTest, AThrowingBuilderStillCreatesWhatItMadeAndLaterTemplatesCreateAsUsual) {
  auto j = std::make_shared<std::vector<std::string>>();
  eng().assets().RegisterTemplate("UI/Bad/Bad", [j](Engine& e, Transform*) -> GameObject& {
    e.CreateObject("half").AddComponent<Reads>(j, "half").field = 5;
    throw std::runtime_error("broken template");
  });
  // The exception reaches the caller, but the half-built object is neither lost nor left without
  // its create call, and its field is already 5.
  EXPECT_THROW(eng().Instantiate("UI/Bad/Bad"), std::runtime_error);
  EXPECT_EQ(*j, (std::vector<std::string>{"half:create 5", "half:enable"}));
  j->clear();
  // Created inside AddComponent again, which shows that the holding back ended with the failed
  // builder.
  eng().CreateObject("code").AddComponent<Reads>(j, "code");
  EXPECT_EQ(*j, (std::vector<std::string>{"code:create 0", "code:enable"}));
}

// --- the game's identity ---

TEST(EngineIdentityTest, TheEngineCarriesNoGamesIdentityOfItsOwn) {
  testsupport::TempDir dir;
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv. After that, old only tells
  // whether the variable was set at all.
  const std::string saved = old ? old : "";
  // Points the default data location at the temporary folder, so the paths checked below are known
  // and the user's own data folder is left alone.
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  {
    EngineOptions o;
    o.dataFolderName = "puzzle";
    o.cacheFolderName = "tmp";
    Engine eng(o);
    EXPECT_EQ(eng.storage().persistentDataPath(), (dir.path() / "puzzle").string());
    EXPECT_EQ(eng.storage().temporaryCachePath(), (dir.path() / "puzzle" / "tmp").string());
    EXPECT_EQ(eng.app().productName, "");
    EXPECT_FALSE(eng.System<SortingLayers>().Exists("Guide"));
    // No manager list unless the game names one.
    eng.RegisterScene("S", [](Engine&) {});
    eng.Boot("S");
    // The scene builds nothing, so any object counted here would have been made by Boot itself.
    EXPECT_EQ(eng.LiveObjectCount(), 0u);
  }
  {
    EngineOptions o;
    o.persistentDataPath = (dir.path() / "given").string();
    o.productName = "Puzzle";
    // Listed from back to front: each name ranks above the one before it, and both rank above
    // Default.
    o.sortingLayers = {"Over", "Top"};
    Engine eng(o);
    EXPECT_EQ(eng.app().productName, "Puzzle");
    auto& layers = eng.System<SortingLayers>();
    EXPECT_GT(layers.Value("Top"), layers.Value("Over"));
    EXPECT_GT(layers.Value("Over"), layers.Value("Default"));
  }
  // Unset and empty are different states for later code, so a variable that did not exist is
  // removed and not set to an empty string.
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// --- engines on threads ---

struct Board : Component {
  int frames = 0, wrongEngine = 0, resumes = 0;
  void OnUpdate() override {
    ++frames;
    // The current engine belongs to the thread, so it must be the one that owns this component,
    // even with another engine running beside it.
    if (&Current() != &engine()) ++wrongEngine;
  }
};

Sequence Tick(Board& b) {
  // Has no end of its own: it gives way at each co_await and is resumed once a frame. The board is
  // held by reference and must stay alive as long as this runs.
  for (;;) {
    co_await NextFrame{};
    ++b.resumes;
    StopTaggedSequences("none");  // reaches the thread's own engine
  }
}

TEST(EngineThreadsTest, TwoEnginesRunSideBySideEachCurrentOnItsThread) {
  testsupport::TempDir dir;
  auto options = [&](const std::string& name) {
    EngineOptions o;
    o.persistentDataPath = (dir.path() / name).string();
    o.manualWallClock = true;
    return o;
  };
  // Exists on the main thread for the whole run, and is expected to be current there again after
  // both workers have come and gone.
  Engine mainEngine(options("main"));
  struct Result {
    bool currentWasOwn = false;
    int frames = 0, wrongEngine = 0, resumes = 0, pieces = 0;
  };
  // One slot for each thread, read only after both joins, so no lock is needed.
  Result results[2];
  auto run = [&](int i) {
    Engine eng(options(std::to_string(i)));
    Result& r = results[i];
    r.currentWasOwn = &Current() == &eng;
    auto& board = eng.CreateObject("board").AddComponent<Board>();
    StartSequence(board, Tick(board));
    for (int f = 0; f < 300; ++f) {
      eng.CreateObject("piece", &board.transform());
      // On odd frames the oldest piece goes, and the step below carries that out before the next
      // turn. So 300 pieces are made, 150 are destroyed and 150 remain.
      if (f % 2 == 1) eng.Destroy(board.transform().GetChild(0)->gameObject());
      eng.Step();
    }
    // Copied out here because the board dies with the engine at the end of this function.
    r.frames = board.frames;
    r.wrongEngine = board.wrongEngine;
    r.resumes = board.resumes;
    r.pieces = board.transform().childCount();
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  EXPECT_EQ(&Current(), &mainEngine);
  for (const Result& r : results) {
    EXPECT_TRUE(r.currentWasOwn);
    EXPECT_EQ(r.frames, 300);
    EXPECT_EQ(r.wrongEngine, 0);
    EXPECT_EQ(r.resumes, 300);
    EXPECT_EQ(r.pieces, 150);
  }
}

}  // namespace
