/*
 * Turns the advert and goods enums into the text used in log lines. Each ToString overload is
 * chosen by its argument's enum type and passes the matching table to NameOf, which uses the
 * member's value as an index. The tables therefore depend on the enums' declaration order, and a
 * new member needs its name inserted at the same position.
 */
#include "game/sdk/AnalyticsEnums.h"

#include <array>
#include <string_view>

namespace {

// The member names in declaration order, so that a member's value indexes its name.
template <class E, size_t N>
std::string NameOf(E e, const std::array<std::string_view, N>& names) {
  // The conversion to an unsigned type lets one comparison cover both ends: a negative value
  // becomes a very large index and fails the test below just as one past the end does.
  const auto i = static_cast<size_t>(e);
  // An unknown value gives an empty string and does not throw, so a log line built from it simply
  // has a gap. N is deduced from the table passed in, so the bound follows each table's own size.
  return i < N ? std::string(names[i]) : std::string();
}

constexpr std::array<std::string_view, 3> kADType = {"insertads", "video", "fullvideo"};
constexpr std::array<std::string_view, 5> kADPlatform = {"QiXun", "MoPub", "IronSource", "zovana", "none"};
constexpr std::array<std::string_view, 8> kADState = {"adsloading", "loadfail", "show",  "over",
                                                      "reward",     "close",    "click", "exposure"};
// The spelling here is what appears in the messages AdsSdkMgr logs for a dropped request or an
// unknown placement. The entries from winfreestars (5) to winpropproplife (16) mirror the run of
// twelve placements that AdsSdkMgr::Payouts walks by value, so a name added inside that run
// belongs to a placement paid by the win window.
constexpr std::array<std::string_view, 33> kAdLocaltion = {"signday",
                                                           "freelife",
                                                           "playgamebooster",
                                                           "rePlaygamebooster",
                                                           "buymoves",
                                                           "winfreestars",
                                                           "winpropprop1",
                                                           "winpropprop2",
                                                           "winpropprop3",
                                                           "winpropprop4",
                                                           "winpropprop5",
                                                           "winpropprop6",
                                                           "winproppropcoins1",
                                                           "winproppropcoins2",
                                                           "winproppropcoins3",
                                                           "winproppropcoins4",
                                                           "winpropproplife",
                                                           "adswindows1_1",
                                                           "adswindows1_2",
                                                           "adswindows1_3",
                                                           "adswindows2_1",
                                                           "adswindows2_2",
                                                           "adswindows2_3",
                                                           "adswindows3_1",
                                                           "adswindows3_2",
                                                           "adswindows3_3",
                                                           "gameads",
                                                           "chest1",
                                                           "chest2",
                                                           "InterstitialWin",
                                                           "InterstitialFail",
                                                           "InterstitialQuit",
                                                           "none"};
// Used for the place in a "gained" line of AliyunLog::PropLog. Changing a spelling, such as
// levegain, changes the text the goods observer receives.
constexpr std::array<std::string_view, 14> kPropsGetLocaltion = {
    "winfreeads", "dailyrewards", "levelchest",  "starschest",     "xianshi",  "coinsbuy",  "shopbuy",
    "levegain",   "piggybank",    "freerewards", "difficultypack", "facebook", "christmas", "none"};
// The counterpart for "spent" lines: using the second booster, for instance, gives prop2, whose
// index is 1 because the values start at 0.
constexpr std::array<std::string_view, 10> kUsePropLocaltion = {"prop1", "prop2",   "prop3",   "prop4",       "prop5",
                                                                "prop6", "buylife", "buymove", "leveconsume", "none"};

// In these three enums none is the last member, so its value plus one is the number of names
// needed: 32 + 1 = 33, 13 + 1 = 14 and 9 + 1 = 10. A member added before none without widening its
// table stops the build. A new member must go before none, since one placed after it would not be
// counted. Order is not checked.
static_assert(kAdLocaltion.size() == static_cast<size_t>(EMAdLocaltion::none) + 1);
static_assert(kPropsGetLocaltion.size() == static_cast<size_t>(EMPropsGetLocaltion::none) + 1);
static_assert(kUsePropLocaltion.size() == static_cast<size_t>(EMUsePropLocaltion::none) + 1);

}  // namespace

// The result is a new string that the caller owns, so it can be joined straight into a log line.
std::string ToString(EMADType t) { return NameOf(t, kADType); }
std::string ToString(EMADPlatform p) { return NameOf(p, kADPlatform); }
std::string ToString(EMADState s) { return NameOf(s, kADState); }
std::string ToString(EMAdLocaltion l) { return NameOf(l, kAdLocaltion); }
std::string ToString(EMPropsGetLocaltion l) { return NameOf(l, kPropsGetLocaltion); }
std::string ToString(EMUsePropLocaltion l) { return NameOf(l, kUsePropLocaltion); }
