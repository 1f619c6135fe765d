#pragma once
// A local HTTP server for tests: 127.0.0.1 on an ephemeral port, started by the constructor and stopped by
// the destructor. Paths answer what Serve() gave them (404 otherwise); faults switch per path or for all:
// a status that replaces the answer's, a delay before answering, or a dropped connection (the status line
// and headers go out, then the connection closes before the body). Every request is recorded.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Engine.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace testsupport {

class HttpFixtureServer {
 public:
  struct Fault {
    int status = 0;                      // non-zero: answer with this status (body kept)
    std::chrono::milliseconds delay{0};  // wait before answering (cut short when the server stops)
    bool drop = false;                   // close the connection before the body
  };
  struct Recorded {
    std::string method, path, body;
    std::map<std::string, std::string> headers;
  };

  // SelfSignedTls: https with a certificate made for this run, which no client should trust.
  enum class Transport { Plain, SelfSignedTls };

  explicit HttpFixtureServer(Transport transport = Transport::Plain);
  ~HttpFixtureServer();
  HttpFixtureServer(const HttpFixtureServer&) = delete;
  HttpFixtureServer& operator=(const HttpFixtureServer&) = delete;

  int port() const { return port_; }
  // The TLS server's certificate (PEM), for a test that trusts it; empty for plain HTTP.
  const std::string& certificatePem() const { return certPem_; }
  // "http://127.0.0.1:<port>" + path ("https://" for TLS).
  std::string Url(std::string_view path) const;

  // GET and POST of `path` answer this.
  void Serve(const std::string& path, std::string body, std::string contentType = "text/plain", int status = 200);
  // Answers 302 with this Location.
  void Redirect(const std::string& path, std::string location);
  // `path` empty: every path.
  void SetFault(const std::string& path, Fault fault);
  void ClearFaults();

  int Hits(std::string_view path) const;
  std::vector<Recorded> Requests() const;

 private:
  struct Route {
    std::string body, contentType;
    int status = 200;
    std::string location;
  };
  void Handle(const httplib::Request& req, httplib::Response& res);

  std::string certPem_;
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};  // the server's own flag stays up while handlers run
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Route, std::less<>> routes_;
  std::map<std::string, Fault, std::less<>> faults_;
  std::vector<Recorded> requests_;
};

// Steps frames (sleeping a millisecond between them) until `done` holds; false after `timeout`.
bool StepUntil(engine::Engine& eng, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace testsupport
