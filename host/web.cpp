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

}  // namespace host
