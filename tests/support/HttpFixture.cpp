#include "tests/support/HttpFixture.h"

#include <httplib.h>

#include <stdexcept>

namespace testsupport {

HttpFixtureServer::HttpFixtureServer() : server_(std::make_unique<httplib::Server>()) {
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
  // Any path, line breaks included (a test may send an encoded one).
  server_->Get(R"([\s\S]*)", handler);
  server_->Post(R"([\s\S]*)", handler);
  server_->set_keep_alive_max_count(1);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fixture server: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Bounded wait for the accept loop.
  for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!server_->is_running()) {
    stopping_ = true;
    server_->stop();
    thread_.join();
    throw std::runtime_error("fixture server: did not start");
  }
}

HttpFixtureServer::~HttpFixtureServer() {
  stopping_ = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string HttpFixtureServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpFixtureServer::Serve(const std::string& path, std::string body, std::string contentType, int status) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{std::move(body), std::move(contentType), status, {}};
}

void HttpFixtureServer::Redirect(const std::string& path, std::string location) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{{}, "text/plain", 302, std::move(location)};
}

void HttpFixtureServer::SetFault(const std::string& path, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = fault;
}

void HttpFixtureServer::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

int HttpFixtureServer::Hits(std::string_view path) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& r : requests_) n += r.path == path;
  return n;
}

std::vector<HttpFixtureServer::Recorded> HttpFixtureServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpFixtureServer::Handle(const httplib::Request& req, httplib::Response& res) {
  Route route{"not found", "text/plain", 404, {}};
  Fault fault;
  {
    std::lock_guard lock(mutex_);
    Recorded rec{req.method, req.path, req.body, {}};
    for (const auto& [k, v] : req.headers) rec.headers.emplace(k, v);
    requests_.push_back(std::move(rec));
    if (auto it = routes_.find(req.path); it != routes_.end()) route = it->second;
    if (auto it = faults_.find(req.path); it != faults_.end())
      fault = it->second;
    else if (auto all = faults_.find(""); all != faults_.end())
      fault = all->second;
  }
  // The delay is cut into short sleeps so that stopping the server never waits for it.
  const auto until = std::chrono::steady_clock::now() + fault.delay;
  while (std::chrono::steady_clock::now() < until && !stopping_)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

  res.status = fault.status ? fault.status : route.status;
  if (!route.location.empty()) res.set_header("Location", route.location);
  if (fault.drop) {
    // Announce a body, then fail to produce it: the server closes the connection mid-answer.
    res.set_content_provider(route.body.size() + 1, route.contentType,
                             [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  res.set_content(route.body, route.contentType);
}

bool StepUntil(engine::Engine& eng, const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    eng.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testsupport
