/*
 * Drives the engine's HTTP system against a local fixture server and checks what each request
 * finally reports. A test registers a path on the server, sends a request, then steps engine
 * frames until the operation is done, because results are handed over during a frame and not by
 * the worker that made the transfer. The first helpers build PNG and JPEG bytes in memory for the
 * picture tests. A response that carries an HTTP status such as 404 or 500 keeps its error text
 * empty; that text is filled when the transfer, the saving or the decoding fails.
 */
#include "engine/Http.h"

#include <gtest/gtest.h>
#include <png.h>
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
// clang-format on

#include <filesystem>
#include <fstream>

#include "engine/ImageDecode.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpFixture.h"

namespace {

using engine::Http;
using engine::HttpOperation;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::HttpFixtureServer;
namespace fs = std::filesystem;

// A w x h RGBA picture whose pixel (x, y) from the top is colour(x, y).
std::string EncodePng(int w, int h, const std::function<std::array<unsigned char, 4>(int, int)>& colour) {
  // Four bytes a pixel. The product is formed in int before the cast, so w * h * 4 has to fit in
  // an int.
  std::vector<unsigned char> rgba(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto c = colour(x, y);
      // Pixel (x, y) starts at byte (y * w + x) * 4, so in a picture 2 wide, pixel (1, 1) fills
      // bytes 12 to 15.
      std::copy(c.begin(), c.end(), rgba.begin() + (y * w + x) * 4);
    }
  // libpng's simplified API wants the struct zeroed and its version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the size needed, which the string below is then
  // allocated to. A failure in either call gives an empty string, which callers can test for.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  // The second call stores the number of bytes written in size, so the string is cut to that
  // length.
  out.resize(size);
  return out;
}

// Compresses h copies of one row in a single colour. JPEG is lossy, so a decoded pixel has to be
// compared with a tolerance and not for equality.
std::string EncodeSolidJpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // through it. The standard one ends the process on a fatal error, so no call below returns a
  // failure to check.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // Starting from null and zero makes the library allocate the output buffer and replace it as it
  // grows. Both variables are final only after jpeg_finish_compress.
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buf, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also reset the quality
  // tables, so jpeg_set_quality has to come after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    row[x * 3] = r;
    row[x * 3 + 1] = g;
    row[x * 3 + 2] = b;
  }
  // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop; the same row
  // is passed each time.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The bytes are copied out first because the buffer is plain malloc memory owned by the caller:
  // jpeg_destroy_compress leaves it alone and free releases it.
  std::string out(reinterpret_cast<char*>(buf), size);
  jpeg_destroy_compress(&cinfo);
  free(buf);
  return out;
}

// Each test gets a new fixture and with it a new server, so routes, faults and recorded requests
// do not carry over between tests.
class HttpTest : public testsupport::EngineFixture {
 protected:
  Http& http() { return eng().System<Http>(); }

  // Sends, then steps frames until the result is delivered.
  HttpResponse Fetch(HttpRequest r) {
    HttpOperation op = http().Send(std::move(r));
    EXPECT_TRUE(testsupport::StepUntil(eng(), [&] { return op.done(); })) << "no result in time";
    // The EXPECT above records a timeout but does not leave the function, so done() is asked again
    // and a default response stands in when there is none to read.
    return op.done() ? op.response() : HttpResponse{};
  }
  HttpResponse FetchUrl(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return Fetch(std::move(r));
  }
  // The name is joined on without being normalised, so "../outside" gives a path that leaves the
  // folder. One test depends on that.
  std::string DataPath(const std::string& name) {
    return (fs::path(eng().storage().persistentDataPath()) / name).string();
  }
  static std::string ReadFile(const fs::path& p) {
    // Binary mode keeps zero bytes and line ends as they are. A file that cannot be opened reads
    // as an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  HttpFixtureServer server;
};

TEST_F(HttpTest, GetReturnsBodyOnTheMainThreadInTheNextFrame) {
  server.Serve("/hello", "hi there", "text/plain");
  std::vector<std::string> bodies;
  HttpOperation op = http().Get(server.Url("/hello"), [&](const HttpResponse& r) { bodies.push_back(r.body); });
  EXPECT_FALSE(op.done());
  // Waits for the transfer without running a frame, so the next checks see a request that is
  // finished but not yet delivered.
  ASSERT_TRUE(http().WaitForWorkers(std::chrono::seconds(10)));
  EXPECT_FALSE(op.done()) << "a finished request waits for the Messages phase";
  EXPECT_TRUE(bodies.empty());
  Frames(1);
  ASSERT_TRUE(op.done());
  EXPECT_EQ(bodies, std::vector<std::string>{"hi there"});
  const HttpResponse& r = op.response();
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.status, 200);
  // Asked for in capitals because header names are matched without regard to case.
  EXPECT_EQ(r.Header("CONTENT-TYPE"), "text/plain");
  EXPECT_EQ(http().InFlight(), 0u);
  Frames(2);
  EXPECT_EQ(bodies.size(), 1u) << "the callback runs once";
}

