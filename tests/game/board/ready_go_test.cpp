// The level intro: the target icon and goal at the mascot's events, and the board opened once however the
// window closes.

#include <gtest/gtest.h>

#include <string>

#include "engine/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIRootTemplate.h"
#include "game/level/GameScene.h"
#include "game/level/ReadyGoWindow.h"
#include "tests/support/TurnLoop.h"

namespace {

using testsupport::BoardLayout;

// The tests start a level, wait for the intro to open and then read its icon, dimmer and log at
// clock times measured from that moment. The fixture prepares the UI before any level starts.
// Whether the board was opened is told by how often GameGuideManage::InitGuid was recorded, and
// each way of closing must add exactly one.
class ReadyGoTest : public testsupport::TurnLoopFixture {
 protected:
  ReadyGoTest() {
    RegisterUIRootTemplate(eng().assets());
    UIManager::Init();
  }
  // Starts the level and runs until its set-up has opened the intro.
  CandyGameManage& Start() {
    BoardLayout layout;
    layout.obj = "A B A\nB A B\n";
    CandyGameManage& l = StartLevel(layout);
    // Gives up after 60 frames; Intro then throws if the window never came.
    for (int i = 0; i < 60 && !UIManager::GetUI("ReadyGoWindow"); ++i) Frame();
    return l;
  }
  ReadyGoWindow& Intro() {
    auto* w = dynamic_cast<ReadyGoWindow*>(UIManager::GetUI("ReadyGoWindow"));
    if (!w) throw std::logic_error("no intro");
    return *w;
  }
  int Opened() const { return Count("GameGuideManage::InitGuid"); }
  void RunFor(double seconds) { RunUntil(eng().clock().time() + seconds); }
};

// Three events drive the target: the first shows icon and count, the next two each slide them 800
// to the right, 88 to 888 to 1688. The count keeps its distance of 60, so it stands at 948 after
// the first slide.
TEST_F(ReadyGoTest, TheEventsShowAndSlideTheTargetAndTheClipsEndOpensTheBoardOnce) {
  const int sound = SoundCount("target_in");
  CandyGameManage& l = Start();
  const double t0 = eng().clock().time();
  const int opened = Opened();
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(l.isInitGame);
  ReadyGoWindow& w = Intro();
  EXPECT_EQ(w.txtTarget->text(), std::to_string(GameScene::Instance()->iTargetMaxCount));
  EXPECT_EQ(w.imgTarget->sprite(), GameScene::Instance()->targetIcon->sprite());
  engine::Transform& icon = w.imgTarget->transform();
  engine::Transform& count = w.txtTarget->transform();
  EXPECT_EQ(icon.localPosition(), (engine::Vec3{88, -18, 0}));
  EXPECT_EQ(count.localPosition(), (engine::Vec3{88 + 60, -18, 0}));
  EXPECT_FALSE(icon.gameObject().activeSelf());
  EXPECT_FALSE(count.gameObject().activeSelf());
  EXPECT_EQ(SoundCount("target_in"), sound + 1);
  ASSERT_TRUE(w.roleObj);
  Frames(2);
  EXPECT_LT(w.maskImage->alpha(), 0.2f);  // from 0, not from its full alpha
  RunUntil(t0 + 0.45);
  EXPECT_NEAR(w.maskImage->alpha(), 0.5f, 1e-3);
  EXPECT_FALSE(icon.gameObject().activeSelf());
  RunUntil(t0 + 0.55);
  EXPECT_TRUE(icon.gameObject().activeSelf());
  EXPECT_TRUE(count.gameObject().activeSelf());
  EXPECT_EQ(icon.localPosition().x, 88);
  RunUntil(t0 + 1.55);
  EXPECT_FLOAT_EQ(icon.localPosition().x, 888);
  EXPECT_FLOAT_EQ(count.localPosition().x, 948);
  RunUntil(t0 + 1.95);
  EXPECT_FLOAT_EQ(icon.localPosition().x, 1688);
  EXPECT_EQ(w.iCount, 3);
  EXPECT_EQ(CountLogged("ReadyGoWindow::AnimationState_Event(): kaichang"), 3);
  // The clip ends at 2 s; the dimmer then fades for 0.2 s. Swaps wait until the close.
  RunUntil(t0 + 2.1);
  // At 2.1 s the fade is half done, and by 2.3 s it is over.
  EXPECT_FALSE(l.isInitGame);
  EXPECT_EQ(Opened(), opened);
  RunUntil(t0 + 2.3);
  EXPECT_EQ(Opened(), opened + 1);
  EXPECT_FALSE(UIManager::GetIsExits(w));
  EXPECT_FALSE(w.roleObj);
  RunFor(2);
  EXPECT_EQ(Opened(), opened + 1);
}

TEST_F(ReadyGoTest, TheBackKeyClosingTheIntroStillOpensTheBoardOnce) {
  CandyGameManage& l = Start();
  const int opened = Opened();
  ReadyGoWindow& w = Intro();
  RunFor(0.3);
  EXPECT_FALSE(l.isInitGame);
  // The handle turns empty when its object is destroyed, which shows that closing took the mascot
  // along.
  engine::Handle<engine::GameObject> role = w.roleObj;
  UIManager::CloseLastUI(UIType::Normal);
  Frames(2);
  EXPECT_EQ(Opened(), opened + 1);
  EXPECT_FALSE(role);
  // Runs past the time the clip and fade would have ended, so a late clip end would show as a
  // second opening.
  RunFor(3);
  EXPECT_EQ(Opened(), opened + 1);
}

TEST_F(ReadyGoTest, EventsOfAnotherNameShowNothingAndTheIntroStillEnds) {
  auto& skeletons = eng().System<engine::SkeletonSystem>();
  engine::SkeletonClipLibrary lib = skeletons.library();
  // Set before the level starts, so the intro plays this clip: 1 s long with one event at 0.3 s.
  // Clip and fade end by 1.2 s, inside the 1.5 s run.
  lib.Add("fx_role_kaichang", engine::SkeletonClip{"kaichang", 1.0, {{"other", 0.3}}});
  skeletons.SetLibrary(lib);
  Start();
  const int opened = Opened();
  ReadyGoWindow& w = Intro();
  RunFor(1.5);
  EXPECT_EQ(w.iCount, 0);
  EXPECT_FALSE(w.imgTarget->gameObject().activeSelf());
  // The event is still logged, and the text carries the clip's name, not the event's.
  EXPECT_EQ(CountLogged("ReadyGoWindow::AnimationState_Event(): kaichang"), 1);
  EXPECT_EQ(Opened(), opened + 1);
}

}  // namespace
