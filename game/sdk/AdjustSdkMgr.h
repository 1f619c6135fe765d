#pragma once
// The attribution manager: created on first use and kept for the run; its event hook sends nothing and keeps
// the latest calls with their arguments.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AdjustSdkMgr {
 public:
  // Member names double as analytics event names.
  enum class EMEventID {
    adltv,
    IAP_Event,
    IAP_User,
    IAP_StarterPackage,
    IAP_ProPackage,
    IAP_MasterPackage,
    IAP_SuperPackage,
    IAP_MegaPackage,
    IAP_LegendaryPackage,
    IAP_gold1,
    IAP_gold2,
    IAP_gold3,
    IAP_gold4,
    IAP_gold5,
    IAP_gold6,
    IAP_Piggybank,
    IAP_Shop_Walk,
    IAP_User_Potential,
    IAP_20,
    IAP_20_50,
    IAP_50,
    Level_10,
    Level_15,
    Level_20,
    Level_50,
    Level_100,
    Level_150,
    Level_200,
    Level_250,
    Level_300
  };
  static std::string_view ToString(EMEventID id);

  static AdjustSdkMgr& Instance();

  bool InitSDK() { return true; }
  void AddAdjustEvent(EMEventID eventID, float money);
  // The latest calls, oldest first (at most kKeptEvents).
  const std::vector<std::pair<EMEventID, float>>& Events() const { return events_; }
  static constexpr size_t kKeptEvents = 200;

  // Created empty and never filled.
  std::map<EMEventID, std::string> dicEventID;

 private:
  std::vector<std::pair<EMEventID, float>> events_;
};
