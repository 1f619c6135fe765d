#include "tests/support/HttpFixture.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace testsupport {

namespace {

// For TLS it makes a new key and a self-signed certificate, and puts the certificate's PEM text in
// certPem for clients to verify against. A plain server leaves certPem untouched.
std::unique_ptr<httplib::Server> MakeServer(HttpFixtureServer::Transport transport, std::string& certPem) {
  if (transport == HttpFixtureServer::Transport::Plain) return std::make_unique<httplib::Server>();
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  if (!key || !cert) throw std::runtime_error("fixture server: cannot make a key");
  // The version field counts from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, as a self-signed certificate needs.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  // Clients reach the server by address, so the certificate needs an IP entry to match it against.
  char san[] = "IP:127.0.0.1";
  if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, san)) {
    X509_add_ext(cert.get(), ext, -1);
    // X509_add_ext() adds a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers the fields and extensions set above.
  if (!X509_sign(cert.get(), key.get(), EVP_sha256())) throw std::runtime_error("fixture server: cannot sign");
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(bio.get(), cert.get());
  char* data = nullptr;
  const long len = BIO_get_mem_data(bio.get(), &data);
  // The bytes belong to the BIO, so they are copied before it is freed.
  certPem.assign(data, static_cast<size_t>(len));
  // The server context takes its own references.
  return std::make_unique<httplib::SSLServer>(cert.get(), key.get());
}

}  // namespace

// MakeServer() writes certPem_ while server_ is being initialised, so the class must declare
// certPem_ before server_.
HttpFixtureServer::HttpFixtureServer(Transport transport)
    : server_(MakeServer(transport, certPem_)), scheme_(transport == Transport::Plain ? "http" : "https") {
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
  // Any path, line breaks included (a test may send an encoded one).
  server_->Get(R"([\s\S]*)", handler);
  server_->Post(R"([\s\S]*)", handler);
  server_->set_keep_alive_max_count(1);
  // The system picks a free port, so servers running side by side do not collide. Binding before
  // the thread starts means port_ is already known to Url().
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fixture server: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Bounded wait for the accept loop.
  for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait gives up after 500 x 10 ms, about 5 s. A constructor that throws gets no destructor
  // call, so the thread is joined here; destroying it unjoined would end the process.
  if (!server_->is_running()) {
    stopping_ = true;
    server_->stop();
    thread_.join();
    throw std::runtime_error("fixture server: did not start");
  }
}

HttpFixtureServer::~HttpFixtureServer() {
  // Set before stop() so that a handler sitting in a fault delay leaves it at its next 5 ms check.
  stopping_ = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

// The path is appended as it is, so it has to begin with a slash.
std::string HttpFixtureServer::Url(std::string_view path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpFixtureServer::Serve(const std::string& path, std::string body, std::string contentType, int status) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{std::move(body), std::move(contentType), status, {}};
}

void HttpFixtureServer::Redirect(const std::string& path, std::string location) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{{}, "text/plain", 302, std::move(location)};
}

// An empty path sets the fault for requests whose path has none of its own.
void HttpFixtureServer::SetFault(const std::string& path, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = fault;
}

void HttpFixtureServer::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// Counts requests to unknown paths and faulted ones too, since recording comes before either
// lookup.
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
    // Route and fault are copied out, so the lock is not held during the delay and a test can
    // still change or read the tables.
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

  // A fault's status replaces the route's but keeps the body: a 503 fault on a 200 route sends 503
  // with the usual text.
  res.status = fault.status ? fault.status : route.status;
  if (!route.location.empty()) res.set_header("Location", route.location);
  // Announcing one byte more than the body keeps the promised length above zero even when the body
  // is empty.
  if (fault.drop) {
    // Announce a body, then fail to produce it: the server closes the connection mid-answer.
    res.set_content_provider(route.body.size() + 1, route.contentType,
                             [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  res.set_content(route.body, route.contentType);
}

// Tests done() before the first step, so a condition already met costs no frame. The timeout is
// real time, and the short sleep lets other threads get on between frames.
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
