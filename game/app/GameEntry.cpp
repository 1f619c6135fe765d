/*
 * Brings the game up and passes the app's life-cycle events on to its services. Init puts the
 * component on a kept object; OnCreate then publishes it as the instance, and OnStart runs the
 * start-up steps in a fixed order. Scene changes go through ChangeScene, which leaves the target's
 * name in ApplicationManager and has the cover load the loading scene first. The static accessors
 * hand out references into one EntryState held per engine, so callers read and write the same
 * values.
 */
#include "game/app/GameEntry.h"

#include <string>

#include "engine/Application.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "game/app/ApplicationManager.h"
#include "game/app/TransitionManager.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataAudio.h"
#include "game/sdk/AliyunLog.h"
#include "platform/SocialNetworkSdk.h"

namespace {

struct EntryState {
  std::shared_ptr<engine::Sprite> loadingBG;
  bool isFacebookInit = false;
  int64_t gameStartTime = 0;
  bool isButtonDown = false;
};

EntryState& State() { return EngineLocal<EntryState>(); }

}  // namespace

GameEntry* GameEntry::Instance() { return StaticInstance<GameEntry>::Get(); }
std::shared_ptr<engine::Sprite>& GameEntry::loadingBG() { return State().loadingBG; }
bool& GameEntry::isFacebookInit() { return State().isFacebookInit; }
int64_t& GameEntry::gameStartTime() { return State().gameStartTime; }
bool& GameEntry::isButtonDown() { return State().isButtonDown; }

void GameEntry::Init() {
  engine::Engine& eng = engine::Current();
  engine::GameObject& obj = eng.CreateObject("[GameEntry]");
  obj.AddComponent<GameEntry>();
  obj.AddComponent<CountDownTimerManager>();
  obj.SetKeptAcrossScenes();
  loadingBG() = ResourceManager::Load<engine::Sprite>("LoadingScene/splash");
  // The UI root's own hook makes it too when it runs first; either way there is one "UIManager".
  if (!eng.FindAny("UIManager")) GameObjectManager::CreateGameObject("UI/UIManager", nullptr);
}

// Each refusal returns before SceneName is written, so a dropped change leaves the earlier target
// in place.
void GameEntry::ChangeScene(const std::string& sceneName) {
  engine::Engine& eng = engine::Current();
  if (!eng.HasScene(sceneName)) {
    engine::LogError("GameEntry::ChangeScene(): there is no scene " + sceneName);
    return;
  }
  TransitionManager* cover = TransitionManager::Instance();
  if (!cover) {
    engine::LogError("GameEntry::ChangeScene(): no TransitionManager, " + sceneName + " is not loaded");
    return;
  }
  // The fade-out is loading the previous target: a new target would name a scene that is never loaded.
  if (cover->isFadingOut()) {
    engine::LogWarning("GameEntry::ChangeScene(): " + sceneName + " dropped, the previous change is ending");
    return;
  }
  // Stored before the cover starts, because the cover is told to load the loading scene and is not
  // given the target itself.
  ApplicationManager::SceneName() = sceneName;
  cover->LoadSceneIn(ApplicationManager::LoadingScene, loadingBG());
}

bool GameEntry::GetFullWindow() {
  const engine::Application& app = engine::Current().app();
  // Both sides are cast first, since integer division would cut 2100 / 1080 to 1; as floats it is
  // about 1.94 and counts as full, while 1920 / 1080 is about 1.78 and does not.
  return static_cast<float>(app.screenHeight) / static_cast<float>(app.screenWidth) > 1.9f;
}

void GameEntry::OnCreate() {
  StaticInstance<GameEntry>::Set(this);
  engine().app().targetFrameRate = 60;
}

void GameEntry::OnStart() {
  ApplicationManager::Init();
  InitData();
  InitAudio();
  InitSDK();
  engine::TweenPosition(transform(), {0, 0, 0}, 0.1);
  gameStartTime() = engine().clock().LocalTicks();
}

void GameEntry::InitData() {
  // The player's data must not stop the start: audio and the SDK come after it.
  try {
    UserData::Instance().InitUserData();
  } catch (const std::exception& e) {
    engine::LogError(std::string("GameEntry::InitData(): ") + e.what());
  }
}

void GameEntry::InitAudio() {
  const DataAudio& sounds = DataAudio::Instance();
  for (AudioKey key :
       {AudioKey::bg_music_level, AudioKey::merrychristmas, AudioKey::bg_music_game1, AudioKey::bg_music_game2})
    AudioPlayManager::LoadMusic(sounds.GetContentByKeyAndType(key, AudioType::name));
}

bool GameEntry::GetMusic() { return AudioPlayManager::StoredVolume(AudioPlayManager::kMusicVolumeKey) > 0; }

// Toggles from the stored volume, so the save must follow: without it the next call would read the
// old value and choose the same side again. A stored 0.4 becomes 0 and the next call gives 1; the
// 0.4 is not brought back.
void GameEntry::SetMusic() {
  AudioPlayManager::SetMusicVolume(GetMusic() ? 0.0f : 1.0f);
  AudioPlayManager::SaveVolume();
}

bool GameEntry::GetSFX() { return AudioPlayManager::StoredVolume(AudioPlayManager::kSFXVolumeKey) > 0; }

void GameEntry::SetSFX() {
  AudioPlayManager::SetSFXVolume(GetSFX() ? 0.0f : 1.0f);
  AudioPlayManager::SaveVolume();
}

void GameEntry::InitSDK() {
  // The callbacks may come after this component is gone, so they hold a handle and do nothing once
  // it yields null; a captured this would dangle.
  engine::Handle<GameEntry> self(this);
  platform::SocialNetworkSdk::Get().Init(
      [self] {
        if (GameEntry* e = self.get()) e->OnInitComplete();
      },
      [self](bool shown) {
        if (GameEntry* e = self.get()) e->OnHideShow(shown);
      });
}

void GameEntry::OnInitComplete() {
  platform::SocialNetworkSdk& sdk = platform::SocialNetworkSdk::Get();
  // Completion alone does not mean success, so the flag is set only after this check; on failure
  // it keeps its value.
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    isFacebookInit() = true;
  } else {
    engine::LogMessage("GameEntry::OnInitComplete(): the social-network SDK failed to initialise");
  }
}

void GameEntry::OnHideShow(bool gameShown) {
  // Coming back sets the scale to 1, whatever it was before the game was hidden.
  engine().clock().SetTimeScale(gameShown ? 1 : 0);
  engine::LogMessage("GameEntry::OnHideShow(): time scale " + std::to_string(gameShown ? 1 : 0));
}

void GameEntry::OnAppPause(bool paused) {
  // Folding happens on the way to the background, since a mobile system may end a paused app with
  // no quit call; coming back needs nothing.
  if (!paused) return;
  if (RecordManager::SaveResult r = RecordManager::FoldJournal(); !r)
    engine::LogError("GameEntry::OnAppPause(): records not folded: " + r.error);
}

void GameEntry::OnAppQuit() {
  if (RecordManager::SaveResult r = RecordManager::FoldJournal(); !r)
    engine::LogError("GameEntry::OnAppQuit(): records not folded: " + r.error);
}

void GameEntry::OnAppFocus(bool focused) {
  AliyunLog::Instance().LoginLog(focused ? EMLoginState::entergame : EMLoginState::leavegame);
}
