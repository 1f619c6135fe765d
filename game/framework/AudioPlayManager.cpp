/*
 * Creates the audio service on an object kept across scenes; Init must register it before Instance
 * can hand it out.
 */
#include "game/framework/AudioPlayManager.h"

#include "engine/Engine.h"
#include "game/framework/EngineLocal.h"

AudioPlayManager* AudioPlayManager::Instance() { return StaticInstance<AudioPlayManager>::Get(); }

void AudioPlayManager::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("[AudioManager]");
  StaticInstance<AudioPlayManager>::Set(&obj.AddComponent<AudioPlayManager>());
  obj.SetKeptAcrossScenes();
}