// An answer with any of these statuses comes back with its body and no error text. Status 0
// together with an error means that no answer arrived at all.
TEST_F(HttpTest, ServerFaultsArriveAsStatusOrTransportError) {
  server.Serve("/a", "payload");
  struct Case {
    const char* name;
    HttpFixtureServer::Fault fault;
    std::string path;
    int status;
    std::string body;
    bool transportError;
  };
  const std::vector<Case> cases = {
      {"injected 500 keeps its body", {.status = 500}, "/a", 500, "payload", false},
      {"unknown path", {}, "/missing", 404, "not found", false},
      {"dropped connection", {.drop = true}, "/a", 0, "", true},
      {"nobody listening", {}, "closed", 0, "", true},
      {"short delay still answers", {.delay = std::chrono::milliseconds(50)}, "/a", 200, "payload", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearFaults();
    server.SetFault("", c.fault);
    // "closed" is a marker and not a path: it selects port 1 of the loopback address, where the
    // test counts on nobody listening.
    HttpResponse r = FetchUrl(c.path == "closed" ? "http://127.0.0.1:1/a" : server.Url(c.path));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(!r.error.empty(), c.transportError) << r.error;
    EXPECT_EQ(r.succeeded(), c.status == 200);
  }
}

// The server holds its answer for 20 s while the request allows 0.3 s, so the client's own
// deadline has to end the wait. The status stays 0 because no answer was read.
TEST_F(HttpTest, DeadlineCoversAStalledServer) {
  server.Serve("/slow", "late");
  server.SetFault("/slow", {.delay = std::chrono::seconds(20)});
  HttpRequest rq;
  rq.url = server.Url("/slow");
  rq.timeoutSeconds = 0.3;
  HttpResponse r = Fetch(rq);
  EXPECT_EQ(r.error, "timed out");
  EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, PostSendsBodyContentTypeAndHeaders) {
  server.Serve("/post", "ok");
  HttpRequest rq;
  rq.method = engine::HttpMethod::Post;
  rq.url = server.Url("/post");
  rq.body = "a=1&b=2";
  // The body looks like form data on purpose: the content type is sent as given and not derived
  // from the body.
  rq.contentType = "application/json";
  rq.headers = {{"X-Test", "yes"}};
  HttpResponse r = Fetch(rq);
  EXPECT_EQ(r.body, "ok");
  // Kept as a modifiable local because headers[...] may insert. A header that was not sent then
  // reads as an empty string and fails the comparison.
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].body, "a=1&b=2");
  EXPECT_EQ(reqs[0].headers["Content-Type"], "application/json");
  EXPECT_EQ(reqs[0].headers["X-Test"], "yes");
}

TEST_F(HttpTest, ExpectContinueSwitchIsRecorded) {
  server.Serve("/x", "x");
  HttpRequest rq;
  rq.url = server.Url("/x");
  rq.expectContinue = false;
  Fetch(rq);
  // back() on an empty list is undefined, so this check has to stop the test first.
  ASSERT_FALSE(http().sentRequests().empty());
  EXPECT_FALSE(http().sentRequests().back().expectContinue);
  EXPECT_EQ(http().sentRequests().back().url, server.Url("/x"));
  EXPECT_TRUE(http().Get(server.Url("/x")).request().expectContinue) << "on by default";
}

