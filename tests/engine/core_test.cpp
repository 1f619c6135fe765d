/*
 * Drives a whole engine through its public calls and checks what components can rely on:
 * life-cycle order, deferred and immediate destruction, scenes, transforms, templates, clock,
 * settings, files, assets and logging. Most cases use the fixture's engine, step it with Frames or
 * Seconds, then read the journal, counter or handle that small components left behind. The asset
 * overlay and image cache cases build their own engines over temporary folders, because they need
 * particular roots or several engines at once. The engine owns the objects, so after a destroy the
 * cases ask handles, journals or Find and leave the old references alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/ImageCache.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Journals outlive the test body: the engine still calls OnDestroy at the fixture's shutdown.
using Journal = std::shared_ptr<std::vector<std::string>>;
Journal NewJournal() { return std::make_shared<std::vector<std::string>>(); }

// Records its life-cycle calls into a shared journal.
struct Probe : Component {
  // The id prefixes each entry, so several probes can write to one journal and still be told
  // apart, as in "c:start".
  explicit Probe(Journal j, std::string id = "p") : journal(std::move(j)), id(std::move(id)) {}
  Journal journal;
  std::string id;
  int updates = 0;
  void Note(const char* what) { journal->push_back(id + ":" + what); }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override {
    // Only the first update is noted, so the journal's length does not depend on how many frames
    // run. The count itself goes on rising.
    if (updates++ == 0) Note("update");
  }
  void OnDestroy() override { Note("destroy"); }
};

struct Thrower : Component {
  void OnUpdate() override { throw std::runtime_error("boom"); }
};

// Leaves CloneComponent alone, which is why copying an object with Instantiate drops this
// component.
struct Counter : Component {
  int updates = 0;
  void OnUpdate() override { ++updates; }
};

class CoreTest : public testsupport::EngineFixture {};

TEST_F(CoreTest, LifeCycleOrder) {
  auto jp = NewJournal();
  auto& j = *jp;
  auto& obj = eng().CreateObject("a");
  obj.AddComponent<Probe>(jp);
  EXPECT_EQ(j, (std::vector<std::string>{"p:create", "p:enable"}));  // synchronous inside AddComponent
  // The second frame would expose a repeated start as an extra entry; a repeated update is not
  // noted by Probe.
  Frames(2);
  EXPECT_EQ(j, (std::vector<std::string>{"p:create", "p:enable", "p:start", "p:update"}));
  // Hiding comes before the destroy, so disable must stand right before destroy at the end of the
  // journal.
  obj.SetActive(false);
  eng().Destroy(obj);
  Frames(1);
  EXPECT_EQ(j.back(), "p:destroy");
  EXPECT_EQ(j[j.size() - 2], "p:disable");
}

TEST_F(CoreTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    Journal j;
    explicit Spawner(Journal jj) : j(std::move(jj)) {}
    bool done = false;
    void OnUpdate() override {
      // Without this flag the second frame would spawn another child, and its create and enable
      // entries would break the comparison below.
      if (done) return;
      done = true;
      engine().CreateObject("child").AddComponent<Probe>(j, "c");
    }
  };
  auto jp = NewJournal();
  auto& j = *jp;
  eng().CreateObject("s").AddComponent<Spawner>(jp);
  Frames(2);  // frame 1 spawns; the new component updates neither in frame 1
  EXPECT_EQ(j, (std::vector<std::string>{"c:create", "c:enable", "c:start", "c:update"}));
}

TEST_F(CoreTest, InactiveObjectCreatesItsComponentsWhenFirstShown) {
  auto jp = NewJournal();
  auto& j = *jp;
  auto& obj = eng().CreateObject("hidden");
  // The object is hidden before the component is added, so AddComponent has to hold back create
  // and enable. SetActive(true) then runs both at once, with no frame in between, and start and
  // update follow in the next frame.
  obj.SetActive(false);
  obj.AddComponent<Probe>(jp);
  Frames(1);
  EXPECT_TRUE(j.empty());
  obj.SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"p:create", "p:enable"}));
  Frames(1);
  EXPECT_EQ(j.back(), "p:update");
}

TEST_F(CoreTest, HandlesDieWithTheirTarget) {
  auto& obj = eng().CreateObject("x");
  auto& c = obj.AddComponent<Counter>();
  // The handles are taken while both references are still valid. Once the frame has carried out
  // the destroy, obj and c must not be used again, and only the handles can tell what happened.
  Handle<GameObject> h(obj);
  Handle<Counter> hc(c);
  EXPECT_TRUE(h);
  eng().Destroy(obj);
  EXPECT_TRUE(h) << "Destroy takes effect at the end of the frame";
  Frames(1);
  EXPECT_FALSE(h);
  EXPECT_FALSE(hc);
  // A dead handle tests as false, but following it throws instead of yielding a null pointer.
  EXPECT_THROW(h->name(), DeadHandleError);
  // A new object never revives an old handle.
  auto& again = eng().CreateObject("x");
  EXPECT_FALSE(h);
  EXPECT_TRUE(Handle<GameObject>(again));
}

TEST_F(CoreTest, ParentDestroyKillsChildrenAndDestroyAfterDelay) {
  auto& parent = eng().CreateObject("parent");
  auto& child = eng().CreateObject("child", &parent.transform());
  Handle<GameObject> hc(child);
  // Only the parent is given a destroy, due after 0.5 s. At 0.4 s the child is still there; at 0.4
  // + 0.2 = 0.6 s the delay is over and the child has gone with its parent.
  eng().Destroy(parent, 0.5);
  Seconds(0.4);
  EXPECT_TRUE(hc);
  Seconds(0.2);
  EXPECT_FALSE(hc);
}

TEST_F(CoreTest, KeptObjectsSurviveSceneLoads) {
  eng().RegisterScene("A", [](Engine& e) { e.CreateObject("sceneA"); });
  eng().RegisterScene("B", [](Engine& e) { e.CreateObject("sceneB"); });
  // Loads at once, so sceneA can be found a few lines below without running a frame; LoadScene,
  // used later, waits for the next one.
  eng().LoadSceneImmediate("A");
  auto& kept = eng().CreateObject("kept");
  kept.SetKeptAcrossScenes();
  auto& movedUnder = eng().CreateObject("movedUnder");
  // This object is never marked as kept itself. It survives scene B because it now hangs under an
  // object that is.
  movedUnder.transform().SetParent(&kept.transform());
  Handle<GameObject> a(eng().Find("sceneA"));
  eng().LoadScene("B");
  EXPECT_TRUE(a) << "the load waits for the scene-load step";
  Frames(1);
  EXPECT_FALSE(a);
  EXPECT_NE(eng().Find("kept"), nullptr);
  EXPECT_NE(eng().Find("movedUnder"), nullptr);
  EXPECT_NE(eng().Find("sceneB"), nullptr);
  EXPECT_EQ(eng().activeSceneName(), "B");
}

// A frame lasts 1/60 s here. The 60 frames at scale zero add 1.0 s of unscaled time and nothing to
// game time, and 6 + 60 = 66 frames make 1.1 s, hence the 1100 milliseconds of real time.
TEST_F(CoreTest, TimeScaleZeroStopsGameTimeOnly) {
  Frames(6);
  const double game = eng().clock().time();
  const double real = eng().clock().unscaledTime();
  eng().clock().SetTimeScale(0);
  Frames(60);
  EXPECT_DOUBLE_EQ(eng().clock().time(), game);
  EXPECT_NEAR(eng().clock().unscaledTime(), real + 1.0, 1e-9);
  EXPECT_EQ(eng().clock().RealtimeMilliseconds(), 1100);
}

TEST_F(CoreTest, ThrowingComponentDoesNotStopOthers) {
  // Created before the counter, so its exception comes first in each frame and would cost the
  // counter its update if it ended the update pass.
  eng().CreateObject("t").AddComponent<Thrower>();
  auto& c = eng().CreateObject("c").AddComponent<Counter>();
  Frames(3);
  EXPECT_EQ(c.updates, 3);
  EXPECT_TRUE(Logged("boom"));
}

TEST_F(CoreTest, DestroyingAndAddingInsideUpdateIsSafe) {
  struct Chaos : Component {
    // Handles rather than pointers, so a victim that is already gone can be skipped.
    std::vector<Handle<GameObject>> victims;
    void OnUpdate() override {
      for (auto& v : victims)
        if (v) engine().DestroyImmediate(*v);
      // The loop below still calls engine() on this component, so its memory has to last until
      // OnUpdate returns even though its object is already destroyed.
      engine().DestroyImmediate(gameObject());  // itself, while running
      for (int i = 0; i < 10; ++i) engine().CreateObject("new").AddComponent<Counter>();
    }
  };
  // Created ahead of the victims, so it destroys them while their own updates in the same frame
  // are still to come.
  auto& chaos = eng().CreateObject("chaos").AddComponent<Chaos>();
  std::vector<Counter*> counters;
  for (int i = 0; i < 5; ++i) {
    auto& o = eng().CreateObject("victim");
    counters.push_back(&o.AddComponent<Counter>());
    chaos.victims.emplace_back(o);
  }
  Frames(3);
  EXPECT_EQ(eng().Find("chaos"), nullptr);
  EXPECT_EQ(eng().Find("victim"), nullptr);
  // Ten counters are the new ones alone: the five on the victims are gone, and a second run of
  // Chaos in the later frames would have made it twenty.
  EXPECT_EQ(eng().CountObjectsOfType<Counter>(), 10);
}

TEST_F(CoreTest, TransformWorldAndLocal) {
  auto& root = eng().CreateObject("root");
  root.transform().SetLocalPosition({10, 0, 0});
  root.transform().SetLocalScale({2, 2, 1});
  root.transform().SetLocalRotationZ(90);
  auto& child = eng().CreateObject("child");
  child.transform().SetPosition({10, 4, 0});
  // With true the world position stays and the local one is worked out. From root (10, 0) to (10,
  // 4) is (0, 4); turned back by 90 degrees it is (4, 0), and divided by the scale of 2 it is (2,
  // 0).
  child.transform().SetParent(&root.transform(), true);
  EXPECT_NEAR(child.transform().position().x, 10, 1e-5);
  EXPECT_NEAR(child.transform().position().y, 4, 1e-5);
  EXPECT_NEAR(child.transform().localPosition().x, 2, 1e-5);
  EXPECT_NEAR(child.transform().localPosition().y, 0, 1e-5);
  auto& other = eng().CreateObject("other");
  other.transform().SetLocalPosition({1, 0, 0});
  // Here the local (1, 0) stays and the world position changes: scaled to (2, 0), turned to (0,
  // 2), then moved by the root to (10, 2).
  other.transform().SetParent(&root.transform(), false);  // keep local
  EXPECT_NEAR(other.transform().position().y, 2, 1e-5);
  auto& grand = eng().CreateObject("pic_candy", &child.transform());
  // The path is followed by name, one child level per slash, starting below the root. A step that
  // matches nothing gives null.
  EXPECT_EQ(root.transform().Find("child/pic_candy"), &grand.transform());
  EXPECT_EQ(root.transform().Find("child/none"), nullptr);
  // Child was parented first and held index 0, so this has to push it back.
  other.transform().SetAsFirstSibling();
  EXPECT_EQ(root.transform().GetChild(0), &other.transform());
}

// An object remembers its last lookups by type: every answer must follow the components added and removed
// since, base classes and interfaces included.
TEST_F(CoreTest, GetComponentFollowsComponentsAddedAndRemoved) {
  struct Base : Component {};
  struct Derived : Base {};
  // Not a Component, so a lookup by this type can only succeed through an object that also derives
  // from Component.
  struct Interface {
    virtual ~Interface() = default;
  };
  struct WithInterface : Component, Interface {};
  auto& obj = eng().CreateObject("o");
  // Asking before anything is attached makes "none" a remembered answer, which the components
  // added below have to overturn.
  EXPECT_EQ(obj.GetComponent<Base>(), nullptr);
  EXPECT_EQ(obj.GetComponent<Interface>(), nullptr);
  auto& d = obj.AddComponent<Derived>();
  EXPECT_EQ(obj.GetComponent<Base>(), &d);
  auto& b = obj.AddComponent<Base>();
  auto& w = obj.AddComponent<WithInterface>();
  EXPECT_EQ(obj.GetComponent<Base>(), &d);  // the first one in order
  // Interface is the second base, so its address inside the object differs from that of the
  // component; the cast gives the pointer to compare with.
  EXPECT_EQ(obj.GetComponent<Interface>(), static_cast<Interface*>(&w));
  EXPECT_EQ(obj.GetComponent<Derived>(), &d);
  EXPECT_EQ(obj.GetComponent<Counter>(), nullptr);
  EXPECT_EQ(obj.GetComponent<Thrower>(), nullptr);  // more types than it remembers
  // Takes effect at once: with no frame in between, the first Base in order is now b.
  obj.RemoveComponent(d);
  EXPECT_EQ(obj.GetComponent<Base>(), &b);
  EXPECT_EQ(obj.GetComponent<Derived>(), nullptr);
  obj.RemoveComponent(b);
  EXPECT_EQ(obj.GetComponent<Base>(), nullptr);
  auto& c = obj.AddComponent<Counter>();
  EXPECT_EQ(obj.GetComponent<Counter>(), &c);
  EXPECT_EQ(obj.GetComponent<const WithInterface>(), &w);
  // Destroys the component alone, and later than RemoveComponent does: a frame has to pass, after
  // which obj is still valid and answers null.
  eng().Destroy(w);
  Frames(1);
  EXPECT_EQ(obj.GetComponent<Interface>(), nullptr);
}

TEST_F(CoreTest, RemoveComponentKeepsObject) {
  auto jp = NewJournal();
  auto& j = *jp;
  auto& obj = eng().CreateObject("o");
  auto& p = obj.AddComponent<Probe>(jp);
  // Unlike Destroy, this runs the destroy call before it returns, which the journal shows without
  // a frame.
  obj.RemoveComponent(p);
  EXPECT_EQ(obj.GetComponent<Probe>(), nullptr);
  EXPECT_EQ(j.back(), "p:destroy");
  Frames(1);
  EXPECT_NE(eng().Find("o"), nullptr);
}

TEST_F(CoreTest, TemplatesAreNamedAfterTheirPathAndKeepTheirActiveFlag) {
  eng().assets().RegisterTemplate("UI/ShopWindow/ShopWindow", [](Engine& e, Transform* parent) -> GameObject& {
    // The builder's own name does not last: Instantiate renames the object to the last part of the
    // template path.
    auto& o = e.CreateObject("built", parent);
    o.SetActive(false);
    return o;
  });
  GameObject* a = eng().Instantiate("UI/ShopWindow/ShopWindow");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "ShopWindow");
  EXPECT_FALSE(a->activeSelf());
  // An unregistered path gives null, so callers have to check the result.
  EXPECT_EQ(eng().Instantiate("UI/None/None"), nullptr);
}

TEST_F(CoreTest, LoadHooksRunOnceAfterTheFirstSceneInAChosenOrder) {
  std::vector<std::string> order;
  eng().RegisterScene("MainScene", [&](Engine& e) {
    order.push_back("scene");
    e.CreateObject("main");
  });
  // The name n is captured by value because it changes with each turn of the loop, while order is
  // shared by all hooks.
  for (const char* n : {"a", "b", "c", "d"}) eng().AddLoadHook(n, [&order, n] { order.push_back(n); });
  eng().SetLoadHookOrderSeed(7);
  eng().Boot("MainScene");
  eng().Boot("MainScene");
  // One scene entry and four hooks make five, so the second Boot must have run neither again.
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], "scene");
  std::vector<std::string> hooks(order.begin() + 1, order.end());
  // The seed decides the order among the hooks, so they are sorted and only their presence is
  // compared.
  std::sort(hooks.begin(), hooks.end());
  EXPECT_EQ(hooks, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(CoreTest, SettingsAndAtomicWritesSurviveARestart) {
  eng().settings().SetInt("testAd", 1);
  eng().settings().SetFloat("vol", 0.5f);
  // The quote inside the value has to come back unchanged after being stored and read again.
  eng().settings().SetString("name", "x\"y");
  const auto file = std::filesystem::path(eng().storage().persistentDataPath()) / "f.json";
  ASSERT_TRUE(eng().storage().WriteText(file, "old"));
  ASSERT_TRUE(eng().storage().WriteText(file, "new"));
  // From here on eng() has to be asked again for everything, so that the values come from storage
  // and not from the earlier engine's memory.
  Restart();
  EXPECT_EQ(eng().settings().GetInt("testAd"), 1);
  EXPECT_FLOAT_EQ(eng().settings().GetFloat("vol"), 0.5f);
  EXPECT_EQ(eng().settings().GetString("name"), "x\"y");
  EXPECT_EQ(eng().settings().GetInt("missing", 7), 7);
  EXPECT_EQ(eng().storage().ReadText(file), "new");
  // No temporary files are left behind.
  EXPECT_EQ(eng().storage().List(eng().storage().persistentDataPath(), ".json").size(), 2u);
  // Deleting has to reach storage too, or the old values would be back after the second restart.
  eng().settings().DeleteAll();
  Restart();
  EXPECT_FALSE(eng().settings().HasKey("testAd"));
}

TEST_F(CoreTest, FailedWriteReportsAndKeepsTheOldFile) {
  const auto file = std::filesystem::path(eng().storage().persistentDataPath()) / "g.txt";
  ASSERT_TRUE(eng().storage().WriteText(file, "keep"));
  // The result converts to false on failure and carries a message, so a failed write does not
  // throw.
  auto r = eng().storage().WriteText(std::filesystem::path("/nonexistent-dir/x.txt"), "y");
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.error.empty());
  // Makes the next write fail although the path is good, to show that the earlier content stays
  // whole.
  eng().storage().SetFailWrites(true);
  EXPECT_FALSE(eng().storage().WriteText(file, "lost"));
  EXPECT_EQ(eng().storage().ReadText(file), "keep");
}

TEST_F(CoreTest, WallClockAndLocalDate) {
  // This is noon UTC on 1 January 2026, so an offset of eight hours gives 20:00 on the same day.
  EXPECT_EQ(eng().clock().UtcSeconds(), 1767268800);
  eng().clock().SetTimeZoneOffsetSeconds(8 * 3600);
  auto d = eng().clock().LocalNow();
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.hour, 20);
  eng().clock().AdvanceWallClock(-86400.0 * 365);  // set back a year
  EXPECT_EQ(eng().clock().LocalNow().year, 2025);
  Frames(60);
  // Wall time runs on with the frames: 60 of them add the one second at the end.
  EXPECT_EQ(eng().clock().UtcSeconds(), 1767268800 - 86400 * 365 + 1);
  // Goes from date to seconds and back on a leap day, at the last second before the month changes.
  auto leap = CivilFromUnixSeconds(UnixSecondsFromCivil(2024, 2, 29, 23, 59, 59));
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
  EXPECT_EQ(leap.second, 59);
}

TEST_F(CoreTest, RandomIsSeededAndInRange) {
  Random a(3), b(3);
  for (int i = 0; i < 100; ++i) {
    // The upper bound is exclusive, so this yields 1 to 6. Two generators with the same seed must
    // agree at each draw.
    int x = a.Range(1, 7);
    EXPECT_EQ(x, b.Range(1, 7));
    EXPECT_GE(x, 1);
    EXPECT_LT(x, 7);
  }
  // An empty range returns its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST_F(CoreTest, AssetsResolveInsideTheRootOnly) {
  // Neither a path that climbs out with ".." nor an absolute one resolves, and a missing text
  // gives null instead of throwing.
  EXPECT_FALSE(eng().assets().Resolve("../CMakeLists", AssetKind::Text));
  EXPECT_FALSE(eng().assets().Resolve("/etc/passwd", AssetKind::Text));
  EXPECT_EQ(eng().assets().LoadText("Data/does/not/exist"), nullptr);
}

// The second root is read after the first; a file texture is decoded; a code sprite wins over a file.
TEST(AssetOverlayTest, TheOverlayIsReadAfterTheRootAndFileTexturesAreDecoded) {
  // Declared before the engines, so the folders are destroyed after the engines that read them.
  testsupport::TempDir root, overlay, data;
  const std::filesystem::path src = DefaultAssetRoot() / "LevelScene/Map";
  std::filesystem::create_directories(root.path() / "Art");
  std::filesystem::create_directories(overlay.path() / "Art");
  // The two files called both.png differ in width, so 90 or 110 tells which root was read.
  std::filesystem::copy_file(src / "player_avatar.png", root.path() / "Art/both.png");    // 90 x 110
  std::filesystem::copy_file(src / "point_big_no.png", overlay.path() / "Art/both.png");  // 110 x 110
  std::filesystem::copy_file(src / "point_big_no.png", overlay.path() / "Art/overlay_only.png");
  EngineOptions o;
  o.assetRoot = root.path().string();
  o.assetOverlayRoot = overlay.path().string();
  o.persistentDataPath = data.path().string();
  Engine eng(o);
  auto both = eng.assets().LoadTexture("Art/both");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->width, 90);
  auto only = eng.assets().LoadTexture("Art/overlay_only");
  ASSERT_TRUE(only);
  EXPECT_EQ(only->width, 110);
  EXPECT_TRUE(only->readable);
  // One element per pixel, so the count is width times height.
  EXPECT_EQ(only->pixels.size(), 110u * 110u);
  EXPECT_FALSE(eng.assets().Resolve("../CMakeLists", AssetKind::Text));
  auto code = std::make_shared<Texture>();
  code->Resize(4, 4);
  // Uses the path of an existing file, so the lookup below has two candidates, and the texture
  // pointer shows which one was taken.
  eng.assets().RegisterSprite("Art/overlay_only", Sprite::Create(code, Rect{0, 0, 4, 4}, {0.5f, 0.5f}));
  EXPECT_EQ(eng.assets().LoadSprite("Art/overlay_only")->texture, code);

  // A given asset root comes without the build's overlay.
  EngineOptions plain;
  plain.assetRoot = root.path().string();
  plain.persistentDataPath = data.path().string();
  Engine alone(plain);
  EXPECT_TRUE(alone.assets().overlayRoot().empty());
  EXPECT_EQ(alone.assets().LoadTexture("Art/overlay_only"), nullptr);
}

// Engines that share a cache decode a file once and share its pixels until one writes; a changed file is decoded
// again, and an undecodable one is reported by every engine that loads it.
TEST(ImageCacheTest, EnginesShareDecodedPixelsButNotTheirChanges) {
  testsupport::TempDir root, data;
  const std::filesystem::path src = DefaultAssetRoot() / "LevelScene/Map";
  std::filesystem::create_directories(root.path() / "Art");
  std::filesystem::copy_file(src / "point_big_no.png", root.path() / "Art/a.png");  // 110 x 110
  {
    // A PNG header (110 x 110) with nothing after it.
    std::ifstream in(src / "point_big_no.png", std::ios::binary);
    // The eight signature bytes and the 25 bytes of the IHDR chunk make 33, enough to learn the
    // size of the picture but none of its pixels.
    std::string head(33, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // The temporary stream closes at the end of this statement, so the file is complete before an
    // engine opens it.
    std::ofstream(root.path() / "Art/broken.png", std::ios::binary) << head;
  }
  EngineOptions o;
  o.assetRoot = root.path().string();
  o.persistentDataPath = data.path().string();
  o.memoryStorage = true;
  // The options are passed to several engines, and each gets this same cache through the shared
  // pointer.
  o.imageCache = std::make_shared<ImageCache>();
  auto errors = std::make_shared<int>(0);
  auto load = [](Engine& eng, std::string_view path) { return eng.assets().LoadTexture(path); };

  Engine first(o), second(o);
  auto a1 = load(first, "Art/a"), a2 = load(second, "Art/a");
  ASSERT_TRUE(a1 && a2);
  // Each engine has its own texture object, and only the pixel buffer behind the two is the same.
  EXPECT_NE(a1, a2);
  EXPECT_EQ(a2->pixels.data(), a1->pixels.data());
  EXPECT_TRUE(a2->readable);
  EXPECT_EQ(o.imageCache->size(), 1u);
  const Color before = a1->GetPixel(0, 0);
  // Writing gives a1 a buffer of its own. The second engine keeps the old colour, and so does the
  // cache, as the third engine shows by loading after the write.
  a1->SetPixel(0, 0, Color{0.25f, 0.5f, 0.75f, 1});  // no colour a picture decodes to
  EXPECT_EQ(a1->GetPixel(0, 0), (Color{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(a2->GetPixel(0, 0), before);
  Engine third(o);
  EXPECT_EQ(load(third, "Art/a")->GetPixel(0, 0), before);

  for (Engine* eng : {&first, &second}) {
    // Added before the load, since the error is reported while the texture is being loaded.
    eng->logger().AddThreadedCallback([errors](const std::string& m, const std::string&, LogKind kind) {
      if (kind == LogKind::Error && m.starts_with("texture Art/broken: ")) ++*errors;
    });
    auto broken = load(*eng, "Art/broken");
    // An undecodable picture is not null: it has the size from its header and an empty pixel
    // buffer, so code that reads pixels must check for that.
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->width, 110);
    EXPECT_TRUE(broken->pixels.empty());
  }
  EXPECT_EQ(*errors, 2);

  // Same path, other picture: a cache that went by the path alone would still answer 110 wide.
  std::filesystem::copy_file(src / "player_avatar.png", root.path() / "Art/a.png",
                             std::filesystem::copy_options::overwrite_existing);  // 90 x 110
  Engine fourth(o);
  EXPECT_EQ(load(fourth, "Art/a")->width, 90);
}

TEST_F(CoreTest, LogSwitchSilencesEverything) {
  // A message logged while the switch is off is dropped, not held back, so it does not turn up
  // after the logger is enabled again.
  eng().logger().SetEnabled(false);
  LogError("hidden");
  eng().logger().SetEnabled(true);
  LogError("shown");
  EXPECT_FALSE(Logged("hidden"));
  EXPECT_TRUE(Logged("shown"));
}

// Counter lives in an unnamed namespace, and none of that may show in the name.
TEST_F(CoreTest, TypeNamesAreReadable) { EXPECT_EQ(TypeName<Counter>(), "Counter"); }

}  // namespace

namespace {

struct Tagged : engine::Component {
  int value = 0;
  // Overriding this is what makes a component copyable. Fields are carried over by hand, so a new
  // field has to be added here or copies will start with its default.
  std::unique_ptr<engine::Component> CloneComponent() const override {
    auto c = std::make_unique<Tagged>();
    c->value = value;
    return c;
  }
};

TEST_F(CoreTest, InstantiateCopiesTheSubtreeAndCloneableComponents) {
  auto& orig = eng().CreateObject("orig");
  orig.AddComponent<Tagged>().value = 7;
  orig.AddComponent<Counter>();  // not cloneable: skipped
  auto& kid = eng().CreateObject("kid", &orig.transform());
  kid.transform().SetLocalPosition({1, 2, 0});
  kid.SetActive(false);
  auto& copy = eng().Instantiate(orig);
  EXPECT_EQ(copy.name(), "orig");
  ASSERT_NE(copy.GetComponent<Tagged>(), nullptr);
  EXPECT_EQ(copy.GetComponent<Tagged>()->value, 7);
  EXPECT_EQ(copy.GetComponent<Counter>(), nullptr);
  engine::Transform* k = copy.transform().Find("kid");
  ASSERT_NE(k, nullptr);
  EXPECT_FALSE(k->gameObject().activeSelf());
  EXPECT_EQ(k->localPosition(), (engine::Vec3{1, 2, 0}));

  // A copy placed under its own original copies the original's subtree as it was, once.
  auto& inner = eng().Instantiate(orig, &orig.transform());
  // The original now has kid and the copy. The copy has kid alone; had the new child been included
  // while copying, it would contain itself as well.
  EXPECT_EQ(orig.transform().childCount(), 2);
  EXPECT_EQ(inner.transform().childCount(), 1);
  EXPECT_NE(inner.transform().Find("kid"), nullptr);
}

}  // namespace

namespace {

// Components left waiting for their first frame (hidden or disabled) are started once they wake, however they
// wake, and in the order they wait in, beside a newer one; a waiting one destroyed on the way is never started.
TEST_F(CoreTest, WaitingComponentsStartInOrderOnceTheyWake) {
  auto jp = NewJournal();
  auto& holder = eng().CreateObject("holder");
  holder.SetActive(false);
  auto& hidden = eng().CreateObject("hidden");
  hidden.AddComponent<Probe>(jp, "hidden");
  auto& disabled = eng().CreateObject("disabled").AddComponent<Probe>(jp, "disabled");
  auto& moved = eng().CreateObject("moved");
  moved.AddComponent<Probe>(jp, "moved");
  auto& doomed = eng().CreateObject("doomed");
  doomed.AddComponent<Probe>(jp, "doomed");
  // From here four probes wait for different reasons: a hidden object, a disabled component, a
  // hidden parent, and an object that is hidden and later destroyed.
  hidden.SetActive(false);
  disabled.SetEnabled(false);
  moved.transform().SetParent(&holder.transform());
  doomed.SetActive(false);
  Frames(3);
  eng().Destroy(doomed);
  Frames(3);
  // Filters the shared journal anew on each call, keeping just the start entries in the order they
  // happened.
  auto starts = [&] {
    std::vector<std::string> out;
    for (const std::string& e : *jp)
      if (e.ends_with(":start")) out.push_back(e);
    return out;
  };
  EXPECT_TRUE(starts().empty());

  eng().CreateObject("fresh").AddComponent<Probe>(jp, "fresh");
  // Woken in the reverse of their creation order, yet hidden is expected to start before disabled,
  // because the place in the waiting order counts and not the moment of waking.
  disabled.SetEnabled(true);
  hidden.SetActive(true);
  Frames(1);
  EXPECT_EQ(starts(), (std::vector<std::string>{"hidden:start", "disabled:start", "fresh:start"}));
  Frames(2);
  // Leaving the hidden parent is enough to wake it; nobody calls SetActive on the object itself.
  moved.transform().SetParent(nullptr);
  Frames(1);
  EXPECT_EQ(starts().back(), "moved:start");
  EXPECT_EQ(std::count(jp->begin(), jp->end(), "doomed:start"), 0);
}

TEST_F(CoreTest, ComponentDestroyedBeforeItsFirstFrameIsNeverStarted) {
  auto jp = NewJournal();
  auto& obj = eng().CreateObject("o");
  obj.AddComponent<Probe>(jp);
  obj.SetActive(false);  // keeps it waiting for its first frame
  Frames(1);
  eng().Destroy(obj);
  Frames(3);
  EXPECT_EQ(std::count(jp->begin(), jp->end(), "p:start"), 0);
  // Destroy is still delivered, so a component must not take it as proof that OnStart has run.
  EXPECT_EQ(jp->back(), "p:destroy");
}

}  // namespace

// A pause call that loads a scene at once destroys the caller: its memory must outlive the call.
struct PauseLoader : Component {
  int pauses = 0;
  void OnAppPause(bool) override {
    // Destroys the object this component sits on, so the increment after it writes to a member of
    // an already destroyed component.
    engine().LoadSceneImmediate("Next");
    ++pauses;  // still running after the load
  }
};

TEST_F(CoreTest, SceneLoadedFromAPauseCallFreesNothingStillRunning) {
  eng().RegisterScene("Next", [](Engine& e) { e.CreateObject("next"); });
  Handle<GameObject> obj(eng().CreateObject("loader"));
  for (int i = 0; i < 80; ++i) eng().CreateObject("filler").AddComponent<Counter>();
  obj->AddComponent<PauseLoader>();
  eng().SendAppPause(true);
  // Checked before a frame runs: the load took effect inside the pause call.
  EXPECT_FALSE(obj);
  EXPECT_NE(eng().Find("next"), nullptr);
  Frames(1);
}

TEST_F(CoreTest, AThrowingAsyncLoadCallbackDoesNotLoseTheOtherLoads) {
  int delivered = 0;
  eng().assets().LoadAsync("Config/AudioClips", AssetKind::Text, nullptr,
                           [](std::shared_ptr<Asset>) { throw std::runtime_error("bad callback"); });
  // Counts only a call that brings a real asset, so a total of 1 means the callback ran once with
  // the text loaded, despite the exception before it.
  eng().assets().LoadAsync("Config/AudioClips", AssetKind::Text, nullptr,
                           [&](std::shared_ptr<Asset> a) { delivered += a != nullptr; });
  EXPECT_NO_THROW(Frames(5));
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(Logged("bad callback"));
}
