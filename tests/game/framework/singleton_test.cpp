/*
 * Drives four singleton bases through small probe types: a plain object built on first use, a
 * component found in the scene, a component on one shared kept object, and a component that makes
 * its own object. Some probes count or fail inside Init, so a test can see how often it ran and
 * what remains after an exception. Their counters are static and outlive the engine, so SetUp
 * zeroes them before each test.
 */
#include "game/framework/core/Singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/EngineFixture.h"

namespace {

struct Counted : Singleton<Counted> {
  static inline int inits = 0;
  void Init() override { ++inits; }
};

struct FailsOnce : Singleton<FailsOnce> {
  static inline int tries = 0;
  void Init() override {
    // The counter moves before the throw, so call 1 fails and call 2 returns, leaving tries at 2.
    if (++tries == 1) throw std::runtime_error("table not ready");
  }
};

struct SelfUser : Singleton<SelfUser> {
  void Init() override { SelfUser::Instance(); }
};

struct Overlay : SingletonMonoBehaviour<Overlay> {
  void OnCreate() override {
    // Set before the base OnCreate, so the flag is already in place when the base code runs.
    isDontDestroy = true;
    SingletonMonoBehaviour::OnCreate();
  }
};

struct Absent : SingletonMonoBehaviour<Absent> {};
struct DdolA : DDOLSingleton<DdolA> {};
struct DdolB : DDOLSingleton<DdolB> {};
struct Toolkit : ZVSingleton<Toolkit> {};
struct Twice : ZVSingleton<Twice> {};

class SingletonTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    Counted::inits = 0;
    FailsOnce::tries = 0;
    // The scene builds nothing, so an object found after loading it was carried over.
    eng().RegisterScene("Next", [](engine::Engine&) {});
  }
};

TEST_F(SingletonTest, InstanceIsBuiltOnceAndASecondConstructionRaisesWithTheTypeName) {
  Counted& a = Counted::Instance();
  EXPECT_EQ(&Counted::Instance(), &a);
  EXPECT_EQ(Counted::inits, 1);
  try {
    Counted direct;
    FAIL() << "a second Counted was built";
  } catch (const SingletonException& e) {
    EXPECT_STREQ(e.what(), "This Counted Singleton Instance is not null !!!");
  }
  EXPECT_EQ(&Counted::Instance(), &a);
  // A new engine (a restart) starts without instances.
  Restart();
  // Restart drops the instance but not the static count, which therefore goes from 1 to 2.
  Counted::Instance();
  EXPECT_EQ(Counted::inits, 2);
}

TEST_F(SingletonTest, AFailedInitStoresNothingAndTheNextUseTriesAgain) {
  EXPECT_THROW(FailsOnce::Instance(), std::runtime_error);
  EXPECT_FALSE(FailsOnce::HasInstance());
  EXPECT_NO_THROW(FailsOnce::Instance());
  EXPECT_EQ(FailsOnce::tries, 2);
}

TEST_F(SingletonTest, AnInitThatUsesItsOwnInstanceRaisesInsteadOfRecursing) {
  EXPECT_THROW(SelfUser::Instance(), SingletonException);
  EXPECT_FALSE(SelfUser::HasInstance());
}

TEST_F(SingletonTest, ASecondSceneComponentRemovesItselfAndOnlyTheFirstIsKept) {
  auto& first = eng().CreateObject("first");
  Overlay& kept = first.AddComponent<Overlay>();
  auto& second = eng().CreateObject("second");
  second.AddComponent<Overlay>();
  // Only the component goes; the second object stays alive and can still be queried.
  EXPECT_EQ(second.GetComponent<Overlay>(), nullptr);
  EXPECT_EQ(Overlay::Instance(), &kept);
  EXPECT_TRUE(first.IsKeptAcrossScenes());
  EXPECT_FALSE(second.IsKeptAcrossScenes());
  eng().LoadSceneImmediate("Next");
  EXPECT_EQ(Overlay::Instance(), &kept);

  // Nothing in this test adds an Absent, and this kind of Instance answers with null and a log
  // instead of creating one.
  EXPECT_EQ(Absent::Instance(), nullptr);
  EXPECT_TRUE(Logged("Absentis nothing"));
}

TEST_F(SingletonTest, DdolSingletonsShareOneKeptHolder) {
  DdolA& a = DdolA::Instance();
  DdolB& b = DdolB::Instance();
  EXPECT_EQ(&a.gameObject(), &b.gameObject());
  EXPECT_EQ(a.gameObject().name(), "DDOLGameObject");
  EXPECT_TRUE(a.gameObject().IsKeptAcrossScenes());
  EXPECT_EQ(&DdolA::Instance(), &a);
}

TEST_F(SingletonTest, ZvSingletonIsCreatedOnceAndIsGoneForGoodAfterItsDestruction) {
  Toolkit* t = Toolkit::Instance();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->gameObject().name(), "(singleton) Toolkit");
  EXPECT_TRUE(t->gameObject().IsKeptAcrossScenes());
  EXPECT_EQ(Toolkit::Instance(), t);
  EXPECT_EQ(eng().CountObjectsOfType<Toolkit>(), 1);
  eng().DestroyImmediate(t->gameObject());
  // Null here and the count of 0 below show that no replacement was made for the destroyed holder.
  EXPECT_EQ(Toolkit::Instance(), nullptr);
  EXPECT_EQ(eng().CountObjectsOfType<Toolkit>(), 0);
  EXPECT_TRUE(Logged("[ZVSingleton] Instance 'Toolkit' already destroyed on application quit."));
}

TEST_F(SingletonTest, ZvSingletonWithTwoComponentsLogsAndUsesTheFirst) {
  // Both components exist before the first Instance call, so the lookup has to choose between
  // them.
  auto& a = eng().CreateObject("a").AddComponent<Twice>();
  eng().CreateObject("b").AddComponent<Twice>();
  EXPECT_EQ(Twice::Instance(), &a);
  EXPECT_TRUE(Logged("there should never be more than 1 singleton!"));
}

}  // namespace
