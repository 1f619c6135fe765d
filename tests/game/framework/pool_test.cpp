/*
 * Exercises the pool for engine objects: a fetch reuses a parked instance or builds one from a
 * template, a return parks it, and cleaning destroys what is parked. Parked instances are grouped
 * by the last part of the template path, so "CandyObj" is the name to ask for after fetching by
 * the full path. A test component records the pool's hook calls, which shows their order. Delayed
 * and asynchronous work moves on when a test steps the engine. Resource loading and the
 * single-instance rule of ResManage are covered at the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResManage.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/framework/core/Timer.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace {

class Piece : public PoolObject {
 public:
  // The list is borrowed, not owned, and has to outlive the component. A null pointer turns
  // recording off.
  explicit Piece(std::vector<std::string>* h) : hooks(h) {}
  std::vector<std::string>* hooks;
  void OnCreate() override { Note("create"); }
  void OnFetch() override { Note("fetch"); }
  void OnRecycle() override { Note("recycle"); }
  void OnObjectDestroy() override { Note("destroy"); }

 private:
  void Note(const char* h) {
    if (hooks) hooks->push_back(h);
  }
};

class StaysActive : public PoolObject {
 public:
  // SetActive is a data member here, not a call. False tells the pool to leave the object active
  // when parking it.
  StaysActive() { SetActive = false; }
};

class PoolTest : public testsupport::FrameworkFixture {
 protected:
  void SetUp() override {
    StartRelay();
    auto& assets = eng().assets();
    // The builder names the object "built", so the name "CandyObj" seen in the tests must come
    // from the pool.
    assets.RegisterTemplate(
        "GameScene/GameObj/CandyObj", [this](engine::Engine & e, engine::Transform * parent) -> auto& {
          auto& obj = e.CreateObject("built", parent);
          obj.AddComponent<Piece>(&hooks);
          return obj;
        });
    assets.RegisterTemplate(
        "FX/Glow", [](engine::Engine & e, engine::Transform * parent) -> auto& {
          auto& obj = e.CreateObject("built", parent);
          obj.AddComponent<StaysActive>();
          return obj;
        });
    // Has no PoolObject component on purpose, to reach the error path of a fetch.
    assets.RegisterTemplate(
        "UI/Plain",
        [](engine::Engine & e, engine::Transform * parent) -> auto& { return e.CreateObject("built", parent); });
    eng().RegisterScene("Next", [](engine::Engine&) {});
  }
  std::vector<std::string> hooks;
  static constexpr const char* kCandy = "GameScene/GameObj/CandyObj";
};

TEST_F(PoolTest, FetchCreatesNamedInstancesAndReturnedOnesComeBackFirstInFirstOut) {
  PoolObject& a = GameObjectManager::GetPoolObject(kCandy);
  PoolObject& b = GameObjectManager::GetPoolObject(kCandy);
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.gameObject().name(), "CandyObj");
  EXPECT_EQ(b.gameObject().name(), "CandyObj");
  // A new instance gets create followed by fetch; a reused one gets fetch alone, as checked at the
  // end.
  EXPECT_EQ(hooks, (std::vector<std::string>{"create", "fetch", "create", "fetch"}));
  // Returned in the order b, a and fetched again in the same order: the pool works as a queue,
  // where a stack would hand out a first.
  GameObjectManager::DestroyPoolObject(b);
  GameObjectManager::DestroyPoolObject(a);
  EXPECT_FALSE(b.gameObject().activeSelf());
  EXPECT_EQ(b.transform().parent(), &GameObjectManager::PoolParent());
  EXPECT_EQ(GameObjectManager::ParkedCount("CandyObj"), 2);
  hooks.clear();
  EXPECT_EQ(&GameObjectManager::GetPoolObject(kCandy), &b);
  EXPECT_EQ(&GameObjectManager::GetPoolObject(kCandy), &a);
  EXPECT_TRUE(a.gameObject().activeSelf());
  // A fetch without a parent also takes the object out from under the pool's parent.
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_EQ(hooks, (std::vector<std::string>{"fetch", "fetch"}));
}

TEST_F(PoolTest, ADoubleReturnRaisesAndKeepsOneEntry) {
  PoolObject& a = GameObjectManager::GetPoolObject(kCandy);
  GameObjectManager::DestroyPoolObject(a);
  try {
    GameObjectManager::DestroyPoolObject(a);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "DestroyPoolObject:-> Repeat Destroy GameObject !CandyObj (Piece)");
  }
  // The refused return must not leave a second entry, or two later fetches would hand out the same
  // object.
  EXPECT_EQ(GameObjectManager::ParkedCount("CandyObj"), 1);
}

TEST_F(PoolTest, AnObjectThatMustStayActiveIsParkedFarAwayAndComesBackThere) {
  PoolObject& g = GameObjectManager::GetPoolObject("FX/Glow");
  // Moves the object to a known place first, so the far position checked below can only come from
  // parking.
  g.transform().SetPosition({1, 2, 0});
  GameObjectManager::DestroyPoolObject(g);
  EXPECT_TRUE(g.gameObject().activeSelf());
  EXPECT_EQ(g.transform().position(), GameObjectManager::s_OutOfRange);
  PoolObject& again = GameObjectManager::GetPoolObject("FX/Glow");
  EXPECT_EQ(&again, &g);
  EXPECT_TRUE(again.gameObject().activeInHierarchy());
  // The pool does not restore a position, so whoever fetches such an object has to place it.
  EXPECT_EQ(again.transform().position(), GameObjectManager::s_OutOfRange);
}

TEST_F(PoolTest, FetchUnderAParentKeepsTheWorldPosition) {
  auto& board = eng().CreateObject("board");
  board.transform().SetPosition({10, 0, 0});
  PoolObject& a = GameObjectManager::GetPoolObject(kCandy, &board);
  EXPECT_EQ(a.transform().parent(), &board.transform());
  EXPECT_EQ(a.transform().position(), engine::Vec3(0, 0, 0));
  // World position is kept, so the local one makes up for the parent: 0 - 10 = -10.
  EXPECT_EQ(a.transform().localPosition(), engine::Vec3(-10, 0, 0));
}

TEST_F(PoolTest, DelayedReturnsActOnlyOnTheUseTheyWereMadeFor) {
  PoolObject& a = GameObjectManager::GetPoolObject(kCandy);
  GameObjectManager::DestroyPoolObject(a, 0.5f);
  // One step equal to the delay is enough, so the return is due when the time is reached and not
  // only once it is passed.
  Step(0.5);
  EXPECT_EQ(GameObjectManager::ParkedCount("CandyObj"), 1);

  // Destroyed before the delay ends: nothing happens.
  PoolObject& b = GameObjectManager::GetPoolObject(kCandy);
  PoolObject& c = GameObjectManager::GetPoolObject(kCandy);
  GameObjectManager::DestroyPoolObject(c, 0.5f);
  // The reference c is dead from here on and is not used again.
  eng().DestroyImmediate(c.gameObject());
  // Returned and fetched again before the delay ends: the late return does not park the new use.
  GameObjectManager::DestroyPoolObject(b, 0.5f);
  GameObjectManager::DestroyPoolObject(b);
  PoolObject& reused = GameObjectManager::GetPoolObject(kCandy);
  // Guards the setup: the late return is a threat to the new use only if the same instance came
  // back.
  ASSERT_EQ(&reused, &b);
  // Leaves the log empty, so that a late return that raised or logged something would be noticed
  // below.
  ClearLogs();
  Step(0.5);
  EXPECT_TRUE(b.gameObject().activeSelf());
  EXPECT_EQ(GameObjectManager::ParkedCount("CandyObj"), 0);
  EXPECT_TRUE(logs().empty());
}

TEST_F(PoolTest, TemplatesThatAreMissingOrNotPooledRaiseTheirTexts) {
  const size_t before = eng().LiveObjectCount();
  try {
    GameObjectManager::GetPoolObject("UI/Plain");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "CreatPoolObject error : ->UI/Plain<- not is PoolObject !");
  }
  // The plain template has no pooled component, and the failed fetch must not leave an instance of
  // it behind in the scene.
  EXPECT_EQ(eng().LiveObjectCount(), before);
  // The inner catch compares the text and throws on, so the outer macro can check the type and
  // also fails if nothing was thrown.
  EXPECT_THROW(
      {
        try {
          GameObjectManager::GetPoolObject("No/Such");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "CreatPoolObject error dont find : ->No/Such<-");
          throw;
        }
      },
      std::runtime_error);
  try {
    GameObjectManager::CreateGameObject("No/Such");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "CreateGameObject error dont find :No/Such");
  }
  EXPECT_THROW(GameObjectManager::CreateGameObject(std::shared_ptr<engine::TemplateAsset>()), std::runtime_error);
  // An empty name gives false and a log entry, not an exception.
  EXPECT_FALSE(GameObjectManager::IsExist_New(""));
  EXPECT_TRUE(Logged("IsExist_New error : objectName is null!"));
}

TEST_F(PoolTest, ParkedObjectsSurviveSceneChangesAndCleaningDestroysThem) {
  // Adds an instance to the pool without handing it to the caller.
  GameObjectManager::PutPoolObject(kCandy);
  EXPECT_TRUE(GameObjectManager::IsExist_New("CandyObj"));
  eng().LoadSceneImmediate("Next");
  EXPECT_TRUE(GameObjectManager::IsExist_New("CandyObj"));
  hooks.clear();
  GameObjectManager::CleanPool_New();
  // The destroy hook has run by the time cleaning returns, before the engine takes another step.
  EXPECT_EQ(hooks, (std::vector<std::string>{"destroy"}));
  EXPECT_FALSE(GameObjectManager::IsExist_New("CandyObj"));
  // The object itself is looked for after a step, which gives the engine time to remove it.
  Step(0.1);
  EXPECT_EQ(eng().FindAny("CandyObj"), nullptr);
}

TEST_F(PoolTest, AsyncCreationCallsBackOnceWhenDone) {
  int calls = 0;
  GameObjectManager::CreatePoolObjectAsync(kCandy, [&](PoolObject& o) {
    ++calls;
    EXPECT_EQ(o.gameObject().name(), "CandyObj");
  });
  // Steps on after the creation can have finished, so a callback that repeats would raise the
  // count above 1.
  for (int i = 0; i < 4; ++i) Step(0.1);
  EXPECT_EQ(calls, 1);
  GameObjectManager::CreatePoolObjectAsync("UI/Plain", [&](PoolObject&) { ++calls; });
  for (int i = 0; i < 4; ++i) Step(0.1);
  EXPECT_EQ(calls, 1);
  // The failure comes up after the request has returned, so it is logged and the callback is left
  // out.
  EXPECT_TRUE(Logged("CreatePoolObjectAsync Exception: CreatPoolObject error : ->UI/Plain<- not is PoolObject !"));
}

TEST_F(PoolTest, ResourceManagerLoadsByPathAndReportsAsyncProgress) {
  EXPECT_THROW(
      {
        try {
          ResourceManager::ReadTextFile("Data/NoSuchText");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "ReadTextFile not find Data/NoSuchText");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_FALSE(ResourceManager::ReadTextFile("Data/GameData/Audio").empty());
  EXPECT_NE(ResourceManager::Load<engine::TextAsset>("Data/GameData/Audio"), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<engine::TemplateAsset>(ResourceManager::Load("UI/Plain")), nullptr);
  // A missing asset gives null here, while ReadTextFile throws for a missing text.
  EXPECT_EQ(ResourceManager::Load("No/Such"), nullptr);

  std::vector<LoadState> states;
  std::shared_ptr<engine::Asset> got;
  ResourceManager::LoadAsync("UI/Plain", [&](const LoadState& s, std::shared_ptr<engine::Asset> a) {
    states.push_back(s);
    // Progress reports can come without an asset, so a null one must not overwrite the result.
    if (a) got = a;
  });
  for (int i = 0; i < 4; ++i) Step(0.1);
  ASSERT_GE(states.size(), 2u);
  EXPECT_FALSE(states.front().isDone);
  EXPECT_TRUE(states.back().isDone);
  EXPECT_EQ(states.back().progress, 1.0f);
  // Writing i + 1 < size() avoids size() - 1, which would wrap round for an empty vector. Every
  // state before the last must be unfinished.
  for (size_t i = 0; i + 1 < states.size(); ++i) EXPECT_FALSE(states[i].isDone);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name, "Plain");
  EXPECT_EQ(ResourceManager::GetLoadType(ResLoadLocation::Persistent), ResLoadLocation::Resource);
}

TEST_F(PoolTest, ResManageDuplicatesDestroyThemselves) {
  auto& first = eng().CreateObject("res");
  ResManage& kept = first.AddComponent<ResManage>();
  auto& second = eng().CreateObject("res2");
  // A component of another type than the first, yet it counts as a duplicate: its object is gone
  // after one step, and the first stays the instance and is kept across scenes.
  second.AddComponent<MyResManage>();
  Step(0.1);
  EXPECT_EQ(ResManage::Instance(), &kept);
  EXPECT_TRUE(first.IsKeptAcrossScenes());
  EXPECT_EQ(eng().FindAny("res2"), nullptr);
}

}  // namespace
