/*
 * Runs text and texture requests against an HTTP server on loopback, so no outside network is
 * needed. A test sets up routes on server_, starts a request and polls isDone() before it reads
 * the status, body, texture or error. The server's own counters then show what really reached it,
 * which proves that a request was made once, or not at all. The texture tests build on the same
 * fixture and add a temporary folder, where PNG bytes are made for the server to send. The last
 * test needs no server: it covers the process-wide reachability override.
 */
#include "host/web.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include "host/log.h"
#include "host/texture.h"
#include "support/loopback_http.h"
#include "temp_dir.h"

namespace host {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::HttpAnswer;
using test::LoopbackHttpServer;
using test::ScopedEnv;
using test::TempDir;

// Polls the way a timed routine does, in small steps with an overall bound.
template <class Request>
bool waitDone(Request& request, std::chrono::milliseconds bound = 10s) {
  // The steady clock does not jump when the system time is set, so the bound holds.
  const auto until = Clock::now() + bound;
  while (!request.isDone()) {
    // The time is looked at only after isDone() said no, so a request that finishes during the
    // last sleep still counts as done.
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The same polling for a free condition, used for the server's counters, which change while the
// test waits. False means the bound ran out.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound = 10s) {
  const auto until = Clock::now() + bound;
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

bool contains(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

// Members are destroyed in reverse order, so the server goes before the environment variables get
// their old values back. Requests are locals of the test bodies and are gone before either.
class WebTest : public ::testing::Test {
 protected:
  // A proxy set in the environment must not stand between us and loopback.
  ScopedEnv noProxy_{"no_proxy", "127.0.0.1"};
  // Both spellings are set because libcurl looks at either.
  ScopedEnv noProxyUpper_{"NO_PROXY", "127.0.0.1"};
  LoopbackHttpServer server_;
};

TEST_F(WebTest, GoodAnswersArriveWithStatusAndBody) {
  server_.answer("/csv", 200, "success,Germany,DE,BY");
  server_.answer("/made", 201, "created");
  // Several at once: each request has its own thread and transfer.
  std::vector<std::shared_ptr<WebRequest>> requests;
  // Even numbers ask for /csv and odd ones for /made, three each. The query string is not part of
  // the route: "/csv?fields=all" is answered and counted as "/csv".
  for (int i = 0; i < 6; ++i) requests.push_back(requestText(server_.url(i % 2 ? "/made" : "/csv?fields=all")));
  for (auto& r : requests) {
    ASSERT_TRUE(waitDone(*r));
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->error(), "");
  }
  EXPECT_EQ(requests[0]->status(), 200);
  EXPECT_EQ(requests[0]->body(), "success,Germany,DE,BY");
  EXPECT_EQ(requests[1]->status(), 201) << "any 2xx is success";
  EXPECT_EQ(requests[1]->body(), "created");
  EXPECT_EQ(server_.requestCount("/csv"), 3);
  EXPECT_EQ(server_.requestCount("/made"), 3);
}

TEST_F(WebTest, FailuresSayWhatFailed) {
  server_.answer("/missing", 404, "not here");
  server_.answer("/broken", 500, "oops");
  server_.redirect("/to-file", "file:///etc/hostname");
  server_.redirect("/loop", server_.url("/loop"));
  server_.answer("/big", 200, std::string(2000, 'x'));
  HttpAnswer unannounced;
  unannounced.body = std::string(2000, 'y');
  // Without an announced length the limit cannot be checked up front; the request has to notice it
  // while the body arrives.
  unannounced.sendLength = false;
  server_.route("/big-unannounced", unannounced);
  // One byte more than 8 MiB, 8388609 in all, to pass the limit that holds when no options are
  // given.
  server_.answer("/huge", 200, std::string((size_t{8} << 20) + 1, 'z'));

  WebOptions small;
  small.maxBodyBytes = 1000;
  // Nothing listens on this port, so the connection itself fails and no status ever arrives.
  const std::string refused = test::loopbackUrl(test::closedLoopbackPort(), "/csv");
  struct Case {
    std::string url;
    WebOptions options;
    long status;
    std::string error;
    std::string body;
  };
  // The error column is a fragment: "onnect" fits both "Connect" and "connect". Status 0 means
  // that no answer came, while a refused or endless redirect keeps its 302. The body of an HTTP
  // error stays readable, but a body over the limit is dropped whole, not cut to the limit.
  const Case cases[] = {
      {server_.url("/missing"), {}, 404, "HTTP 404", "not here"},
      {server_.url("/broken"), {}, 500, "HTTP 500", "oops"},
      {server_.url("/nowhere"), {}, 404, "HTTP 404", "no route for /nowhere"},
      {refused, {}, 0, "onnect", ""},
      {"file:///etc/hostname", {}, 0, "file", ""},
      {"ftp://127.0.0.1/x", {}, 0, "ftp", ""},
      {server_.url("/to-file"), {}, 302, "file", ""},
      {server_.url("/loop"), {}, 302, "redirect", ""},
      {server_.url("/big"), small, 200, "larger than 1000 bytes", ""},
      {server_.url("/big-unannounced"), small, 200, "larger than 1000 bytes", ""},
      {server_.url("/huge"), {}, 200, "larger than 8 MiB", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    WebRequest r(c.url, c.options);
    ASSERT_TRUE(waitDone(r));
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.status(), c.status);
    EXPECT_TRUE(contains(r.error(), c.error)) << r.error();
    EXPECT_EQ(r.body(), c.body);
  }
  EXPECT_EQ(server_.requestCount("/to-file"), 1);
  // The first request plus one for each redirect allowed. It is an upper bound, so stopping
  // earlier would pass too.
  EXPECT_LE(server_.requestCount("/loop"), WebOptions{}.maxRedirects + 1);
}

TEST_F(WebTest, InvalidTimeOutsFailAtOnceInsteadOfMeaningForever) {
  server_.answer("/csv", 200, "fine");
  // NaN compares false with everything, so a plain "not above zero" test written as seconds <= 0
  // would let it through; infinity is above zero and needs its own refusal.
  for (double seconds : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    WebOptions options;
    options.timeoutSeconds = seconds;
    WebRequest r(server_.url("/csv"), options);
    // There is no waiting here on purpose: the request must already be done when its constructor
    // returns.
    EXPECT_TRUE(r.isDone());
    EXPECT_FALSE(r.succeeded());
    EXPECT_TRUE(contains(r.error(), "time-out")) << r.error();
    TextureRequest t(server_.url("/csv"), options);
    EXPECT_TRUE(t.isDone());
    EXPECT_TRUE(contains(t.error(), "time-out")) << t.error();
  }
  EXPECT_EQ(server_.requestCount("/csv"), 0);
}

TEST_F(WebTest, ASilentServerTimesOutAndASlowOneWithinTheTimeOutAnswers) {
  server_.neverAnswer("/hang");
  server_.answerSlowly("/late", 3s, 200, "too late");
  server_.answerSlowly("/slow", 150ms, 200, "worth the wait");
  WebOptions quick;
  quick.timeoutSeconds = 0.5;

  for (const char* path : {"/hang", "/late"}) {
    SCOPED_TRACE(path);
    const auto start = Clock::now();
    WebRequest r(server_.url(path), quick);
    // The bound of 2.5 s is shorter than the 3 s that /late takes, so the request can only pass by
    // its own time-out of 0.5 s, not by the late answer.
    ASSERT_TRUE(waitDone(r, 2500ms));
    // Guards against giving up too early; the 50 ms below the time-out leave room for clock
    // differences.
    EXPECT_GE(Clock::now() - start, 450ms);
    EXPECT_FALSE(r.succeeded());
    EXPECT_TRUE(contains(r.error(), "timed out")) << r.error();
  }

  WebOptions patient;
  patient.timeoutSeconds = 5;
  WebRequest slow(server_.url("/slow"), patient);
  // The answer is held back for 150 ms, so a request that is done already would have blocked in
  // its constructor or failed at once.
  EXPECT_FALSE(slow.isDone());
  ASSERT_TRUE(waitDone(slow));
  EXPECT_TRUE(slow.succeeded()) << slow.error();
  EXPECT_EQ(slow.body(), "worth the wait");
}

TEST_F(WebTest, RedirectsAreFollowed) {
  server_.answer("/csv", 200, "success,France,FR");
  server_.redirect("/old", server_.url("/csv"), 301);
  server_.redirect("/older", "/old");  // relative, as servers often send
  auto r = requestText(server_.url("/older"));
  ASSERT_TRUE(waitDone(*r));
  EXPECT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->body(), "success,France,FR");
  // One request for each hop: the chain is walked once, without a retry or a detour.
  EXPECT_EQ(server_.requestCount("/older"), 1);
  EXPECT_EQ(server_.requestCount("/old"), 1);
  EXPECT_EQ(server_.requestCount("/csv"), 1);
}

TEST_F(WebTest, DroppingARequestCancelsItAtOnce) {
  server_.neverAnswer("/hang");
  WebOptions options;
  // Far longer than the test waits, so a quick end below can only come from dropping the requests.
  options.timeoutSeconds = 60;
  auto text = requestText(server_.url("/hang"), options);
  auto texture = requestTexture(server_.url("/hang"), options);
  // Both requests must have reached the server first. Dropped earlier, they might not have
  // connected yet, and the check for closed connections would prove nothing.
  ASSERT_TRUE(waitFor([&] { return server_.requestCount("/hang") == 2; }));
  EXPECT_FALSE(text->isDone());
  EXPECT_FALSE(texture->isDone());

  const auto start = Clock::now();
  text.reset();
  texture.reset();
  // Measures the two resets themselves: destroying a running request must not wait for its
  // transfer to time out.
  EXPECT_LT(Clock::now() - start, 1s);
  // The connections really close: the transfers ended, not merely left behind.
  EXPECT_TRUE(waitFor([&] { return server_.openConnections() == 0; }, 3s));
}

// The network library is opened on the first network request. Without it (or
// with a library that lacks its functions) every network request fails with
// an error naming the library and the loader's reason, reported in the log
// once, and nothing reaches the server; local files still load. Once the
// system's library is back, requests work.
TEST_F(WebTest, WithoutTheNetworkLibraryRequestsFailNamingIt) {
  server_.answer("/csv", 200, "success");
  TempDir tmp;
  const auto file = tmp / "local.png";
  ASSERT_TRUE(savePng(*Texture::create(2, 2), file, nullptr));
  struct Case {
    std::string library;
    std::string reason;  // from dlerror()
  };
  // The first name cannot be found at all. The second is the C math library, which loads well but
  // has none of libcurl's functions, so the lookup of the first one fails.
  const Case cases[] = {
      {"libno-such-network-library.so.4", "cannot open shared object file"},
      {"libm.so.6", "undefined symbol: curl_global_init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    ScopedLogCapture log;
    // Holds for one pass of the loop. It is declared after the log capture and so ends before it.
    ScopedNetworkLibraryForTests library(c.library);
    const std::string named = "cannot load the network library " + c.library + ": ";
    // Two rounds with two requests each make four failures, against which the single log line is
    // counted below.
    for (int i = 0; i < 2; ++i) {
      auto text = requestText(server_.url("/csv"));
      auto texture = requestTexture(server_.url("/csv"));
      ASSERT_TRUE(waitDone(*text));
      ASSERT_TRUE(waitDone(*texture));
      EXPECT_FALSE(text->succeeded());
      EXPECT_EQ(text->status(), 0);
      EXPECT_TRUE(contains(text->error(), named) && contains(text->error(), c.reason)) << text->error();
      EXPECT_EQ(texture->texture(), nullptr);
      // A texture error carries the address as well as the library's message; the text request is
      // only checked for the latter.
      EXPECT_TRUE(contains(texture->error(), server_.url("/csv")) && contains(texture->error(), named))
          << texture->error();
    }
    auto local = requestTexture("file://" + file.string());
    ASSERT_TRUE(waitDone(*local));
    EXPECT_TRUE(local->texture()) << local->error();
    int logged = 0;
    // Each matching line adds true, which counts as 1.
    for (const auto& line : log.lines()) logged += contains(line.text, named) && contains(line.text, c.reason);
    EXPECT_EQ(logged, 1);
  }
  EXPECT_EQ(server_.requestCount("/csv"), 0);

  // The library override ended with the loop, so this request has to open the system's library
  // although earlier attempts failed: a failure must not be remembered for good.
  auto again = requestText(server_.url("/csv"));
  ASSERT_TRUE(waitDone(*again));
  EXPECT_TRUE(again->succeeded()) << again->error();
  EXPECT_EQ(again->body(), "success");
}

class WebTextureTest : public WebTest {
 protected:
  // A small picture whose red follows x and green follows y, so that a flip in either direction
  // shows. Its sides differ too, which would reveal swapped width and height.
  std::shared_ptr<Texture> pattern() {
    auto t = Texture::create(3, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x)
        t->setPixel(x, y, {static_cast<uint8_t>(x * 80), static_cast<uint8_t>(y * 200), 9, 255});
    }
    return t;
  }
  // Goes through a real file, because savePng writes to a path, and reads it back in binary mode.
  // Each call overwrites the same file. The check is an EXPECT since an ASSERT cannot be used in a
  // function that returns a value.
  std::string pngBytes(const Texture& t) {
    const auto file = tmp_ / "pattern.png";
    std::string error;
    EXPECT_TRUE(savePng(t, file, &error)) << error;
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  TempDir tmp_;
};

TEST_F(WebTextureTest, ADownloadedPngBecomesATexture) {
  const auto expected = pattern();
  server_.answer("/picture.png", 200, pngBytes(*expected), {{"Content-Type", "image/png"}});
  auto r = requestTexture(server_.url("/picture.png"));
  ASSERT_TRUE(waitDone(*r));
  ASSERT_TRUE(r->texture()) << r->error();
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->texture()->width(), 3);
  EXPECT_EQ(r->texture()->height(), 2);
  EXPECT_EQ(r->texture()->pixels(), expected->pixels()) << "same orientation as a file load";
}

TEST_F(WebTextureTest, FailedDownloadsNameTheAddress) {
  server_.answer("/missing.png", 404, "");
  server_.answer("/text.png", 200, "this is no image");
  WebOptions small;
  // Too small for any PNG, whose signature and header chunk alone take 33 bytes.
  small.maxBodyBytes = 16;
  server_.answer("/big.png", 200, pngBytes(*pattern()));
  struct Case {
    std::string url;
    WebOptions options;
    std::string error;
  };
  // The second case arrives with status 200 and fails only in decoding. Whatever the stage that
  // failed, the message must name the address.
  const Case cases[] = {
      {server_.url("/missing.png"), {}, "HTTP 404"},
      {server_.url("/text.png"), {}, "cannot load the image"},
      {server_.url("/big.png"), small, "larger than 16 bytes"},
      {"ftp://127.0.0.1/a.png", {}, "unsupported address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    TextureRequest r(c.url, c.options);
    ASSERT_TRUE(waitDone(r));
    EXPECT_EQ(r.texture(), nullptr);
    EXPECT_TRUE(contains(r.error(), c.error)) << r.error();
    EXPECT_TRUE(contains(r.error(), c.url)) << r.error();
  }
}

TEST_F(WebTextureTest, FileAddressesStillLoadLocally) {
  const auto expected = pattern();
  const auto file = tmp_ / "local.png";
  ASSERT_TRUE(savePng(*expected, file, nullptr));
  auto r = requestTexture("file://" + file.string());
  ASSERT_TRUE(waitDone(*r));
  ASSERT_TRUE(r->texture()) << r->error();
  EXPECT_EQ(r->texture()->pixels(), expected->pixels());

  const auto missing = tmp_ / "missing.png";
  TextureRequest bad("file://" + missing.string());
  ASSERT_TRUE(waitDone(bad));
  EXPECT_EQ(bad.texture(), nullptr);
  EXPECT_TRUE(contains(bad.error(), missing.string())) << bad.error();
}

TEST(NetworkReachability, AnOverrideReplacesTheInterfaceCheckUntilCleared) {
  // The override outlives the test, so it is cleared in a destructor, which also runs if the test
  // is left early.
  struct Reset {
    ~Reset() { setNetworkReachabilityOverride(std::nullopt); }
  } reset;
  const NetworkReachability real = networkReachability();
  // Two different values are forced, so at least one of them differs from the machine's real state
  // and must come from the override.
  for (auto forced : {NetworkReachability::NotReachable, NetworkReachability::Reachable}) {
    setNetworkReachabilityOverride(forced);
    EXPECT_EQ(networkReachability(), forced);
  }
  setNetworkReachabilityOverride(std::nullopt);
  EXPECT_EQ(networkReachability(), real);
}

}  // namespace
}  // namespace host
