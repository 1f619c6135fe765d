/*
 * Carries out HTTP and file requests on worker threads and hands each answer back on the engine's
 * thread. Send checks a request and queues a shared HttpCall; a worker executes it, fills its
 * private result and puts it on the finished list. The Messages phase empties that list, and
 * Deliver publishes the result, saves a download and runs the callback. One mutex guards the
 * queues, while the running transfer has its own lock, so Abort and the destructor can stop it
 * from outside. Refused requests take the same finished list, so a callback never runs inside
 * Send.
 */
#include "engine/Http.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/ImageDecode.h"

namespace engine {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Hops 0 to 4 may follow a redirect, so one call sends at most six requests; a redirect answered
// to the sixth is delivered as the final response.
constexpr int kMaxRedirects = 5;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 0x7F have where char is signed.
std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct ParsedUrl {
  std::string scheme;  // "http", "https" or "file"
  std::string host;
  int port = 0;
  std::string target;  // path and query for http(s); the local path for file
};

// A bracketed host is an IPv6 literal, so colons are allowed there only. In the plain form a
// leftover colon fails the test: "a:b:80" splits at its last colon, and the host "a:b" is refused.
bool ValidHost(std::string_view host, bool bracketed) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    const bool ok =
        bracketed ? (std::isxdigit(c) || c == ':' || c == '.') : (std::isalnum(c) || c == '-' || c == '.' || c == '_');
    if (!ok) return false;
  }
  return true;
}

// The path and query as they go on the request line: no fragment, and bytes that cannot stand there
// (controls, blanks, non-ASCII) percent-encoded, so a URL can never add a header or a second request.
std::string RequestTarget(std::string_view tail) {
  // The server never gets the fragment. A tail that starts with the query gains a slash, so "?q=1"
  // becomes "/?q=1".
  if (size_t hash = tail.find('#'); hash != std::string_view::npos) tail = tail.substr(0, hash);
  std::string out;
  if (tail.empty() || tail.front() != '/') out = "/";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : tail) {
    // A blank (0x20) becomes "%20": the high four bits give 2, the low four give 0. The percent
    // sign itself passes unchanged, so text that is already encoded is not encoded twice.
    if (c <= 0x20 || c >= 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<ParsedUrl> ParseUrl(std::string_view url, std::string& error) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) {
    error = "not an absolute URL";
    return std::nullopt;
  }
  ParsedUrl u;
  u.scheme = ToLower(url.substr(0, sep));
  std::string_view rest = url.substr(sep + 3);
  if (u.scheme == "file") {
    u.target = std::string(rest);
    return u;
  }
  if (u.scheme != "http" && u.scheme != "https") {
    error = "unsupported URL scheme \"" + u.scheme + "\"";
    return std::nullopt;
  }
  // The authority ends at the first slash, question mark or hash. With none of them, end is npos:
  // the whole rest is the authority and the tail is empty.
  const size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  const std::string_view tail = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  if (authority.find('@') != std::string_view::npos) {
    error = "URL with user information refused";
    return std::nullopt;
  }
  std::string_view host = authority, port;
  bool bracketed = false;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      error = "malformed host in URL";
      return std::nullopt;
    }
    host = authority.substr(1, close - 1);
    bracketed = true;
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') {
        error = "malformed host in URL";
        return std::nullopt;
      }
      port = after.substr(1);
    }
  } else if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (!ValidHost(host, bracketed)) {
    error = "malformed host in URL";
    return std::nullopt;
  }
  u.host = ToLower(host);
  // The scheme's default port stands when none is given, and also when the colon is followed by
  // nothing, as in "host:".
  u.port = u.scheme == "https" ? 443 : 80;
  if (!port.empty()) {
    int p = 0;
    for (char c : port) {
      // Testing p before each further digit keeps the int from overflowing: for "999999" p is
      // 99999 after five digits, and the sixth ends the loop with -1. A value such as 65536 gets
      // through the loop and is refused by the range test after it.
      if (!std::isdigit(static_cast<unsigned char>(c)) || p > 65535) {
        p = -1;
        break;
      }
      p = p * 10 + (c - '0');
    }
    if (p <= 0 || p > 65535) {
      error = "malformed port in URL";
      return std::nullopt;
    }
    u.port = p;
  }
  u.target = RequestTarget(tail);
  return u;
}