// The same request runs three times on one path: a good answer writes the file, a 500 leaves it
// untouched, and a failed write turns a 200 into an error. Fetch takes its request by value, so rq
// can be reused.
TEST_F(HttpTest, DownloadLandsInAFileAndOnlyAGoodAnswerReplacesIt) {
  // The length 7 is given because a plain literal would end at the zero byte after "bin", and a
  // file cut short there would go unnoticed.
  server.Serve("/file.bin", std::string("bin\0ary", 7), "application/octet-stream");
  // The test does not create cache-dir, so saving has to make the parent folder.
  const std::string path = DataPath("cache-dir/0123abcd");
  HttpRequest rq;
  rq.url = server.Url("/file.bin");
  rq.downloadPath = path;
  HttpResponse r = Fetch(rq);
  ASSERT_TRUE(r.succeeded()) << r.error;
  EXPECT_EQ(r.savedPath, path);
  EXPECT_EQ(ReadFile(path), std::string("bin\0ary", 7));

  server.SetFault("/file.bin", {.status = 500});
  r = Fetch(rq);
  EXPECT_EQ(r.status, 500);
  EXPECT_TRUE(r.savedPath.empty());
  EXPECT_EQ(ReadFile(path), std::string("bin\0ary", 7)) << "an error answer leaves the earlier file";

  server.ClearFaults();
  eng().storage().SetFailWrites(true);
  r = Fetch(rq);
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(r.succeeded()) << "an unsaved download is no success";
  EXPECT_NE(r.error.find("cannot save"), std::string::npos) << r.error;
}

