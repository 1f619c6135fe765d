#pragma once
// The HTTP client: asynchronous GET/POST on a small fixed pool of worker threads, results delivered on the
// main thread in FramePhase::Messages (never inside the call that sends). http:// and https:// go to the
// network; file:// reads a local file the same way, so a picture on disk loads like a download.
//
// - Every request has a deadline (timeoutSeconds) covering connect, send and the whole answer.
// - No request goes to a host other than the one asked for: no proxy, and a redirect is followed (up to 5
//   times) only when it stays on the same host; otherwise the 3xx answer is the result.
// - Certificates of https hosts are verified against the system's trust store, host name included.
// - An answer larger than maxBodyBytes is cut off as a failure (decompressed size counts).
// - A download (downloadPath) and a local file read are confined to the app's private folder, its cache
//   folder and (for reads) the shipped assets: a path elsewhere fails without touching the file system.
// - expectContinue is recorded with the request (sentRequests()) but has no effect on the wire: the client
//   underneath never sends "Expect: 100-continue" and sends a body straight away, which servers accept.
//
// A result with an empty `error` means an answer came (or the file was read); its HTTP status may still be
// an error status. A download is written, atomically through Storage, only for a 2xx answer; a picture is
// decoded (PNG or JPEG, see ImageDecode.h) only for a 2xx answer. Either failing sets `error` and keeps the
// status, so a caller never mistakes an unsaved file or a broken picture for a success.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"

namespace engine {

enum class HttpMethod { Get, Post };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::string body;                                               // POST
  std::string contentType = "application/x-www-form-urlencoded";  // POST
  HttpHeaders headers;                                            // extra request headers
  double timeoutSeconds = 30;
  bool expectContinue = true;
  std::string downloadPath;  // non-empty: a 2xx body is also written to this file
  bool decodeTexture = false;
  size_t maxBodyBytes = size_t{64} << 20;
};

struct HttpResponse {
  std::string url;    // as asked for
  std::string error;  // transport failure, refused request, failed write or decode; empty when none
  int status = 0;     // 0 when no answer came
  std::string body;   // bytes as received
  HttpHeaders headers;
  std::shared_ptr<Texture> texture;  // decodeTexture and a picture came
  std::string savedPath;             // downloadPath once written
  bool aborted = false;

  // First header of that name, compared without case; empty when absent.
  std::string Header(std::string_view name) const;
  // No failure and a 2xx status.
  bool succeeded() const { return error.empty() && status >= 200 && status < 300; }
};

// What was sent, for tests and diagnostics (the newest kRecentRequests are kept).
struct HttpRequestRecord {
  HttpMethod method;
  std::string url;
  bool expectContinue;
};

namespace detail {
struct HttpCall;
}

// A request in flight or finished. Copies share one request. Dropping every copy does not cancel it (the
// callback still runs); Abort() does.
class HttpOperation {
 public:
  HttpOperation() = default;
  explicit operator bool() const { return static_cast<bool>(call_); }
  // The result has been delivered (main thread, Messages phase) or the request was aborted.
  bool done() const;
  // Valid once done().
  const HttpResponse& response() const;
  const HttpRequest& request() const;
  // Stops the transfer at once; done() turns true with error "aborted" and the callback never runs.
  void Abort();

 private:
  friend class Http;
  explicit HttpOperation(std::shared_ptr<detail::HttpCall> c) : call_(std::move(c)) {}
  std::shared_ptr<detail::HttpCall> call_;
};

class Http : public EngineSystem {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  static constexpr int kWorkers = 4;
  static constexpr size_t kRecentRequests = 64;

  explicit Http(Engine& engine);
  ~Http() override;
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // Main thread. `done` runs on the main thread once the result is delivered.
  HttpOperation Send(HttpRequest request, Callback done = {});
  HttpOperation Get(std::string url, Callback done = {});
  HttpOperation Post(std::string url, std::string body, std::string contentType, Callback done = {});
  HttpOperation Download(std::string url, std::string path, Callback done = {});
  HttpOperation GetTexture(std::string url, Callback done = {});

  // Requests sent and not yet delivered.
  size_t InFlight() const { return inFlight_; }
  // Blocks until every request sent so far has finished on its worker (its result then waits for the next
  // Messages phase), or the timeout passes; answers whether all finished. For tests and headless runs.
  bool WaitForWorkers(std::chrono::milliseconds timeout);
  const std::deque<HttpRequestRecord>& sentRequests() const { return sent_; }

  void OnPhase(FramePhase phase) override;

  struct Impl;

 private:
  void Deliver(detail::HttpCall& call);
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  size_t inFlight_ = 0;
  std::deque<HttpRequestRecord> sent_;
};

}  // namespace engine
