#pragma once
// The social-network login and the cloud save of progress.

#include <optional>
#include <string>

#include "engine/Object.h"

// The cloud save of a logged-in player.
struct FaceBookUser {
  std::string id;
  std::string name;
};

class FacebookManager : public engine::Component {
 public:
  static FacebookManager* Instance();

  // Load-time hook: the kept object "[FacebookManager]" with the component.
  static void Init();

  // The loaded cloud save; none while logged out or before a cloud save is loaded.
  std::optional<FaceBookUser> fbUser;

  // Starts the social log-in (once the SDK has initialised) with the read permissions "public_profile",
  // "user_friends" and "email"; the answer goes to AuthCallback.
  void OnFacebookLogin();
  // A logged-in answer stores the token's user id in "Team"/"facebookID". Loading the cloud save comes with
  // the social features.
  void AuthCallback();

  // Mirrors of the player's progress into the cloud-save record: level, coins and the difficult level, each
  // with the upload date; the six booster counts, the next level chest, the star chest and the limited-time
  // chest's start level, without it. They do nothing while no cloud-save record is loaded, that is without a
  // social login; until those come the cloud save is never loaded, so there is no record to mirror into. Virtual, so
  // that a test can watch what is mirrored.
  virtual void UpUserLevel();
  virtual void UpUserGold();
  virtual void UpUserDifficultLevel();
  virtual void UpUserProp();
  virtual void UpUserNextLevelBox();
  virtual void UpUserNextStarBox();
  virtual void UpUserNextXinshibaoxiang();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