// Where a redirect's Location points, seen from `base`.
std::optional<ParsedUrl> ResolveLocation(const ParsedUrl& base, const std::string& location) {
  std::string error;
  if (location.find("://") != std::string::npos) return ParseUrl(location, error);
  if (location.starts_with("//")) return ParseUrl(base.scheme + ":" + location, error);
  // Scheme, host and port carry over from the base; only the target changes.
  ParsedUrl next = base;
  if (location.starts_with('/')) {
    next.target = RequestTarget(location);
  } else {
    // A relative location replaces what follows the last slash of the base path, once the query is
    // cut off: base "/a/b?x=1" with location "c" gives "/a/" and then "/a/c".
    std::string dir = base.target.substr(0, base.target.find('?'));
    dir = dir.substr(0, dir.rfind('/') + 1);
    next.target = RequestTarget(dir + location);
  }
  return next;
}

std::string ErrorText(httplib::Error e) {
  switch (e) {
    case httplib::Error::Connection:
      return "cannot connect";
    case httplib::Error::Read:
      return "connection lost while reading the answer";
    case httplib::Error::Write:
      return "connection lost while sending";
    case httplib::Error::ConnectionTimeout:
      return "timed out";
    case httplib::Error::SSLConnection:
      return "TLS handshake failed";
    case httplib::Error::SSLServerVerification:
      return "server certificate not trusted";
    default:
      return "HTTP error: " + httplib::to_string(e);
  }
}

// Other 3xx codes, such as 304, ask for no new request and are delivered as ordinary answers.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A NUL counts as a break too. It needs its own search, because the character set given to
// find_first_of is a C string and would end at it.
bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n", 0) != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

// Compares whole path components, not characters, so "/data/app2" is not inside "/data/app". The
// root itself counts as inside. Both paths must already be canonical.
bool IsInside(const fs::path& child, const fs::path& root) {
  auto [r, c] = std::mismatch(root.begin(), root.end(), child.begin(), child.end());
  return r == root.end();
}

// Resolves links and ".." in the part of the path that exists, so a path that leaves a root
// through them no longer compares as inside. The target need not exist yet, which a new download
// file requires. On an error the path is only normalized as text.
fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? p.lexically_normal() : c;
}

bool InsideAny(const fs::path& p, const std::vector<fs::path>& roots) {
  const fs::path c = Canonical(p);
  return std::any_of(roots.begin(), roots.end(), [&](const fs::path& r) { return IsInside(c, r); });
}

std::string LastSegment(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const size_t slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

// The local path of a file URL: "file:///a/b" and "file:////a/b" both name /a/b.
std::string FileUrlPath(std::string_view rest) {
  size_t i = 0;
  while (i < rest.size() && rest[i] == '/') ++i;
  return "/" + std::string(rest.substr(i));
}

}  // namespace

namespace detail {

// Shared by the caller's operation, the queues and the worker. The worker writes only result; the
// engine's thread reads it after taking the call off the finished list under the mutex, so the
// response needs no lock of its own.
struct HttpCall {
  HttpRequest request;
  ParsedUrl url;
  Http::Callback callback;
  HttpResponse result;    // written by the worker; handed over through the finished queue
  HttpResponse response;  // main thread only: what the caller sees once done
  bool done = false;      // main thread only

  std::atomic<bool> cancel{false};
  std::mutex clientMutex;
  httplib::ClientImpl* client = nullptr;  // the transfer running now, to stop it from another thread

  // Sets the flag before taking the lock. Fetch tests the flag under the same lock before it
  // publishes its client, so either the client is found here and stopped, or Fetch sees the flag
  // and sends nothing.
  void Cancel() {
    cancel = true;
    std::lock_guard lock(clientMutex);
    if (client) client->stop();
  }
};

}  // namespace detail

