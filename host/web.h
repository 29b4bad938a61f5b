#pragma once
// Web requests: text GETs and texture downloads over HTTP(S), textures from
// "file://" addresses, and whether the network is reachable.
//
// Every request runs on a thread of its own and is polled from the main
// thread (a timed routine waits until isDone()), so answers are always
// handled on the main thread. Dropping the last reference to a request
// cancels it: the transfer stops at once and the destructor never waits for
// the time-out.
//
// Network requests (libcurl, which is opened on the first network request
// rather than linked, so a session that makes none never maps it; when it
// cannot be opened every network request fails, saying so):
//  - http and https only, also for redirects, so an answer cannot send us to
//    file:// or another scheme; at most WebOptions::maxRedirects redirects;
//  - certificate and host name checks always on;
//  - one time-out for the whole request, which also bounds the connect;
//  - the body is capped at WebOptions::maxBodyBytes, so a hostile server
//    cannot exhaust memory;
//  - success means a 2xx answer; error() then is empty, otherwise it says
//    what failed (libcurl's text for no connection, time-out, certificate...,
//    or "HTTP 404" and the like; the body of a non-2xx answer is kept).
//
// Accessors other than url() and isDone() are meant for a finished request;
// called earlier they wait for it to finish.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace host {

class Texture;

struct WebOptions {
  // Whole request, connect included. Must be positive and finite: anything
  // else fails the request at once rather than meaning "no time-out".
  double timeoutSeconds = 15.0;
  size_t maxBodyBytes = size_t{8} << 20;
  int maxRedirects = 5;
};

namespace detail {
class Transfer;
class CurlLoader;
}  // namespace detail

class TextureRequest {
 public:
  // "file://<path>" loads a local image; "http://" and "https://" download
  // one. Any image format the image library reads.
  explicit TextureRequest(std::string url, WebOptions options = {});
  ~TextureRequest();
  TextureRequest(const TextureRequest&) = delete;
  TextureRequest& operator=(const TextureRequest&) = delete;

  const std::string& url() const { return url_; }
  bool isDone();
  // The texture, or none with an error text.
  std::shared_ptr<Texture> texture();
  const std::string& error();

 private:
  void settle();
  std::string url_;
  std::unique_ptr<detail::Transfer> transfer_;
  std::shared_ptr<Texture> texture_;
  std::string error_;
  bool settled_ = false;
};

std::shared_ptr<TextureRequest> requestTexture(std::string url, WebOptions options = {});

// A GET request for a text answer.
class WebRequest {
 public:
  WebRequest(std::string url, WebOptions options);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  bool isDone();
  bool succeeded();
  // The HTTP status of the last answer, 0 when none came.
  long status();
  const std::string& body();
  const std::string& error();

 private:
  void settle();
  std::string url_;
  std::unique_ptr<detail::Transfer> transfer_;
  bool ok_ = false;
  long status_ = 0;
  std::string body_;
  std::string error_;
  bool settled_ = false;
};

std::shared_ptr<WebRequest> requestText(std::string url, WebOptions options = {});

// What the mobile platform calls internet reachability: whether the device
// has a network to send requests over, found without sending any. On the
// desktop the network is Reachable when some interface other than loopback is
// up and running and holds an IPv4 or IPv6 address that is not link-local
// (a cable without carrier, or an interface with only a link-local address,
// counts as none). It says nothing about whether a given server answers:
// that is what a request is for.
enum class NetworkReachability { NotReachable, Reachable };

NetworkReachability networkReachability();

// Replaces the answer of networkReachability() until cleared with nullopt:
// for tests, and for trying the offline paths of the app on a connected
// machine.
void setNetworkReachabilityOverride(std::optional<NetworkReachability> value);

// For tests: while alive, network requests use the library of this file name
// (as dlopen takes it), opened afresh on their first use, instead of the
// system's libcurl; a missing or incomplete library shows how requests fail
// without one. No request may be running when it is made or dropped.
class ScopedNetworkLibraryForTests {
 public:
  explicit ScopedNetworkLibraryForTests(const std::string& library);
  ~ScopedNetworkLibraryForTests();
  ScopedNetworkLibraryForTests(const ScopedNetworkLibraryForTests&) = delete;
  ScopedNetworkLibraryForTests& operator=(const ScopedNetworkLibraryForTests&) = delete;

 private:
  std::unique_ptr<detail::CurlLoader> loader_;
  detail::CurlLoader* previous_ = nullptr;
};

}  // namespace host
