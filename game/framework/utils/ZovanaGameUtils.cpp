/*
 * Collects helpers for text and number conversion, file access, timed callbacks, animation starts
 * and the installed package list. Two EngineLocal slots hold what lasts between calls: the host
 * component that runs WaitFor's sequences, and the list that GetAllPackages fills and
 * IsPackageInstalled searches. The helpers from CreateFolder to CopyFile pass their paths through
 * AllowedPath before touching storage and work on the normalised path it returns. PlayAnim
 * delivers its callback through WaitFor, so it follows a timer and not an animation event.
 */
#include "game/framework/utils/ZovanaGameUtils.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "game/framework/core/EngineLocal.h"
#include "platform/NativeBridge.h"

namespace fs = std::filesystem;

namespace ZovanaGame {

namespace {

// The kept object whose component owns the timed sequences of WaitFor.
class UtilsSequenceHost : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
};

// A handle and not a pointer, so Host can tell when the component has been destroyed and make a
// new one.
struct HostSlot {
  engine::Handle<UtilsSequenceHost> host;
};

struct PackagesSlot {
  std::vector<std::string> packages;
};

UtilsSequenceHost& Host() {
  engine::Handle<UtilsSequenceHost>& host = EngineLocal<HostSlot>().host;
  if (!host) {
    engine::GameObject& obj = engine::Current().CreateObject("[ZovanaGame.Utils]");
    // Keeps the host alive over scene changes, so waits already running are not lost with the old
    // scene.
    obj.SetKeptAcrossScenes();
    host = &obj.AddComponent<UtilsSequenceHost>();
  }
  return *host;
}

// The parameters are taken by value because they must live in the coroutine's frame until the wait
// ends. If the sequence is stopped first, the callback is not called.
engine::Sequence WaitThenCall(double seconds, std::function<void()> callback) {
  co_await engine::WaitForSeconds{seconds};
  if (callback) callback();
}

// "{0:D2}": at least two digits, a minus sign in front of negative values.
std::string D2(int64_t value) {
  // The 64-bit parameter lets the smallest int be negated without overflow. The zero goes after
  // the sign: -5 gives "-05".
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string_view Trimmed(std::string_view text) {
  // The cast matters for bytes above 127, as in UTF-8 text: isspace is undefined for negative
  // values other than EOF.
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // std::from_chars does not accept a leading plus, so one is dropped here: "+5" becomes "5". It
  // stays when another sign follows, so "+-5" still fails to parse.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

// Whether `path` lies inside `root` (both lexically normal).
bool IsInside(const fs::path& path, const fs::path& root) {
  // Compares whole path components, not characters: "/data/app2" seen from "/data/app" is
  // "../app2" and so lies outside. The root itself gives "." and counts as inside; an empty result
  // means no relative path exists.
  const fs::path rel = path.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

// The path a file helper may touch: relative paths are taken inside the private folder; the result must lie
// inside the private or the cache folder.
std::optional<fs::path> AllowedPath(std::string_view path, const char* operation) {
  const engine::Storage& storage = engine::Current().storage();
  const fs::path persistent = fs::path(storage.persistentDataPath()).lexically_normal();
  const fs::path cache = fs::path(storage.temporaryCachePath()).lexically_normal();
  fs::path p(path);
  if (p.is_relative()) p = persistent / p;
  // Normalising after the join resolves the ".." parts before the check: "a/../../x" ends up
  // beside the private folder and is refused.
  p = p.lexically_normal();
  // An empty path is refused explicitly, because joined to the private folder it would name that
  // folder itself.
  if (!path.empty() && (IsInside(p, persistent) || IsInside(p, cache))) return p;
  engine::LogError(std::string(operation) + ": refused a path outside the app's folders: " + std::string(path));
  return std::nullopt;
}

}  // namespace

void Utils::DebugLog(EventDefine::DebugType type, std::string_view text) {
  engine::LogMessage("[ZovanaGame] [debug:" + std::string(EnumName(type)) + "] " + std::string(text));
}

int Utils::GetRandomInt(int max) { return engine::Current().random().Range(0, max); }

std::string Utils::FormatTime(int seconds) { return D2(seconds / 60) + ":" + D2(seconds % 60); }

std::string Utils::GetTimeText(int seconds) {
  // The switch comes at exactly one hour: 3599 gives "59:59" and 3600 gives "01:00:00".
  if (seconds < 3600) return D2(seconds % 3600 / 60) + ":" + D2(seconds % 60);
  return D2(seconds / 3600) + ":" + D2(seconds % 3600 / 60) + ":" + D2(seconds % 60);
}

std::string Utils::GetHourText(float hours) {
  const int whole = static_cast<int>(hours);
  // Taken from the total minutes, cut to whole ones: 1.5 hours is 90 minutes, and 90 % 60 leaves
  // 30. Less than one minute, or a negative input, adds no part, so the result can be empty.
  const int minutes = static_cast<int>(hours * 60.0f) % 60;
  std::string out;
  if (whole > 0) out += std::to_string(whole) + "h";
  if (minutes > 0) out += std::to_string(minutes) + "m";
  return out;
}

int64_t Utils::GetTimeStamp(bool utc) {
  const engine::Clock& clock = engine::Current().clock();
  // Cuts the fraction, while Common::GetNowTime rounds it, so in the second half of a second the
  // two can differ by one.
  return (utc ? clock.UtcTicks() : clock.LocalTicks()) / engine::kTicksPerSecond;
}

double Utils::GetMilliseconds() { return static_cast<double>(engine::Current().clock().UtcTicks()) / 10'000.0; }

float Utils::GetScreenHeightSide() {
  const engine::Application& app = engine::Current().app();
  // Taking the larger side makes the result independent of orientation: 1080 x 2400 and 2400 x
  // 1080 both give 2400.
  return static_cast<float>(std::max(app.screenWidth, app.screenHeight));
}

float Utils::GetScreenWidthSide() {
  const engine::Application& app = engine::Current().app();
  return static_cast<float>(std::min(app.screenWidth, app.screenHeight));
}

std::vector<std::pair<std::string, std::string>> Utils::ParseUmengParam(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (text.empty()) return pairs;
  size_t start = 0;
  // Start may equal the size after a trailing ";"; that empty last piece has no "=" and is
  // skipped. When no separator is left, end is the size, so start moves past it and the loop
  // stops.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    const size_t eq = piece.find('=');
    // A second "=" disqualifies the piece: "a=1;b;c=2=3" gives only (a, 1). An empty key or value
    // is accepted.
    if (eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos)
      pairs.emplace_back(std::string(piece.substr(0, eq)), std::string(piece.substr(eq + 1)));
    start = end + 1;
  }
  return pairs;
}

int Utils::ParserInt(std::string_view text, int defaultValue) {
  const std::string_view t = Trimmed(text);
  int value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The number must use up the whole trimmed text, so "12a" gives the default, as does a value
  // outside the int range, which from_chars reports through ec.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return defaultValue;
  return value;
}

float Utils::ParserFloat(std::string_view text, float defaultValue) {
  const std::string_view t = Trimmed(text);
  float value = 0;
  // from_chars ignores the locale, so the decimal separator is a point on every device. It also
  // takes exponents such as "1e3", and "inf" and "nan".
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return defaultValue;
  return value;
}

int Utils::CeilNumber(int number, int factor) {
  if (factor == 0) return number;
  // 64-bit throughout: INT32_MIN / -1 does not fit an int.
  const int64_t n = number, f = factor;
  int64_t q = n / f;
  // Truncation already rounds a negative quotient up, so only an inexact positive one needs the
  // extra step: 101 / 50 is 2 with a rest, giving 3 and 150, while -101 / 50 stays -2 and gives
  // -100.
  if (n % f != 0 && ((n < 0) == (f < 0))) ++q;
  const int64_t result = q * f;
  // At the edge of the int range the result is the limit and may not be a multiple: 2147483647
  // with factor 2 would be 2147483648 and comes back as 2147483647.
  return static_cast<int>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

std::vector<std::string> Utils::SplitStr(std::string_view text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(',', start);
    // Empty pieces are kept: "a,,b" gives three parts and "a," gives "a" and an empty one.
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string Utils::Md5Sum(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest returns 1 on success. It can fail where the OpenSSL setup does not provide MD5, and
  // the caller then gets an exception instead of a wrong digest.
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("Md5Sum: the MD5 digest is not available");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half of the byte first, so 0x3f becomes "3f".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0f];
  }
  return out;
}

std::string Utils::GetDataPath() { return engine::Current().storage().persistentDataPath(); }

bool Utils::CreateFolder(std::string_view path) {
  const std::optional<fs::path> p = AllowedPath(path, "CreateFolder");
  if (!p) return false;
  engine::Storage& storage = engine::Current().storage();
  // A folder that is already there counts as success, so callers can ask for it before each write.
  if (storage.IsDirectory(*p)) return true;
  const engine::WriteResult r = storage.CreateDirectory(*p);
  if (!r) engine::LogError("CreateFolder: " + r.error);
  return r.ok;
}

bool Utils::CreateFile(std::string_view path, std::string_view bytes) {
  engine::LogMessage("CreateFile file path = " + std::string(path));
  const size_t slash = path.rfind('/');
  // Without a slash the folder is empty and the file goes straight into the private folder;
  // CreateFolder is then skipped, since it refuses an empty path.
  const std::string folder(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
  engine::LogMessage("CreateFile folder = " + folder);
  // Checked before the folder is made, so a refused path leaves no new folder behind.
  const std::optional<fs::path> p = AllowedPath(path, "CreateFile");
  if (!p) return false;
  if (!folder.empty() && !CreateFolder(folder)) return false;
  const engine::WriteResult r = engine::Current().storage().WriteText(*p, bytes);
  if (!r) engine::LogError("CreateFile: " + r.error);
  return r.ok;
}

bool Utils::isFileExists(std::string_view path) {
  const std::optional<fs::path> p = AllowedPath(path, "isFileExists");
  const engine::Storage& storage = engine::Current().storage();
  // A folder at the path counts as no file. The test of p must come first, because a refused path
  // has no value to read.
  return p && storage.Exists(*p) && !storage.IsDirectory(*p);
}

bool Utils::DeleteFile(std::string_view path) {
  const std::optional<fs::path> p = AllowedPath(path, "DeleteFile");
  engine::Storage& storage = engine::Current().storage();
  // A refused path, a missing file and a folder all give false, and nothing is deleted.
  if (!p || !storage.Exists(*p) || storage.IsDirectory(*p)) return false;
  return storage.Delete(*p);
}

bool Utils::CopyFile(std::string_view from, std::string_view to) {
  const std::optional<fs::path> source = AllowedPath(from, "CopyFile");
  // Both paths are checked before either result is tested, so two bad paths give two log lines.
  const std::optional<fs::path> target = AllowedPath(to, "CopyFile");
  if (!source || !target) return false;
  engine::Storage& storage = engine::Current().storage();
  if (storage.Exists(*target)) {
    engine::LogError("CopyFile: the target exists already: " + std::string(to));
    return false;
  }
  const engine::WriteResult r = storage.Copy(*source, *target);
  if (!r) engine::LogError("CopyFile: " + r.error);
  return r.ok;
}

engine::Sequence Utils::SetTexture(engine::Handle<engine::RawImage> image, std::string localPath) {
  const std::string url = localPath.find("file:///") != std::string::npos ? localPath : "file:///" + localPath;
  // Shared with the request's callback, which may outlive this sequence when it is stopped.
  struct Load {
    bool done = false;
    engine::HttpResponse response;
  };
  auto load = std::make_shared<Load>();
  engine::Current().System<engine::Http>().GetTexture(url, [load](const engine::HttpResponse& r) {
    // Copied, because the sequence reads the response in a later step, when the callback's
    // reference may no longer be valid.
    load->response = r;
    load->done = true;
  });
  while (!load->done) co_await engine::NextFrame{};
  DebugLog(EventDefine::DebugType::DATA_INFO, load->response.error);
  if (!load->response.error.empty() || !load->response.texture) co_return;
  // The handle is resolved after the wait, as the image may have gone while the file was loading.
  if (engine::RawImage* target = image.get()) target->SetTexture(load->response.texture);
}

const std::vector<std::string>& Utils::GetAllPackages() {
  std::vector<std::string>& list = EngineLocal<PackagesSlot>().packages;
  // Cleared before the bridge is looked up, so a failed call leaves no names from an earlier one.
  // The returned reference is to this same list, and the next call changes it under anyone still
  // holding it.
  list.clear();
  const platform::NativeBridge* bridge = platform::NativeBridge::Get();
  if (!bridge) {
    DebugLog(EventDefine::DebugType::DATA_ERROR, "GetAllPackages: no Android bridge on this platform");
    return list;
  }
  const std::vector<platform::ApplicationInfo> apps =
      bridge->GetInstalledApplications(platform::NativeBridge::GET_META_DATA);
  for (size_t i = 0; i < apps.size(); ++i) list.push_back(apps[i].packageName);
  return list;
}

bool Utils::IsPackageInstalled(std::string_view packageName) {
  // Before the first GetAllPackages the list is empty, so the answer is false for every name.
  const std::vector<std::string>& list = allInstalledPackages();
  return std::find(list.begin(), list.end(), packageName) != list.end();
}

const std::vector<std::string>& Utils::allInstalledPackages() { return EngineLocal<PackagesSlot>().packages; }

void Utils::WaitFor(double seconds, std::function<void()> callback) {
  // The sequence belongs to the shared host and not to the caller, so the callback can run after
  // the caller is gone. Callbacks should capture handles to objects that may be destroyed, since
  // no means to cancel is returned.
  engine::StartSequence(Host(), WaitThenCall(seconds, std::move(callback)));
}

void Utils::PlayAnim(engine::Animator& animator, std::string_view clip, int layer, std::function<void()> callback) {
  // ShowFirstFrame leaves an animator at speed 0; without this reset it would stay frozen.
  animator.speed = 1;
  animator.Play(clip, layer, 0);
  if (callback) WaitFor(animator.GetCurrentAnimatorStateInfo(0).length, std::move(callback));
}

void Utils::PlayAnim(engine::ClipPlayer& player, std::string_view clip, std::function<void()> callback) {
  engine::AnimationState* state = player.GetState(clip);
  if (state) {
    state->time = 0;
    // Speed 1 makes the clip's length equal its playing time, which the wait below relies on.
    state->speed = 1;
  }
  player.Play(clip);
  // When the player has no state for the clip there is no length to wait for, and the callback is
  // not scheduled.
  if (callback && state) WaitFor(state->length, std::move(callback));
}

void Utils::PlayAnims(engine::ClipPlayer& player, std::string_view clip, double time, float speed) {
  if (engine::AnimationState* state = player.GetState(clip)) {
    state->time = time;
    state->speed = speed;
  }
  player.Play(clip);
}

void Utils::ShowFirstFrame(engine::ClipPlayer& player) { ShowFirstFrame(player, player.clip); }

void Utils::ShowFirstFrame(engine::ClipPlayer& player, std::string_view clip) {
  // The order matters: the clip is rewound and started so that Sample has its first frame to
  // apply, then stopped at once so it does not play on.
  player.Rewind(clip);
  player.Play(clip);
  player.Sample();
  player.Stop();
}

void Utils::ShowFirstFrame(engine::Animator& animator, std::string_view clip) {
  // Speed 0 holds the state at its start. It applies to the whole animator and lasts until
  // something sets it again, as PlayAnim does.
  animator.speed = 0;
  animator.Play(clip, 0, 0);
}

}  // namespace ZovanaGame