// The mutex guards jobs, active, finished and stopping. The root lists are filled before any
// worker starts and only read afterwards, so workers use them without the lock.
struct Http::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::shared_ptr<detail::HttpCall>> jobs;
  std::vector<std::shared_ptr<detail::HttpCall>> active;
  std::vector<std::shared_ptr<detail::HttpCall>> finished;
  bool stopping = false;
  std::vector<std::thread> workers;
  std::vector<fs::path> readRoots, writeRoots;

  // Threads start with the first accepted request. The caller holds the mutex, so a new worker
  // waits until the job has been queued and the lock released.
  void Start() {
    if (!workers.empty()) return;
    for (int i = 0; i < kWorkers; ++i) workers.emplace_back([this] { Run(); });
  }

  void Run() {
    for (;;) {
      std::shared_ptr<detail::HttpCall> call;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Stopping wins over waiting jobs: those still queued at shutdown are dropped without an
        // answer.
        if (stopping) return;
        call = std::move(jobs.front());
        jobs.pop_front();
        // Moved from jobs to active under one lock, so WaitForWorkers cannot see both lists empty
        // while a call is in hand, and the destructor finds every running call to cancel.
        active.push_back(call);
      }
      Execute(*call);
      {
        std::lock_guard lock(mutex);
        // Leaves active and enters finished in one locked step; once WaitForWorkers sees no work,
        // all results are waiting for delivery.
        active.erase(std::find(active.begin(), active.end(), call));
        finished.push_back(std::move(call));
      }
      idle.notify_all();
    }
  }

  void Execute(detail::HttpCall& call) const {
    HttpResponse& r = call.result;
    if (call.url.scheme == "file")
      ReadFile(call, r);
    else
      Fetch(call, r);
    // Checked after the transfer because a stopped one may have left another error or returned
    // with none; "aborted" replaces either.
    if (call.cancel) {
      r.error = "aborted";
      r.aborted = true;
      return;
    }
    // Decoding happens here on the worker, so a large picture does not hold up the frame. A failed
    // decode sets the error but keeps the status and body.
    if (r.error.empty() && call.request.decodeTexture && r.status >= 200 && r.status < 300) {
      DecodedImage img = DecodeImage(r.body);
      if (!img.texture) {
        r.error = img.error;
      } else {
        img.texture->path = call.request.url;
        img.texture->name = LastSegment(call.request.url);
        r.texture = std::move(img.texture);
      }
    }
  }

  void ReadFile(detail::HttpCall& call, HttpResponse& r) const {
    const fs::path path = FileUrlPath(call.url.target);
    if (!InsideAny(path, readRoots)) {
      r.error = "file outside the app's folders: " + path.string();
      return;
    }
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
      r.error = "cannot open file " + path.string();
      return;
    }
    // The size is checked before the buffer is allocated; a file of exactly maxBodyBytes is
    // accepted.
    if (size > call.request.maxBodyBytes) {
      r.error = "file larger than " + std::to_string(call.request.maxBodyBytes) + " bytes";
      return;
    }
    r.body.resize(static_cast<size_t>(size));
    if (!in.read(r.body.data(), static_cast<std::streamsize>(size))) {
      r.body.clear();
      r.error = "cannot read file " + path.string();
      return;
    }
    // A file read reports 200 so that the success tests for decoding and saving work for files as
    // for HTTP.
    r.status = 200;
  }

  void Fetch(detail::HttpCall& call, HttpResponse& r) const {
    const HttpRequest& rq = call.request;
    // One deadline covers the whole call, redirects included; each hop gets only the time that is
    // left. A zero or negative timeout fails as "timed out" before anything is sent.
    const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                   std::chrono::duration<double>(std::max(0.0, rq.timeoutSeconds)));
    ParsedUrl target = call.url;
    std::string method = rq.method == HttpMethod::Post ? "POST" : "GET";
    std::string body = rq.body;
    for (int hop = 0;; ++hop) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - SteadyClock::now());
      if (left.count() <= 0) {
        r.error = "timed out";
        return;
      }
      std::unique_ptr<httplib::ClientImpl> cli;
      if (target.scheme == "https") {
        auto ssl = std::make_unique<httplib::SSLClient>(target.host, target.port);
        ssl->enable_server_certificate_verification(true);
        cli = std::move(ssl);
      } else {
        cli = std::make_unique<httplib::ClientImpl>(target.host, target.port);
      }
      // The socket timeouts end a little after the deadline (the library rounds them to milliseconds), so a
      // stall always reads as "timed out" below.
      const auto socketTimeout = left + std::chrono::milliseconds(20);
      const time_t sec = static_cast<time_t>(socketTimeout.count() / 1000000);
      const time_t usec = static_cast<time_t>(socketTimeout.count() % 1000000);
      cli->set_connection_timeout(sec, usec);
      cli->set_read_timeout(sec, usec);
      cli->set_write_timeout(sec, usec);
      cli->set_keep_alive(false);
      // Redirects are followed by the loop here, which applies its own host, method and deadline
      // rules.
      cli->set_follow_location(false);

      httplib::Request req;
      req.method = method;
      req.path = target.target;
      for (const auto& [k, v] : rq.headers) req.headers.emplace(k, v);
      if (method == "POST") {
        req.body = body;
        req.set_header("Content-Type", rq.contentType);
      }
      std::string received;
      enum class Stop { None, Deadline, TooLarge } stop = Stop::None;
      // Returning false makes send fail, and stop keeps the reason for the error text. The
      // deadline is tested for each piece because a slow but steady answer never triggers the
      // socket timeouts.
      req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
        if (call.cancel) return false;
        if (SteadyClock::now() > deadline) {
          stop = Stop::Deadline;
          return false;
        }
        if (received.size() + n > rq.maxBodyBytes) {
          stop = Stop::TooLarge;
          return false;
        }
        received.append(data, n);
        return true;
      };
      httplib::Response res;
      httplib::Error err = httplib::Error::Success;
      {
        std::lock_guard lock(call.clientMutex);
        if (call.cancel) return;
        call.client = cli.get();
      }
      const bool ok = cli->send(req, res, err);
      {
        std::lock_guard lock(call.clientMutex);
        // Cleared under the lock before cli is destroyed, so Cancel cannot call stop on a freed
        // client.
        call.client = nullptr;
      }
      if (call.cancel) return;
      if (!ok) {
        if (stop == Stop::TooLarge)
          r.error = "answer larger than " + std::to_string(rq.maxBodyBytes) + " bytes";
        else if (stop == Stop::Deadline || SteadyClock::now() >= deadline)
          r.error = "timed out";
        else
          r.error = ErrorText(err);
        return;
      }
      if (IsRedirect(res.status) && hop < kMaxRedirects && res.has_header("Location")) {
        auto next = ResolveLocation(target, res.get_header_value("Location"));
        // The host must be that of the first request, whatever hop this is. A redirect elsewhere,
        // or one that cannot be parsed, is not followed: its 3xx answer goes to the caller.
        if (next && (next->scheme == "http" || next->scheme == "https") && next->host == call.url.host) {
          target = std::move(*next);
          // A 303 turns into GET, and so does a POST answered with 301 or 302; 307 and 308 repeat
          // the method and body. The change holds for later hops.
          if (res.status == 303 || ((res.status == 301 || res.status == 302) && method == "POST")) {
            method = "GET";
            body.clear();
          }
          continue;
        }
      }
      // Any complete answer ends here with an empty error, a 404 too, so callers must look at the
      // status as well.
      r.status = res.status;
      r.body = std::move(received);
      for (const auto& [k, v] : res.headers) r.headers.emplace_back(k, v);
      return;
    }
  }
};

