/*
 * Drives whole runs of the game on a simulated engine and checks which scenes are loaded, in which
 * order, and what the cover, the windows and the stored records look like on the way. The fixture
 * installs the game, boots the first scene and appends each loaded scene's name to a shared list,
 * which the tests compare with the expected route. A change made through GameEntry::ChangeScene
 * goes fade-in, LoadingScene, target scene, fade-out, while the step out of the first scene loads
 * its target directly. Records that decide the kind of start have to be stored before Boot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/GameSetup.h"
#include "game/app/MainWindow.h"
#include "game/app/TransitionManager.h"
#include "game/board/GameManage.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/core/Timer.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/UserData.h"
#include "game/meta/PrivacyPolicyWindow.h"
#include "tests/support/EngineFixture.h"

namespace {

using Loads = std::vector<std::string>;

// Holds the scene list and the start-up helpers. A test picks its start by calling Boot alone for
// a fresh install, StoreLaterStart and then Boot for a returning player, or BootToMap to begin
// settled on the map with an empty list.
class SceneFlowTest : public testsupport::EngineFixture {
 protected:
  // The game as the app starts it, in a development run so that its log is captured.
  void Boot() {
    // Each Boot gets a new list, and the listener keeps its own share of it. A listener left from
    // an earlier Boot would go on writing to the old list and not mix its scenes into this one.
    loads_ = std::make_shared<Loads>();
    // Registered before the engine boots, so the first scene is recorded too and "MainScene" heads
    // the list of a plain Boot.
    eng().AddSceneLoadedListener([loads = loads_](const std::string& scene) { loads->push_back(scene); });
    eng().app().appMode = engine::AppModeSetting::Developing;
    InstallGame(eng());
    eng().Boot(FirstSceneName());
  }
  // A later start: the privacy notice was accepted and level 1 was started before.
  void StoreLaterStart(int levelsPassed = 0) {
    // Has to be written before Boot, since the start reads these records to choose between the
    // notice, level one and the map.
    RecordManager::SaveRecord("UserData", "IsShowPrivacyPolic", false);
    RecordManager::SaveRecord("UserData", "initgame", false);
    RecordManager::SaveRecord("UserData", "UserLevel", levelsPassed);
  }
  // A later start that has arrived on the map.
  void BootToMap() {
    StoreLaterStart();
    Boot();
    ASSERT_TRUE(RunUntilSettled("LevelScene"));
    // Drops the start's own scenes, so a test's expected list begins with the first change it asks
    // for.
    loads_->clear();
  }
  // Dereferences the instance unchecked, so it may be used only once Boot has built the cover.
  // RunUntilSettled reads the pointer itself, because it also has to work without one.
  TransitionManager& Cover() { return *TransitionManager::Instance(); }
  // Frames until `scene` is the last scene loaded and no change is running; false after `maxSeconds`.
  bool RunUntilSettled(const std::string& scene, double maxSeconds = 5) {
    // The limit is taken on unscaled time, so the wait also ends when a test has set the time
    // scale to 0.
    const double end = eng().clock().unscaledTime() + maxSeconds;
    while (eng().clock().unscaledTime() < end) {
      eng().Step();
      TransitionManager* cover = TransitionManager::Instance();
      // The target's name enters the list while the cover is still fading out over it, so the name
      // alone doesn't mean that the change is over. A missing cover counts as not busy.
      const bool busy = cover && (cover->m_isTransition || cover->isChangeStarted());
      if (!loads_->empty() && loads_->back() == scene && !busy) return true;
    }
    return false;
  }
  // Clicks a scene or window button the way a finished press does.
  static void Click(engine::GameObject& button) { button.GetComponent<ButtonAnimation>()->m_OnClick.Invoke(); }

  // Starts as an empty list and not as null, because RunUntilSettled dereferences it unchecked.
  std::shared_ptr<Loads> loads_ = std::make_shared<Loads>();
};

// --- the cover ---

TEST(FlipCurveTest, MirrorsACurveInTime) {
  // The middle key has different slopes on its two sides.
  const engine::AnimationCurve curve({{0, 0, 0, 2}, {0.3f, 0.8f, 3, 0.5f}, {1, 1, 0.2f, 0}});
  // Mirroring moves a key from time t to 1 - t and reverses the key order, so 0, 0.3, 1 becomes 0,
  // 0.7, 1 with the values 1, 0.8, 0. The slopes have to change sign and swap sides: the 3
  // arriving at the middle key becomes -3 leaving it.
  const engine::AnimationCurve flipped = TransitionManager::FlipCurve(curve);
  ASSERT_EQ(flipped.length(), 3u);
  EXPECT_FLOAT_EQ(flipped.keys()[0].value, 1);
  EXPECT_FLOAT_EQ(flipped.keys()[1].time, 0.7f);
  EXPECT_FLOAT_EQ(flipped.keys()[1].value, 0.8f);
  EXPECT_FLOAT_EQ(flipped.keys()[2].value, 0);
  // 0.69 and 0.71 lie just either side of the flipped middle key at 0.7, where slopes that were
  // not swapped would show as a wrong value.
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.69f, 0.71f, 0.9f, 1.0f})
    EXPECT_NEAR(flipped.Evaluate(t), curve.Evaluate(1 - t), 1e-5f) << "t = " << t;

  // Flipping twice has to give the first curve back, slopes included.
  const engine::AnimationCurve back = TransitionManager::FlipCurve(flipped);
  for (float t : {0.0f, 0.2f, 0.3f, 0.6f, 1.0f}) EXPECT_NEAR(back.Evaluate(t), curve.Evaluate(t), 1e-5f);
  // The default straight line becomes the line from (0, 1) to (1, 0).
  const engine::AnimationCurve line = TransitionManager::FlipCurve(engine::AnimationCurve());
  EXPECT_NEAR(line.Evaluate(0), 1, 1e-6f);
  EXPECT_NEAR(line.Evaluate(0.25f), 0.75f, 1e-6f);
  EXPECT_NEAR(line.Evaluate(1), 0, 1e-6f);
}

// Checks the cover as Boot leaves it, before the test steps a frame: one object that survives
// scene loads, drawn above the rest by its sorting order, with its picture at rest.
TEST_F(SceneFlowTest, TheManagerListBuildsOneKeptOverlay) {
  Boot();
  EXPECT_EQ(eng().CountObjectsOfType<TransitionManager>(true), 1);
  TransitionManager& cover = Cover();
  engine::GameObject& go = cover.gameObject();
  EXPECT_EQ(go.name(), "TransitionManager");
  EXPECT_TRUE(go.IsKeptAcrossScenes());

  ASSERT_TRUE(cover.m_baseCanvas);
  EXPECT_EQ(cover.m_baseCanvas->renderMode, engine::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(cover.m_baseCanvas->sortingOrder, 999);
  EXPECT_FALSE(cover.m_baseCanvas->pixelPerfect);
  ASSERT_TRUE(cover.m_baseCanvasScaler);
  EXPECT_EQ(cover.m_baseCanvasScaler->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(cover.m_baseCanvasScaler->referenceResolution, (engine::Vec2{720, 1280}));
  EXPECT_EQ(cover.m_baseCanvasScaler->screenMatchMode, engine::CanvasScaler::ScreenMatchMode::Shrink);
  EXPECT_FLOAT_EQ(cover.m_baseCanvasScaler->referencePixelsPerUnit, 100);

  ASSERT_TRUE(cover.m_transImage && cover.m_transLogoImage);
  engine::GameObject& image = cover.m_transImage->gameObject();
  EXPECT_EQ(image.name(), "Transition Image");
  EXPECT_EQ(image.transform().parent(), &go.transform());
  // The logo is a child of this picture, so switching the picture off hides both while no change
  // runs.
  EXPECT_FALSE(image.activeSelf());
  const engine::UIRect& imageRect = *image.GetComponent<engine::UIRect>();
  // Anchors in opposite corners with a zero size delta make the picture fill its parent at
  // whatever size the screen has. The logo below keeps a fixed size about the centre instead.
  EXPECT_EQ(imageRect.anchorMin(), (engine::Vec2{0, 0}));
  EXPECT_EQ(imageRect.anchorMax(), (engine::Vec2{1, 1}));
  EXPECT_EQ(imageRect.sizeDelta(), (engine::Vec2{0, 0}));
  engine::GameObject& logo = cover.m_transLogoImage->gameObject();
  EXPECT_EQ(logo.name(), "Transition Image Logo");
  EXPECT_EQ(logo.transform().parent(), &image.transform());
  EXPECT_EQ(logo.GetComponent<engine::UIRect>()->size(), (engine::Vec2{720, 850}));
  EXPECT_EQ(logo.GetComponent<engine::UIRect>()->anchorMin(), (engine::Vec2{0.5f, 0.5f}));

  ASSERT_TRUE(cover.m_transitionSprite);
  EXPECT_EQ(cover.m_transitionSprite->name, "TransitionSpeite");
  EXPECT_EQ(cover.m_transitionSprite->rect, (engine::Rect{0, 0, 32, 32}));
  EXPECT_EQ(cover.m_transitionSprite->pivot, (engine::Vec2{0, 0}));
  EXPECT_EQ(cover.m_transitionSprite->texture->GetPixel(31, 31), engine::Color::White());
  for (engine::Image* img : {cover.m_transImage.get(), cover.m_transLogoImage.get()}) {
    EXPECT_EQ(img->sprite(), cover.m_transitionSprite);
    // The Filled type matters because a finished change leaves the cover at fill amount 0. With
    // another type that amount would not clear the picture.
    EXPECT_EQ(img->type(), engine::Image::Type::Filled);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    EXPECT_EQ(img->color(), engine::Color::White());
  }

  // A second cover made from the template removes itself.
  eng().Instantiate(TransitionManager::kTemplatePath);
  // Counted with no frame in between, so the second copy has to be gone as soon as it is made, and
  // the first has to stay the instance.
  EXPECT_EQ(eng().CountObjectsOfType<TransitionManager>(true), 1);
  EXPECT_EQ(TransitionManager::Instance(), &cover);
}

// The cover's alpha is v itself and the logo's is v - 0.15, held at 0 from below: v = 0.1 gives 0,
// v = 0.5 gives 0.35 and v = 1 gives 0.85.
TEST_F(SceneFlowTest, TheLoadingPictureFollowsTheCoverWithALag) {
  Boot();
  TransitionManager& cover = Cover();
  // A colour other than white shows that SetFadeColor keeps the cover's red, green and blue and
  // gives them to the logo, which was white until now.
  cover.m_transImage->SetColor({0.2f, 0.4f, 0.6f, 1});
  struct Case {
    float v, coverAlpha, logoAlpha;
  };
  for (const Case& c :
       {Case{0, 0, 0}, Case{0.1f, 0.1f, 0}, Case{0.15f, 0.15f, 0}, Case{0.5f, 0.5f, 0.35f}, Case{1, 1, 0.85f}}) {
    cover.SetFadeColor(c.v);
    const engine::Color image = cover.m_transImage->color();
    const engine::Color logo = cover.m_transLogoImage->color();
    EXPECT_NEAR(image.a, c.coverAlpha, 1e-6f) << "v = " << c.v;
    EXPECT_NEAR(logo.a, c.logoAlpha, 1e-6f) << "v = " << c.v;
    // Alpha is replaced by 1 on this side so that the comparison covers red, green and blue only.
    EXPECT_EQ((engine::Color{logo.r, logo.g, logo.b, 1}), (engine::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ((engine::Color{image.r, image.g, image.b, 1}), (engine::Color{0.2f, 0.4f, 0.6f, 1}));
  }
}

// --- changing scenes ---

TEST_F(SceneFlowTest, TwoChangesInOneFrameLoadTheLastOnceThroughOneCover) {
  BootToMap();
  GameEntry::ChangeScene("GameScene");
  GameEntry::ChangeScene("LevelScene");
  // The name follows the last request at once, before a frame has run or a scene has been loaded.
  EXPECT_EQ(ApplicationManager::SceneName(), "LevelScene");
  ASSERT_TRUE(RunUntilSettled("LevelScene"));
  // One more second gives a wrongly queued second change time to load something before the list is
  // compared.
  Seconds(1);
  EXPECT_EQ(*loads_, (Loads{"LoadingScene", "LevelScene"}));
}

TEST_F(SceneFlowTest, EveryChangeShowsOneOfTheSixLoadingPictures) {
  BootToMap();
  const std::set<std::string> pictures = {"LoadingScene/loading_img_1", "LoadingScene/loading_img_2",
                                          "LoadingScene/loading_img_3", "LoadingScene/loading_img_4",
                                          "LoadingScene/loading_img_5", "LoadingScene/loading_img_6"};
  std::set<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    // The map is the current scene at the start, so even rounds go to the level and odd rounds go
    // back. No round asks for the scene it is already in.
    const std::string target = i % 2 ? "LevelScene" : "GameScene";
    GameEntry::ChangeScene(target);
    // Read before a frame has run, so the picture has to be chosen inside ChangeScene itself.
    const std::shared_ptr<engine::Sprite> picture = Cover().m_transLogoImage->sprite();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(pictures.contains(picture->path)) << picture->path;
    EXPECT_EQ(Cover().m_transLogoImage->rectTransform().size(), (engine::Vec2{720, 850}));
    seen.insert(picture->path);
    ASSERT_TRUE(RunUntilSettled(target));
  }
  // Asks only for more than one picture over the twelve changes, so no particular sequence is
  // pinned.
  EXPECT_GT(seen.size(), 1u);
  // The cover carries the splash picture of every change.
  ASSERT_TRUE(GameEntry::loadingBG());
  EXPECT_EQ(Cover().m_transImage->sprite(), GameEntry::loadingBG());
}

TEST_F(SceneFlowTest, FadesStandStillAtTimeScaleZero) {
  BootToMap();
  GameEntry::ChangeScene("GameScene");
  eng().clock().SetTimeScale(0);
  // At 60 frames a second this is two seconds of running, far longer than a fade. The fade-in runs
  // on scaled time, so it never ends here and the loading scene, which waits for it, is not
  // loaded.
  Frames(120);
  EXPECT_TRUE(loads_->empty());
  EXPECT_TRUE(Cover().m_isTransition);
  eng().clock().SetTimeScale(1);
  while (loads_->size() < 2) eng().Step();
  EXPECT_EQ(*loads_, (Loads{"LoadingScene", "GameScene"}));

  // The fade-out stalls the same way over the freshly loaded level.
  eng().clock().SetTimeScale(0);
  Frames(120);
  EXPECT_TRUE(Cover().m_isTransition);
  // The cover is still whole: the level beneath has been loaded, but the fade-out has not
  // uncovered any of it.
  EXPECT_FLOAT_EQ(Cover().m_transImage->fillAmount(), 1);
  eng().clock().SetTimeScale(1);
  Seconds(0.5);
  EXPECT_FALSE(Cover().m_isTransition);
}

// Plants something in each place that outlives a scene by itself (an open window, an event
// handler, a timer and a countdown) and checks after the change that all four are gone.
TEST_F(SceneFlowTest, AChangeLeavesNothingOfThePreviousSceneBehind) {
  BootToMap();
  ASSERT_NE(UIManager::OpenUIWindow<MainWindow>(), nullptr);
  int golds = 0;
  bool timerRan = false;
  GlobalEvent::AddEvent(GameEventEnum::GoldChange, [&] { ++golds; });
  // Falls due well within the time the test goes on running, so the flag stays false only if the
  // change removed the timer before it fired.
  Timer::DelayCallBack(0.5f, [&] { timerRan = true; });
  CountDownTimerManager& countdowns = *CountDownTimerManager::Instance();
  countdowns.AddCountDownTimer("Test", 60);
  ASSERT_TRUE(countdowns.GetCountDownTimer("Test"));
  ASSERT_FALSE(countdowns.countDownList.empty());
  ASSERT_FALSE(Timer::m_timers().empty());  // the map's beat and the test's timer

  GameEntry::ChangeScene("GameScene");
  ASSERT_TRUE(RunUntilSettled("GameScene"));
  Seconds(1);
  EXPECT_EQ(UIManager::GetUI("MainWindow"), nullptr);
  // Nothing of the map's shows: only the level's own intro, still playing its opening.
  EXPECT_NE(UIManager::GetUI("ReadyGoWindow"), nullptr);
  EXPECT_EQ(UIManager::GetNormalUICount(), 1);
  // The count shows that the handler was removed, and the dispatch below shows that nothing still
  // reaches it.
  EXPECT_EQ(GlobalEvent::HandlerCount(GameEventEnum::GoldChange), 0);
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
  EXPECT_EQ(golds, 0);
  EXPECT_FALSE(timerRan);
  EXPECT_TRUE(Timer::m_timers().empty());
  // The level took a life, which starts the lives' countdown anew; the map's countdown is gone.
  EXPECT_FALSE(countdowns.countDownList.contains("Test"));
  EXPECT_EQ(countdowns.countDownList.size(), 1u);
  EXPECT_TRUE(countdowns.countDownList.contains(UserData::kLifeCountDown));
  EXPECT_FLOAT_EQ(Cover().m_transImage->fillAmount(), 0);
  EXPECT_FLOAT_EQ(Cover().m_transLogoImage->fillAmount(), 0);
  EXPECT_FALSE(Cover().m_isTransition);

  // A new change can start at once.
  GameEntry::ChangeScene("LevelScene");
  // The flag is set by the request itself, with no frame needed, which is why RunUntilSettled can
  // be called straight after a change.
  EXPECT_TRUE(Cover().m_isTransition);
  EXPECT_TRUE(RunUntilSettled("LevelScene"));
}

TEST_F(SceneFlowTest, AChangeDuringTheFadeInOnlyReplacesTheTarget) {
  BootToMap();
  GameEntry::ChangeScene("GameScene");
  // One frame takes the change from requested to started. That is the difference from two requests
  // within one frame, where the second arrives before the change has begun.
  Frames(1);
  ASSERT_TRUE(Cover().isChangeStarted());
  GameEntry::ChangeScene("LevelScene");
  EXPECT_EQ(ApplicationManager::SceneName(), "LevelScene");
  ASSERT_TRUE(RunUntilSettled("LevelScene"));
  EXPECT_EQ(*loads_, (Loads{"LoadingScene", "LevelScene"}));
}

TEST_F(SceneFlowTest, AChangeDuringTheFadeOutIsDroppedWhole) {
  BootToMap();
  GameEntry::ChangeScene("GameScene");
  while (loads_->empty()) eng().Step();
  ASSERT_EQ(loads_->back(), "LoadingScene");
  Frames(1);  // the loading scene's first frame starts the load and fade-out
  ASSERT_TRUE(Cover().isFadingOut());
  GameEntry::ChangeScene("LevelScene");
  // A dropped request must not touch the name either, or the name and the scene being loaded would
  // disagree.
  EXPECT_EQ(ApplicationManager::SceneName(), "GameScene");
  EXPECT_TRUE(Logged("LevelScene dropped"));
  ASSERT_TRUE(RunUntilSettled("GameScene"));
  // Two seconds past the end of the change show that the dropped request was not kept for later.
  Seconds(2);
  EXPECT_EQ(*loads_, (Loads{"LoadingScene", "GameScene"}));
  EXPECT_EQ(ApplicationManager::SceneName(), "GameScene");
}

TEST_F(SceneFlowTest, UnknownScenesAndAMissingCoverChangeNothing) {
  BootToMap();
  GameEntry::ChangeScene("Nowhere");
  EXPECT_TRUE(Logged("there is no scene Nowhere"));
  // The name follows accepted ChangeScene requests and not loads: the map is loaded here, yet the
  // start reached it without such a request, so the name is still the first scene's.
  EXPECT_EQ(ApplicationManager::SceneName(), "MainScene");
  EXPECT_FALSE(Cover().m_isTransition);

  // Without the manager list nothing carries the cover.
  Restart();
  eng().app().appMode = engine::AppModeSetting::Developing;
  InstallGame(eng());
  // Loads the scene without Boot, so the manager list never runs. Cover() must not be called from
  // here on, as there is no instance to dereference.
  eng().LoadSceneImmediate("LevelScene");
  GameEntry::ChangeScene("GameScene");
  EXPECT_TRUE(Logged("no TransitionManager"));
  EXPECT_EQ(ApplicationManager::SceneName(), "MainScene");
}

// Counts what the cover asks of the board; the counts outlive the board, which goes with its scene.
struct BoardCalls {
  int saves = 0;
  // The length of the scene list at the latest save. 0 means that the save came before the first
  // load since the list was cleared.
  size_t loadsAtSave = 0;
};

// Stands in for the level's board and replaces its saving with counting. `loads` has to be set
// before a save can happen, because SaveTask dereferences it.
class RecordingBoard : public GameManage {
 public:
  std::shared_ptr<Loads> loads;
  std::shared_ptr<BoardCalls> calls = std::make_shared<BoardCalls>();
  void SaveTask() override {
    ++calls->saves;
    calls->loadsAtSave = loads->size();
  }
};

TEST_F(SceneFlowTest, LeavingALevelEmptiesTheBoardBeforeTheLoadingScene) {
  BootToMap();
  GameEntry::ChangeScene("GameScene");
  ASSERT_TRUE(RunUntilSettled("GameScene"));
  ASSERT_NE(GameManage::Instance(), nullptr);
  // Adding this board makes it the current GameManage instance in place of the level's own, so the
  // change that follows talks to it.
  RecordingBoard& board = eng().CreateObject("Board").AddComponent<RecordingBoard>();
  board.loads = loads_;
  // Keeps a share of the counts, because the board is destroyed with its scene and `board` must
  // not be used after that.
  const std::shared_ptr<BoardCalls> calls = board.calls;
  ASSERT_EQ(GameManage::Instance(), &board);
  loads_->clear();
  GameEntry::ChangeScene("LevelScene");
  while (loads_->empty()) eng().Step();
  EXPECT_EQ(calls->saves, 1);
  // Nothing had been loaded when the save ran, so the board was dealt with while its own scene was
  // still there.
  EXPECT_EQ(calls->loadsAtSave, 0u);
  ASSERT_TRUE(RunUntilSettled("LevelScene"));
  EXPECT_EQ(GameManage::Instance(), nullptr);  // the map has no board: no ExitGame on leaving it
  EXPECT_EQ(calls->saves, 1);
}

TEST_F(SceneFlowTest, ALevelThatCannotBeLoadedCostsNoLifeAndGoesBackToTheMap) {
  // Text that can't be parsed takes the place of level 1 and is registered before Boot, since a
  // fresh install goes straight into that level.
  eng().assets().RegisterText("Data/Level/lv1", "{ not a level");
  // Straight from the first scene on a fresh install, without the cover.
  Boot();
  Frames(1);
  Click(UIManager::GetUI("PrivacyPolicyWindow")->transform().Find("Content/Btn_Close")->gameObject());
  // Read after the notice is closed but before the wait ends and the level loads, so a life taken
  // by the failed level would show as a difference.
  const int lives = UserData::Instance().GetUserLife();
  ASSERT_TRUE(RunUntilSettled("LevelScene"));
  EXPECT_EQ(*loads_, (Loads{"MainScene", "GameScene", "LoadingScene", "LevelScene"}));
  EXPECT_EQ(UserData::Instance().GetUserLife(), lives);

  // Through the cover from the map: the level's first frames run while the cover fades out over it.
  loads_->clear();
  Seconds(0.5);
  GameEntry::ChangeScene("GameScene");
  ASSERT_TRUE(RunUntilSettled("LevelScene"));
  // A change asked for during a fade-out is dropped, and this level fails while the cover is still
  // fading out. The last two entries show that the way back to the map isn't lost to that rule.
  EXPECT_EQ(*loads_, (Loads{"LoadingScene", "GameScene", "LoadingScene", "LevelScene"}));
  EXPECT_EQ(UserData::Instance().GetUserLife(), lives);
}

// --- the first scene ---

TEST_F(SceneFlowTest, AFreshInstallShowsTheNoticeThenGoesStraightIntoLevelOne) {
  Boot();
  Frames(1);
  EXPECT_TRUE(UserData::Instance().initGame);
  UIWindowBase* notice = UIManager::GetUI("PrivacyPolicyWindow");
  ASSERT_NE(notice, nullptr);
  Seconds(3);  // nothing goes on until the player accepts
  EXPECT_EQ(*loads_, Loads{"MainScene"});

  const int64_t startBefore = GameEntry::gameStartTime();
  // Moves the wall clock by a minute, so the start mark checked at the end can only be this late
  // if it was set again after the notice.
  eng().clock().AdvanceWallClock(60);
  Click(notice->transform().Find("Content/Btn_Close")->gameObject());
  EXPECT_EQ(UIManager::GetUI("PrivacyPolicyWindow"), nullptr);
  EXPECT_FALSE(RecordManager::GetBoolRecord("UserData", "IsShowPrivacyPolic", true));
  // The wait after closing is bracketed: nothing new is loaded after 1.1 seconds, and the level is
  // there after 1.25.
  Seconds(1.1);
  EXPECT_EQ(*loads_, Loads{"MainScene"});
  Seconds(0.15);
  EXPECT_EQ(*loads_, (Loads{"MainScene", "GameScene"}));  // directly: no loading scene, no cover
  Frames(1);
  EXPECT_EQ(UserData::Instance().GetUserLife(), UserData::kMaxLife - 1);  // level 1 has started
  EXPECT_FALSE(Cover().m_isTransition);
  EXPECT_FALSE(Cover().m_transImage->gameObject().activeSelf());
  // Entering level 1 clears the stored flag, which is what sends the next start to the map.
  EXPECT_FALSE(RecordManager::GetBoolRecord("UserData", "initgame", true));
  EXPECT_FALSE(UserData::Instance().initGame);
  EXPECT_GE(GameEntry::gameStartTime(), startBefore + 60 * engine::kTicksPerSecond);  // the start-game line

  // The next start of the app goes to the map without the notice.
  Restart();
  Boot();
  Frames(1);
  EXPECT_EQ(UIManager::GetUI("PrivacyPolicyWindow"), nullptr);
  EXPECT_TRUE(RunUntilSettled("LevelScene"));
  EXPECT_EQ(*loads_, (Loads{"MainScene", "LevelScene"}));
}

TEST_F(SceneFlowTest, EveryLaterStartGoesToTheMapAfterTheWait) {
  struct Case {
    bool initgame;
    int levelsPassed;
  };
  // The middle case keeps the first-run flag but has levels passed, so the flag alone must not
  // lead into level 1.
  for (const Case& c : {Case{false, 0}, Case{true, 4}, Case{false, 12}}) {
    Restart();
    StoreLaterStart(c.levelsPassed);
    // Overwrites the false that StoreLaterStart has just stored, so it has to come after that
    // call.
    RecordManager::SaveRecord("UserData", "initgame", c.initgame);
    Boot();
    Frames(1);
    EXPECT_EQ(UIManager::GetUI("PrivacyPolicyWindow"), nullptr);
    Seconds(1.1);
    EXPECT_EQ(*loads_, Loads{"MainScene"});
    EXPECT_TRUE(UserData::Instance().initGame);  // the map's first visit of the run is still ahead
    Seconds(0.15);
    EXPECT_EQ(*loads_, (Loads{"MainScene", "LevelScene"})) << "initgame " << c.initgame << ", " << c.levelsPassed;
    // The stored flag keeps the value the case gave it. Only the one in memory is cleared by
    // arriving on the map.
    EXPECT_EQ(RecordManager::GetBoolRecord("UserData", "initgame", true), c.initgame);
    EXPECT_FALSE(UserData::Instance().initGame);  // arriving on the map ended it
  }
}

TEST_F(SceneFlowTest, DamagedFirstRunRecordsShowTheNoticeAndLandOnTheMap) {
  // Words are stored where a yes or no is expected. The unreadable notice flag counts as "show
  // it", and the unreadable first-run flag leads to the map and not to level 1.
  RecordManager::SaveRecord("UserData", "IsShowPrivacyPolic", "maybe");
  RecordManager::SaveRecord("UserData", "initgame", "perhaps");
  Boot();
  Frames(1);
  UIWindowBase* notice = UIManager::GetUI("PrivacyPolicyWindow");
  ASSERT_NE(notice, nullptr);
  // Casting to a reference throws if the window has another type, which fails the test at once.
  dynamic_cast<PrivacyPolicyWindow&>(*notice).OnClickClose();
  EXPECT_TRUE(RunUntilSettled("LevelScene"));
  EXPECT_TRUE(Logged("unreadable initgame"));
}

TEST_F(SceneFlowTest, ThePolicyButtonOpensTheConfiguredPageOnly) {
  Boot();
  Frames(1);
  UIWindowBase* notice = UIManager::GetUI("PrivacyPolicyWindow");
  ASSERT_NE(notice, nullptr);
  engine::GameObject& policy = notice->transform().Find("Content/Btn_PrivacyPolicy")->gameObject();
  std::vector<std::string>& opened = eng().app().openedUrls;

  Click(policy);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.back(), PrivacyPolicyWindow::kDefaultPolicyUrl);
  // The window stays open while the setting changes, so the address has to be read on each click
  // and not when the window opens.
  eng().settings().SetString(PrivacyPolicyWindow::kPolicyUrlSetting, "https://legal.example.org/privacy");
  Click(policy);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened.back(), "https://legal.example.org/privacy");
  eng().settings().SetString(PrivacyPolicyWindow::kPolicyUrlSetting, "file:///etc/passwd");
  Click(policy);
  // The count stays at 2: an address that isn't a web page is logged and not opened.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(Logged("refused an address"));

  // The notice stays until it is accepted.
  EXPECT_EQ(UIManager::GetUI("PrivacyPolicyWindow"), notice);
  EXPECT_TRUE(PrivacyPolicyWindow::IsShowPrivacyPolic());
}

// --- the map and the level stand-ins ---

TEST_F(SceneFlowTest, TheMapRaisesTheButtonBeat) {
  StoreLaterStart();
  Boot();
  while (loads_->size() < 2) eng().Step();
  ASSERT_EQ(loads_->back(), "LevelScene");
  std::vector<std::pair<double, int>> beats;
  // Subscribed as soon as the map is loaded, because the first beat comes about 0.01 seconds
  // later.
  GlobalEvent::AddEvent(GameEventEnum::ButtonScale, [&](const ObjectArray& args) {
    beats.emplace_back(eng().clock().time(), std::any_cast<int>(args.at(0)));
  });
  const double start = eng().clock().time();
  Seconds(5);
  ASSERT_EQ(beats.size(), 5u);
  std::vector<int> args;
  for (const auto& b : beats) args.push_back(b.second);
  // The first beat carries 1, and then a separate cycle of 1, 2, 3 starts over, so 1 comes twice
  // at the beginning. Five seconds hold the first beat and four more, near 1.2, 2.4, 3.6 and 4.8.
  EXPECT_EQ(args, (std::vector<int>{1, 1, 2, 3, 1}));
  // One frame at 60 a second, with a little room for rounding. A timer can fire only on a frame,
  // so each beat may come up to about a frame late.
  const double frame = 1.0 / 60 + 1e-6;
  EXPECT_NEAR(beats[0].first - start, 0.01 + frame, frame);
  // The interval timer counts each period from the frame of the previous beat.
  EXPECT_NEAR(beats[1].first - start, 1.2 + frame / 2, frame);
  for (size_t i = 2; i < beats.size(); ++i) EXPECT_NEAR(beats[i].first - beats[i - 1].first, 1.2 + frame / 2, frame);
}

TEST_F(SceneFlowTest, SceneButtonsGoBetweenTheMapAndALevel) {
  BootToMap();
  // A tap on the map's play button (720 x 1280 screen: 380 below the centre) opens the start window, whose
  // button starts the level.
  Seconds(0.1);
  // Input counts y upwards from the bottom edge: the centre of the screen is (360, 640), and 380
  // below it is y = 260.
  eng().System<engine::Input>().Tap({360, 260});
  Seconds(0.5);
  UIWindowBase* start = UIManager::GetUI("PlayWindow");
  ASSERT_NE(start, nullptr);
  Click(start->transform().Find("Content/imageBG/Btn_Play")->gameObject());
  ASSERT_TRUE(RunUntilSettled("GameScene"));
  // Quit, then the retry window's close leads back to the map.
  UIManager::OpenUIWindow("ExitGameWindow");
  Seconds(0.5);
  Click(UIManager::GetUI("ExitGameWindow")->transform().Find("Content/Btn_Quit")->gameObject());
  Seconds(0.5);
  UIWindowBase* retry = UIManager::GetUI("RePlayWindow");
  ASSERT_NE(retry, nullptr);
  Click(retry->transform().Find("Content/Btn_Close")->gameObject());
  ASSERT_TRUE(RunUntilSettled("LevelScene"));
  MainWindow* window = UIManager::OpenUIWindow<MainWindow>();
  ASSERT_NE(window, nullptr);
  GameEntry::ChangeScene("GameScene");
  ASSERT_TRUE(RunUntilSettled("GameScene"));
  // Fetched anew, because the change closed the window opened on the map and the old pointer must
  // not be used.
  window = UIManager::OpenUIWindow<MainWindow>();
  ASSERT_NE(window, nullptr);
  Click(window->transform().Find("Content/Btn_Play")->gameObject());
  ASSERT_TRUE(RunUntilSettled("LevelScene"));
  // Four changes, each through the loading scene, make eight entries.
  EXPECT_EQ(*loads_, (Loads{"LoadingScene", "GameScene", "LoadingScene", "LevelScene", "LoadingScene", "GameScene",
                            "LoadingScene", "LevelScene"}));
}

}  // namespace
