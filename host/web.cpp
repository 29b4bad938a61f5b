#include "host/web.h"

#include <chrono>

#include "host/texture.h"

namespace host {

TextureRequest::TextureRequest(std::string url) : url_(std::move(url)) {
  constexpr std::string_view kFile = "file://";
  if (url_.rfind(kFile, 0) != 0) {
    std::promise<Result> done;
    done.set_value({nullptr, "unsupported address " + url_ + ": only file:// is served"});
    future_ = done.get_future();
    return;
  }
  std::string path = url_.substr(kFile.size());
  future_ = std::async(std::launch::async, [path] {
    Result r;
    r.texture = loadImageFile(path, &r.error);
    return r;
  });
}

TextureRequest::~TextureRequest() {
  if (future_.valid()) future_.wait();
}

bool TextureRequest::isDone() {
  if (settled_) return true;
  if (future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  settle();
  return true;
}

void TextureRequest::settle() {
  if (settled_) return;
  result_ = future_.get();
  settled_ = true;
}

std::shared_ptr<Texture> TextureRequest::texture() {
  settle();
  return result_.texture;
}

const std::string& TextureRequest::error() {
  settle();
  return result_.error;
}

std::shared_ptr<TextureRequest> requestTexture(std::string url) { return std::make_shared<TextureRequest>(std::move(url)); }

// Until the network layer is in, every text request fails at once.
WebRequest::WebRequest(std::string url, WebOptions) : url_(std::move(url)) {
  std::promise<Result> done;
  done.set_value({false, 0, {}, "no network layer in this build"});
  future_ = done.get_future();
}

WebRequest::~WebRequest() {
  if (future_.valid()) future_.wait();
}

bool WebRequest::isDone() {
  if (settled_) return true;
  if (future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  settle();
  return true;
}

void WebRequest::settle() {
  if (settled_) return;
  result_ = future_.get();
  settled_ = true;
}

bool WebRequest::succeeded() {
  settle();
  return result_.ok;
}
long WebRequest::status() {
  settle();
  return result_.status;
}
const std::string& WebRequest::body() {
  settle();
  return result_.body;
}
const std::string& WebRequest::error() {
  settle();
  return result_.error;
}

std::shared_ptr<WebRequest> requestText(std::string url, WebOptions options) {
  return std::make_shared<WebRequest>(std::move(url), options);
}

}  // namespace host