// --- HttpResponse / HttpOperation ---

std::string HttpResponse::Header(std::string_view name) const {
  const std::string want = ToLower(name);
  for (const auto& [k, v] : headers)
    if (ToLower(k) == want) return v;
  return {};
}

bool HttpOperation::done() const { return call_ && call_->done; }

// Before the call is done the response holds only the URL; an operation without a call throws.
const HttpResponse& HttpOperation::response() const {
  if (!call_) throw std::logic_error("empty HTTP operation");
  return call_->response;
}

const HttpRequest& HttpOperation::request() const {
  if (!call_) throw std::logic_error("empty HTTP operation");
  return call_->request;
}

// Takes effect at once for the caller: done becomes true and the callback is dropped, never run.
// The worker may still be busy; its result arrives later, and Deliver only counts it off. Aborting
// a finished call does nothing.
void HttpOperation::Abort() {
  if (!call_ || call_->done) return;
  call_->Cancel();
  call_->done = true;
  call_->callback = nullptr;
  call_->response.error = "aborted";
  call_->response.aborted = true;
}

// --- Http ---

Http::Http(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
  const fs::path data = Canonical(engine.storage().persistentDataPath());
  const fs::path cache = Canonical(engine.storage().temporaryCachePath());
  impl_->writeRoots = {data, cache};
  impl_->readRoots = {data, cache, Canonical(engine.assets().root())};
}

Http::~Http() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    // Cancelling stops running transfers, so the joins below need not wait for their timeouts.
    for (auto& call : impl_->active) call->Cancel();
  }
  impl_->wake.notify_all();
  for (auto& t : impl_->workers) t.join();
}

