#pragma once
// One reward: an id (1 to 6 the boosters, 7 lives, 8 coins) and a count.

class RewardObj {
 public:
  RewardObj(int rewardID, int rewardNum) : rewardID(rewardID), rewardNum(rewardNum) {}

  int rewardID;
  int rewardNum;
};