TEST_F(HttpTest, RefusedRequestsAnswerInTheNextFrameWithoutSending) {
  server.Serve("/x", "x");
  // The scheme and user-information cases carry the server's real port, so a request that went out
  // after all would show in the count at the end.
  const std::string port = std::to_string(server.port());
  struct Case {
    HttpRequest rq;
    std::string error;
  };
  auto get = [](std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
  };
  HttpRequest badHeader = get(server.Url("/x"));
  // Sent raw, the line break would end this value and start a second header.
  badHeader.headers = {{"X-A", "1\r\nX-Injected: 2"}};
  HttpRequest outside = get(server.Url("/x"));
  // Starts with /tmp but resolves to /etc/match3-never.
  outside.downloadPath = "/tmp/../etc/match3-never";
  HttpRequest escape = get(server.Url("/x"));
  // Starts with the permitted folder and then steps out of it, so comparing prefixes without
  // resolving ".." would accept it.
  escape.downloadPath = DataPath("../outside");
  // Errors are matched by fragment, so the rest of the wording may change. Port 99999 is above
  // 65535, the highest there is, and a host name cannot hold a space.
  const std::vector<Case> cases = {
      {get("ftp://127.0.0.1:" + port + "/x"), "unsupported URL scheme"},
      {get("no url"), "not an absolute URL"},
      {get("http://user:pw@127.0.0.1:" + port + "/x"), "user information"},
      {get("http://127.0.0.1:99999/x"), "malformed port"},
      {get("http://bad host/x"), "malformed host"},
      {badHeader, "line break"},
      {outside, "download path outside"},
      {escape, "download path outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rq.url);
    HttpOperation op = http().Send(c.rq);
    EXPECT_FALSE(op.done()) << "never answered inside Send";
    Frames(1);
    ASSERT_TRUE(op.done());
    EXPECT_NE(op.response().error.find(c.error), std::string::npos) << op.response().error;
  }
  EXPECT_EQ(server.Requests().size(), 0u);
}

TEST_F(HttpTest, UrlCannotSmuggleHeadersOrRequests) {
  server.Serve("/a b\r\nX-Injected: 1", "x");
  HttpResponse r = FetchUrl(server.Url("/a b\r\nX-Injected: 1"));
  auto reqs = server.Requests();
  // A raw line break would have ended the request line early and made the rest read as a header or
  // another request.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].path, "/a b\r\nX-Injected: 1") << "sent percent-encoded, decoded by the server";
  EXPECT_EQ(reqs[0].headers.count("X-Injected"), 0u);
  EXPECT_EQ(r.status, 200);
}

TEST_F(HttpTest, RedirectIsFollowedOnlyOnTheSameHost) {
  server.Serve("/target", "arrived");
  // The target has no host of its own, so it is resolved against the URL that was asked for.
  server.Redirect("/same", "/target");
  // 127.0.0.2 is another host of the loopback range: nothing listens there for this test.
  server.Redirect("/elsewhere", "http://127.0.0.2:" + std::to_string(server.port()) + "/target");

  HttpResponse r = FetchUrl(server.Url("/same"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "arrived");

  r = FetchUrl(server.Url("/elsewhere"));
  // A redirect that is not followed is no error: the 302 itself is handed back with its Location,
  // and the caller decides what to do.
  EXPECT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.status, 302);
  EXPECT_EQ(r.Header("Location"), "http://127.0.0.2:" + std::to_string(server.port()) + "/target");
  // Hits counts over both fetches, so the 1 comes from /same alone.
  EXPECT_EQ(server.Hits("/target"), 1) << "only the same-host redirect reached it";
}

TEST_F(HttpTest, HttpsVerifiesTheServerCertificate) {
  HttpFixtureServer tls(HttpFixtureServer::Transport::SelfSignedTls);
  tls.Serve("/secret", "for trusted clients");
  HttpResponse r = FetchUrl(tls.Url("/secret"));
  EXPECT_NE(r.error.find("certificate not trusted"), std::string::npos) << r.error;
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(tls.Hits("/secret"), 0) << "no request goes out before the peer is verified";

  // Trusted through the system trust store's override, the same server answers.
  testsupport::TempDir dir;
  const fs::path ca = dir.path() / "ca.pem";
  // The temporary stream is closed at the end of this statement, so the whole certificate is on
  // disk before its path is used.
  std::ofstream(ca) << tls.certificatePem();
  ASSERT_EQ(setenv("SSL_CERT_FILE", ca.c_str(), 1), 0);
  r = FetchUrl(tls.Url("/secret"));
  // The variable belongs to the whole process, so it is cleared before the checks and does not
  // reach later tests.
  unsetenv("SSL_CERT_FILE");
  EXPECT_TRUE(r.succeeded()) << r.error;
  EXPECT_EQ(r.body, "for trusted clients");
}

TEST_F(HttpTest, AnswerLargerThanTheLimitFails) {
  server.Serve("/big", std::string(5000, 'x'));
  HttpRequest rq;
  rq.url = server.Url("/big");
  rq.maxBodyBytes = 1000;
  HttpResponse r = Fetch(rq);
  // The part received before the limit was passed is not handed over: the body is empty, not the
  // first 1000 bytes.
  EXPECT_NE(r.error.find("larger than 1000"), std::string::npos) << r.error;
  EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpTest, FileUrlReadsLikeADownloadInsideTheAppFolders) {
  const std::string path = DataPath("pic.txt");
  ASSERT_TRUE(eng().storage().WriteText(path, "local bytes"));
  // Callers prefix "file:///" to an absolute path, which gives four slashes.
  for (const std::string& url : {"file:///" + path, "file://" + path}) {
    SCOPED_TRACE(url);
    HttpResponse r = FetchUrl(url);
    EXPECT_TRUE(r.succeeded()) << r.error;
    EXPECT_EQ(r.body, "local bytes");
  }
  HttpResponse missing = FetchUrl("file:///" + DataPath("nope.png"));
  EXPECT_NE(missing.error.find("cannot open"), std::string::npos) << missing.error;
  // No server took part, so the status is 0 as for a failed connection and the error text tells
  // what happened.
  EXPECT_EQ(missing.status, 0);
  // The folder check has to answer here and not a failed open, which is why the expected text
  // differs from the case above.
  HttpResponse outside = FetchUrl("file:///etc/hostname");
  EXPECT_NE(outside.error.find("outside the app's folders"), std::string::npos) << outside.error;
}

TEST_F(HttpTest, PictureBecomesATexture) {
  // 2 x 2, top row red and green, bottom row blue and half-transparent white.
  const std::string png = EncodePng(2, 2, [](int x, int y) -> std::array<unsigned char, 4> {
    if (y == 0)
      return x == 0 ? std::array<unsigned char, 4>{255, 0, 0, 255} : std::array<unsigned char, 4>{0, 255, 0, 255};
    return x == 0 ? std::array<unsigned char, 4>{0, 0, 255, 255} : std::array<unsigned char, 4>{255, 255, 255, 51};
  });
  ASSERT_FALSE(png.empty());
  server.Serve("/icon/a.png", png, "image/png");
  // The query is not part of the texture's name, which is "a.png".
  HttpOperation op = http().GetTexture(server.Url("/icon/a.png?v=2"));
  ASSERT_TRUE(testsupport::StepUntil(eng(), [&] { return op.done(); }));
  const HttpResponse& r = op.response();
  ASSERT_TRUE(r.succeeded()) << r.error;
  ASSERT_TRUE(r.texture);
  const engine::Texture& t = *r.texture;
  EXPECT_EQ(t.width, 2);
  EXPECT_EQ(t.height, 2);
  EXPECT_TRUE(t.readable);
  EXPECT_EQ(t.name, "a.png");
  // Texture rows run from the bottom.
  EXPECT_EQ(t.GetPixel(0, 0), (engine::Color{0, 0, 1, 1}));
  // The encoder counts y from the top, so its red pixel at y = 0 lands in texture row 2 - 1 - 0 =
  // 1.
  EXPECT_EQ(t.GetPixel(0, 1), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(t.GetPixel(1, 1), (engine::Color{0, 1, 0, 1}));
  // Alpha 51 of 255 is 0.2.
  EXPECT_NEAR(t.GetPixel(1, 0).a, 0.2f, 1e-6);

  // A JPEG from disk through file:///.
  const std::string jpegPath = DataPath("photo.jpg");
  ASSERT_TRUE(eng().storage().WriteText(jpegPath, EncodeSolidJpeg(16, 8, 200, 40, 40)));
  HttpRequest rq;
  rq.url = "file:///" + jpegPath;
  rq.decodeTexture = true;
  HttpResponse j = Fetch(rq);
  ASSERT_TRUE(j.texture) << j.error;
  EXPECT_EQ(j.texture->width, 16);
  EXPECT_EQ(j.texture->height, 8);
  // 0.03 is between 7 and 8 steps of 255, room for what the compression changes.
  EXPECT_NEAR(j.texture->GetPixel(3, 5).r, 200 / 255.0f, 0.03);
  EXPECT_NEAR(j.texture->GetPixel(3, 5).g, 40 / 255.0f, 0.03);
  // JPEG stores no alpha, so the decoder fills in exactly 1.
  EXPECT_EQ(j.texture->GetPixel(3, 5).a, 1.0f);
}

TEST_F(HttpTest, BrokenPictureIsAnErrorNotATexture) {
  const std::string png = EncodePng(4, 4, [](int, int) { return std::array<unsigned char, 4>{1, 2, 3, 4}; });
  const std::string jpeg = EncodeSolidJpeg(8, 8, 1, 2, 3);
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  // The broken JPEG keeps its first three bytes, so it is still recognised and fails inside the
  // JPEG decoder, as the prefix of its error shows. The oversized PNG is one pixel too wide but a
  // single row high, which passes the limit with little memory.
  const std::vector<Case> cases = {
      {"not a picture", "<html>oops</html>", "not a PNG or JPEG"},
      {"cut PNG", png.substr(0, png.size() / 2), "PNG:"},
      {"JPEG with a broken header", jpeg.substr(0, 3) + std::string(40, '\x01'), "JPEG:"},
      {"PNG wider than the limit",
       EncodePng(engine::kMaxImageSide + 1, 1,
                 [](int, int) {
                   return std::array<unsigned char, 4>{0, 0, 0, 0};
                 }),
       "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The JPEG case is also served as image/png and still reports a JPEG error: the decoder is
    // chosen by the bytes, not by the content type.
    server.Serve("/pic", c.bytes, "image/png");
    HttpRequest rq;
    rq.url = server.Url("/pic");
    rq.decodeTexture = true;
    HttpResponse r = Fetch(rq);
    // The transfer itself went well, so status 200 alone does not mean success; succeeded() has to
    // take the decoding error into account.
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.texture);
    EXPECT_FALSE(r.succeeded());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  // An error answer is not decoded at all.
  server.Serve("/pic", "server error page", "text/html", 500);
  HttpResponse r = FetchUrl(server.Url("/pic"));
  EXPECT_EQ(r.status, 500);
  EXPECT_TRUE(r.error.empty());
}

TEST_F(HttpTest, AbortedRequestNeverCallsBackAndShutdownDoesNotWait) {
  server.Serve("/slow", "late");
  server.SetFault("/slow", {.delay = std::chrono::seconds(60)});
  int calls = 0;
  HttpOperation op = http().Get(server.Url("/slow"), [&](const HttpResponse&) { ++calls; });
  // Let the request reach the server.
  ASSERT_TRUE(testsupport::StepUntil(eng(), [&] { return server.Hits("/slow") == 1; }));
  op.Abort();
  // Abort completes the operation at once, without waiting for a frame as other results do.
  EXPECT_TRUE(op.done());
  EXPECT_TRUE(op.response().aborted);
  EXPECT_EQ(op.response().error, "aborted");
  // The server would answer after 60 s, so the workers can be idle within 10 s only if the
  // transfer is cut off.
  ASSERT_TRUE(http().WaitForWorkers(std::chrono::seconds(10))) << "the transfer stops when aborted";
  Frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http().InFlight(), 0u);

  // An engine that goes away with a request in flight stops it rather than waiting for the answer.
  http().Get(server.Url("/slow"), [&](const HttpResponse&) { ++calls; });
  // Hits keeps counting through the test, so the second request brings it to 2.
  ASSERT_TRUE(testsupport::StepUntil(eng(), [&] { return server.Hits("/slow") == 2; }));
  const auto start = std::chrono::steady_clock::now();
  Restart();
  // The bound lies well below the 60 s delay, so waiting for the answer would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(calls, 0);
}

}  // namespace
