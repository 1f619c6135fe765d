/*
 * Runs the social log-in from request to stored user id. Init puts the component on a kept object,
 * OnFacebookLogin asks the SDK for permissions, and the SDK's answer comes back through
 * AuthCallback, which writes the id to the records.
 */
#include "game/social/FacebookManager.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/app/GameEntry.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/records/RecordManager.h"
#include "platform/SocialNetworkSdk.h"

FacebookManager* FacebookManager::Instance() { return StaticInstance<FacebookManager>::Get(); }

void FacebookManager::OnCreate() { StaticInstance<FacebookManager>::Set(this); }

void FacebookManager::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("[FacebookManager]");
  obj.SetKeptAcrossScenes();
  obj.AddComponent<FacebookManager>();
}

void FacebookManager::OnFacebookLogin() {
  if (!GameEntry::isFacebookInit()) return;
  // The answer can come after this component is gone, so the callback holds a handle and does
  // nothing when it yields null.
  engine::Handle<FacebookManager> self(this);
  platform::SocialNetworkSdk::Get().LogInWithReadPermissions({"public_profile", "user_friends", "email"}, [self] {
    if (FacebookManager* m = self.get()) m->AuthCallback();
  });
}

void FacebookManager::AuthCallback() {
  platform::SocialNetworkSdk& sdk = platform::SocialNetworkSdk::Get();
  // A cancelled or failed log-in ends here, as does an answer that arrives while a cloud save is
  // loaded.
  if (!sdk.IsLoggedIn() || fbUser) return;
  RecordManager::SaveRecord("Team", "facebookID", std::string_view(sdk.AccessTokenUserId()));
}

void FacebookManager::UpUserLevel() {}

void FacebookManager::UpUserGold() {}

void FacebookManager::UpUserDifficultLevel() {}

void FacebookManager::UpUserProp() {}

void FacebookManager::UpUserNextLevelBox() {}

void FacebookManager::UpUserNextStarBox() {}

void FacebookManager::UpUserNextXinshibaoxiang() {}
