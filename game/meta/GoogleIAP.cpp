#include "game/meta/GoogleIAP.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"

GoogleIAP* GoogleIAP::Instance() { return StaticInstance<GoogleIAP>::Get(); }

void GoogleIAP::OnCreate() { StaticInstance<GoogleIAP>::Set(this); }

void GoogleIAP::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("GoogleIAP");
  obj.SetKeptAcrossScenes();
  obj.AddComponent<GoogleIAP>();
}