HttpOperation Http::Send(HttpRequest request, Callback done) {
  auto call = std::make_shared<detail::HttpCall>();
  call->response.url = request.url;
  // The URL is set in both responses: the first is readable at once, the second survives when
  // Deliver moves the result over it.
  call->result.url = request.url;
  call->callback = std::move(done);
  std::string error;
  if (auto url = ParseUrl(request.url, error)) call->url = std::move(*url);
  bool badHeader = HasLineBreak(request.contentType);
  for (const auto& [k, v] : request.headers) badHeader = badHeader || k.empty() || HasLineBreak(k) || HasLineBreak(v);
  if (error.empty() && badHeader) error = "line break in a request header refused";
  if (error.empty() && !request.downloadPath.empty() && !InsideAny(request.downloadPath, impl_->writeRoots))
    error = "download path outside the app's folders: " + request.downloadPath;
  // Recorded before request is moved away, refused requests included; the oldest entry goes once
  // there are more than kRecentRequests.
  sent_.push_back({request.method, request.url, request.expectContinue});
  if (sent_.size() > kRecentRequests) sent_.pop_front();
  call->request = std::move(request);
  ++inFlight_;
  std::lock_guard lock(impl_->mutex);
  if (!error.empty()) {
    // Refused without sending; still answered in the Messages phase, like every result.
    call->result.error = std::move(error);
    impl_->finished.push_back(call);
  } else {
    impl_->Start();
    impl_->jobs.push_back(call);
    impl_->wake.notify_one();
  }
  return HttpOperation(call);
}

HttpOperation Http::Get(std::string url, Callback done) {
  HttpRequest r;
  r.url = std::move(url);
  return Send(std::move(r), std::move(done));
}

HttpOperation Http::Post(std::string url, std::string body, std::string contentType, Callback done) {
  HttpRequest r;
  r.method = HttpMethod::Post;
  r.url = std::move(url);
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return Send(std::move(r), std::move(done));
}

HttpOperation Http::Download(std::string url, std::string path, Callback done) {
  HttpRequest r;
  r.url = std::move(url);
  r.downloadPath = std::move(path);
  return Send(std::move(r), std::move(done));
}

HttpOperation Http::GetTexture(std::string url, Callback done) {
  HttpRequest r;
  r.url = std::move(url);
  r.decodeTexture = true;
  return Send(std::move(r), std::move(done));
}

// Returns false on timeout. True means the results are ready, not delivered: callbacks still wait
// for the next Messages phase.
bool Http::WaitForWorkers(std::chrono::milliseconds timeout) {
  std::unique_lock lock(impl_->mutex);
  return impl_->idle.wait_for(lock, timeout, [&] { return impl_->jobs.empty() && impl_->active.empty(); });
}

void Http::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Messages) return;
  std::vector<std::shared_ptr<detail::HttpCall>> batch;
  {
    std::lock_guard lock(impl_->mutex);
    // The list is swapped out so callbacks run without the mutex; one that calls Send would
    // otherwise deadlock. A request refused during a callback is answered in the next Messages
    // phase.
    batch.swap(impl_->finished);
  }
  for (auto& call : batch) Deliver(*call);
}

void Http::Deliver(detail::HttpCall& call) {
  // Counted before the abort test, so every call Send counted in is counted out once its result
  // arrives.
  --inFlight_;
  if (call.done) return;  // aborted
  call.response = std::move(call.result);
  HttpResponse& r = call.response;
  const HttpRequest& rq = call.request;
  if (!rq.downloadPath.empty() && r.error.empty() && r.status >= 200 && r.status < 300) {
    const fs::path path = rq.downloadPath;
    WriteResult w;
    // The file is written here, on the engine's thread, after the folder is created if it is
    // missing. A failed save sets the error while status and body stay.
    if (path.has_parent_path() && !engine_.storage().IsDirectory(path.parent_path()))
      w = engine_.storage().CreateDirectory(path.parent_path());
    if (w) w = engine_.storage().WriteText(path, r.body);
    if (w)
      r.savedPath = rq.downloadPath;
    else
      r.error = "cannot save the download: " + w.error;
  }
  call.done = true;
  if (call.callback) {
    // The callback is moved out before it runs, so what it captured is released when this block
    // ends, even if the caller keeps the operation. done is already true, so an Abort from inside
    // the callback has no effect.
    Callback cb = std::move(call.callback);
    call.callback = nullptr;
    engine_.Guard(nullptr, "HTTP callback", [&] { cb(r); });
  }
}

}  // namespace engine
