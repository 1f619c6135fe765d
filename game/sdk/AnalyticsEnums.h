/*
 * Gives analytics lines the text for login, level, event, advert, purchase and goods values. A
 * caller picks an enumeration member and the matching ToString overload turns it into the word
 * that is logged, so renaming a member without its string, or the other way round, makes code and
 * log disagree. Two lookups are used in the inline overloads: a switch, which does not depend on
 * member order, and a table indexed by the member's value, which does. AdsWindowsLocaltion also
 * relies on order, computing a member by arithmetic.
 */
#pragma once
// The enumerations passed to the analytics line builder. Members travel as their declared names.

#include <string>

enum class EMLoginState { leavegame, entergame, opengame, startgame, exitgame };

inline std::string ToString(EMLoginState s) {
  switch (s) {
    case EMLoginState::leavegame:
      return "leavegame";
    case EMLoginState::entergame:
      return "entergame";
    case EMLoginState::opengame:
      return "opengame";
    case EMLoginState::startgame:
      return "startgame";
    case EMLoginState::exitgame:
      return "exitgame";
  }
  // Reached only by a value that is no declared member, such as a cast integer; it yields an empty
  // text. The switch has no default label, so a compiler that warns about unhandled members can
  // point out a new one.
  return {};
}

// The map's icon taps and pop-ups (event lines).
enum class EMEventType { starschest, levelchest, piggbank, sign, xianshi, freereward, facebook, rateus };
enum class EMEventState { clickicon, popup, receive, close };
// The team pages' lines.
enum class EMTeamType { chick };
enum class EMTeamRankType { Click };

inline std::string ToString(EMEventType t) {
  switch (t) {
    case EMEventType::starschest:
      return "starschest";
    case EMEventType::levelchest:
      return "levelchest";
    case EMEventType::piggbank:
      return "piggbank";
    case EMEventType::sign:
      return "sign";
    case EMEventType::xianshi:
      return "xianshi";
    case EMEventType::freereward:
      return "freereward";
    case EMEventType::facebook:
      return "facebook";
    case EMEventType::rateus:
      return "rateus";
  }
  return {};
}

inline std::string ToString(EMEventState s) {
  switch (s) {
    case EMEventState::clickicon:
      return "clickicon";
    case EMEventState::popup:
      return "popup";
    case EMEventState::receive:
      return "receive";
    case EMEventState::close:
      return "close";
  }
  return {};
}
// The argument is ignored because there is one member; a second member would also travel as
// "chick" until this becomes a lookup.
inline std::string ToString(EMTeamType) { return "chick"; }
inline std::string ToString(EMTeamRankType) { return "Click"; }

// The steps of one store payment (purchase lines).
enum class EMPurchaseState { launchpayment, closepayment, paymentsuccessful, paymentfailure };

// --- adverts (member value = position) ---
enum class EMADType { insertads, video, fullvideo };
enum class EMADPlatform { QiXun, MoPub, IronSource, zovana, none };
enum class EMADState { adsloading, loadfail, show, over, reward, close, click, exposure };
enum class EMAdLocaltion {
  signday,
  freelife,
  playgamebooster,
  rePlaygamebooster,
  buymoves,
  winfreestars,
  winpropprop1,
  winpropprop2,
  winpropprop3,
  winpropprop4,
  winpropprop5,
  winpropprop6,
  winproppropcoins1,
  winproppropcoins2,
  winproppropcoins3,
  winproppropcoins4,
  winpropproplife,
  // These nine must stay adjacent and in this order, step first and group second, because
  // AdsWindowsLocaltion counts from the first of them.
  adswindows1_1,
  adswindows1_2,
  adswindows1_3,
  adswindows2_1,
  adswindows2_2,
  adswindows2_3,
  adswindows3_1,
  adswindows3_2,
  adswindows3_3,
  gameads,
  chest1,
  chest2,
  InterstitialWin,
  InterstitialFail,
  InterstitialQuit,
  none
};

// The free-reward window's placement of a step and a group, each 1 to 3.
constexpr EMAdLocaltion AdsWindowsLocaltion(int step, int group) {
  // Step 2, group 3 gives the offset 3 * 1 + 2 = 5, which is adswindows2_3. The range is not
  // checked: step 4, group 1 would give offset 9, which is gameads.
  return static_cast<EMAdLocaltion>(static_cast<int>(EMAdLocaltion::adswindows1_1) + 3 * (step - 1) + (group - 1));
}

std::string ToString(EMADType t);
std::string ToString(EMADPlatform p);
std::string ToString(EMADState s);
std::string ToString(EMAdLocaltion l);

// --- goods gained and spent ---
enum class EMPropsGetLocaltion {
  winfreeads,
  dailyrewards,
  levelchest,
  starschest,
  xianshi,
  coinsbuy,
  shopbuy,
  levegain,
  piggybank,
  freerewards,
  difficultypack,
  facebook,
  christmas,
  none
};
// A line for gained goods passes none here and names its source in EMPropsGetLocaltion, as the
// purchase code does with shopbuy and piggybank.
enum class EMUsePropLocaltion { prop1, prop2, prop3, prop4, prop5, prop6, buylife, buymove, leveconsume, none };

// In AndroidManager, Pay logs launchpayment, onPurchaseSuccess paymentsuccessful, onPurchaseFail
// paymentfailure and onPurchaseError closepayment.
inline std::string ToString(EMPurchaseState s) {
  switch (s) {
    case EMPurchaseState::launchpayment:
      return "launchpayment";
    case EMPurchaseState::closepayment:
      return "closepayment";
    case EMPurchaseState::paymentsuccessful:
      return "paymentsuccessful";
    case EMPurchaseState::paymentfailure:
      return "paymentfailure";
  }
  return {};
}

std::string ToString(EMPropsGetLocaltion l);
std::string ToString(EMUsePropLocaltion l);

// Goods counted per level and in purchases; booster n is prop<n>.
enum class EMProps { coins, life, prop1, prop2, prop3, prop4, prop5, prop6, none };
// The steps of a level (level lines).
enum class EMLevelState { enter, pause_quit_quit, win, fail, retry, retryad };

inline std::string ToString(EMProps p) {
  // Indexed by the member's value, so the order must match EMProps: prop3 has value 4 and reads
  // the fifth name. The index is not checked, so p must be a declared member.
  static constexpr const char* kNames[] = {"coins", "life",  "prop1", "prop2", "prop3",
                                           "prop4", "prop5", "prop6", "none"};
  return kNames[static_cast<int>(p)];
}

inline std::string ToString(EMLevelState s) {
  // Same positional rule as for EMProps: a step inserted in the middle of EMLevelState needs its
  // name at the same place here.
  static constexpr const char* kNames[] = {"enter", "pause_quit_quit", "win", "fail", "retry", "retryad"};
  return kNames[static_cast<int>(s)];
}
