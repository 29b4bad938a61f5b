#pragma once
// Requests for resources by address, completed off the main thread and
// polled from it (a timed routine waits until isDone()). This first form
// serves "file://" addresses; network requests join it with the web layer.

#include <future>
#include <memory>
#include <string>

namespace host {

class Texture;

class TextureRequest {
 public:
  explicit TextureRequest(std::string url);
  ~TextureRequest();
  TextureRequest(const TextureRequest&) = delete;
  TextureRequest& operator=(const TextureRequest&) = delete;

  const std::string& url() const { return url_; }
  bool isDone();
  // Valid once done: the texture, or none with an error text.
  std::shared_ptr<Texture> texture();
  const std::string& error();

 private:
  struct Result {
    std::shared_ptr<Texture> texture;
    std::string error;
  };
  void settle();
  std::string url_;
  std::future<Result> future_;
  Result result_;
  bool settled_ = false;
};

std::shared_ptr<TextureRequest> requestTexture(std::string url);

struct WebOptions {
  double timeoutSeconds = 15.0;
};

// A GET request for a text answer. It runs off the main thread; the main
// thread polls it (a timed routine waits until isDone()), so the answer is
// always handled on the main thread. Dropping the last reference cancels it.
class WebRequest {
 public:
  WebRequest(std::string url, WebOptions options);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  bool isDone();
  // Valid once done. Success means a 2xx answer; otherwise error() says what
  // failed (no connection, time-out, certificate, or the HTTP status).
  bool succeeded();
  long status();
  const std::string& body();
  const std::string& error();

 private:
  struct Result {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
  };
  void settle();
  std::string url_;
  std::future<Result> future_;
  Result result_;
  bool settled_ = false;
};

std::shared_ptr<WebRequest> requestText(std::string url, WebOptions options = {});

}  // namespace host
