/*
 * Keeps a bounded record of analytics calls and turns event ids into their names. An id's numeric
 * value is its index in the name table, so enum and table have to change together.
 */
#include "game/sdk/AdjustSdkMgr.h"

#include <array>

#include "game/framework/core/EngineLocal.h"

namespace {

// The order must follow EMEventID exactly: IAP_gold1 has the value 9 and so takes the tenth entry.
// A new member needs its name at the same position, or the names after it shift.
constexpr std::array<std::string_view, 30> kNames = {"adltv",
                                                     "IAP_Event",
                                                     "IAP_User",
                                                     "IAP_StarterPackage",
                                                     "IAP_ProPackage",
                                                     "IAP_MasterPackage",
                                                     "IAP_SuperPackage",
                                                     "IAP_MegaPackage",
                                                     "IAP_LegendaryPackage",
                                                     "IAP_gold1",
                                                     "IAP_gold2",
                                                     "IAP_gold3",
                                                     "IAP_gold4",
                                                     "IAP_gold5",
                                                     "IAP_gold6",
                                                     "IAP_Piggybank",
                                                     "IAP_Shop_Walk",
                                                     "IAP_User_Potential",
                                                     "IAP_20",
                                                     "IAP_20_50",
                                                     "IAP_50",
                                                     "Level_10",
                                                     "Level_15",
                                                     "Level_20",
                                                     "Level_50",
                                                     "Level_100",
                                                     "Level_150",
                                                     "Level_200",
                                                     "Level_250",
                                                     "Level_300"};
// Level_300 is the last member with value 29, so 30 names are expected. This compares sizes only;
// it does not notice two swapped names, and a member added after Level_300 is not counted.
static_assert(kNames.size() == static_cast<size_t>(AdjustSdkMgr::EMEventID::Level_300) + 1);

}  // namespace

// A value outside the table makes at() throw std::out_of_range instead of reading past the end.
std::string_view AdjustSdkMgr::ToString(EMEventID id) { return kNames.at(static_cast<size_t>(id)); }

AdjustSdkMgr& AdjustSdkMgr::Instance() { return EngineLocal<AdjustSdkMgr>(); }

void AdjustSdkMgr::AddAdjustEvent(EMEventID eventID, float money) {
  // The oldest entry goes before the new one is added, so the list never exceeds kKeptEvents: the
  // 201st call pushes out the first. Erasing at the front shifts the rest down, which keeps them
  // oldest first.
  if (events_.size() == kKeptEvents) events_.erase(events_.begin());
  events_.emplace_back(eventID, money);
}
