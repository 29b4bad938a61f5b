#include "host/web.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "host/log.h"
#include "host/text.h"
#include "host/texture.h"
#include "host/version.h"

namespace host {
namespace detail {

// The libcurl functions this file calls, resolved from the library when the
// first request needs them. Their types come from curl's header, so a call
// through the table is checked as a direct call is, except for the arguments
// of the variadic setopt and getinfo: the header checks those in macros,
// which a call through the table bypasses.
struct CurlApi {
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_setopt) easySetopt = nullptr;
  decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  decltype(&::curl_multi_init) multiInit = nullptr;
  decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&::curl_multi_perform) multiPerform = nullptr;
  decltype(&::curl_multi_poll) multiPoll = nullptr;
  decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
  decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&::curl_multi_strerror) multiStrerror = nullptr;
  decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
};

// Opens the network library once, on the first request from whichever thread
// asks first, and starts it with curl_global_init. It is not linked because
// a normal session makes no web request, and the library with its TLS and
// authentication dependencies costs several MiB of mapped and relocated pages
// when the dynamic loader maps it at start-up. A failure is logged once and
// then fails every request with the same text.
class CurlLoader {
 public:
  explicit CurlLoader(std::string library) : library_(std::move(library)) {}
  CurlLoader(const CurlLoader&) = delete;
  CurlLoader& operator=(const CurlLoader&) = delete;

  // The functions, or null with *error saying why every request fails.
  const CurlApi* get(std::string* error) {
    std::call_once(once_, [this] { load(); });
    if (error_.empty()) return &api_;
    *error = error_;
    return nullptr;
  }

 private:
  void load() {
    dlerror();
    void* handle = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      fail(dlerror());
      return;
    }
    const std::pair<const char*, void*> symbols[] = {
        {"curl_global_init", &api_.globalInit},
        {"curl_easy_init", &api_.easyInit},
        {"curl_easy_setopt", &api_.easySetopt},
        {"curl_easy_getinfo", &api_.easyGetinfo},
        {"curl_easy_cleanup", &api_.easyCleanup},
        {"curl_easy_strerror", &api_.easyStrerror},
        {"curl_multi_init", &api_.multiInit},
        {"curl_multi_add_handle", &api_.multiAddHandle},
        {"curl_multi_remove_handle", &api_.multiRemoveHandle},
        {"curl_multi_perform", &api_.multiPerform},
        {"curl_multi_poll", &api_.multiPoll},
        {"curl_multi_wakeup", &api_.multiWakeup},
        {"curl_multi_info_read", &api_.multiInfoRead},
        {"curl_multi_strerror", &api_.multiStrerror},
        {"curl_multi_cleanup", &api_.multiCleanup},
    };
    for (const auto& [name, slot] : symbols) {
      dlerror();
      void* address = dlsym(handle, name);
      if (address == nullptr) {
        const char* reason = dlerror();
        fail(reason != nullptr ? reason : std::string(name) + " is missing");
        api_ = {};
        dlclose(handle);
        return;
      }
      // Every slot is a function pointer, the size of an object pointer on
      // every platform with dlsym.
      std::memcpy(slot, &address, sizeof address);
    }
    // The library stays loaded for the rest of the process, as libcurl
    // expects once started.
    if (const CURLcode code = api_.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
      error_ = std::string("cannot start the network library: ") + api_.easyStrerror(code);
    }
  }

  void fail(const std::string& reason) {
    error_ = "cannot load the network library " + library_ + ": " + reason;
    logWarning(error_ + "; web requests fail");
  }

  std::string library_;
  std::once_flag once_;
  CurlApi api_;
  std::string error_;
};

// Never destroyed: a request thread left to end on its own may still use it
// while the process exits.
CurlLoader* const systemCurl = new CurlLoader("libcurl.so.4");
std::atomic<CurlLoader*> activeCurl{systemCurl};

struct Outcome {
  bool ok = false;
  long status = 0;
  std::string body;
  std::string error;
  std::shared_ptr<Texture> texture;
};

// Shared by a request and its thread. The thread holds its own reference, so
// a request dropped while the thread is still winding down (see ~Transfer)
// leaves it nothing dangling.
struct TransferState {
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;
  Outcome outcome;
  std::atomic<bool> cancelled{false};
  // Set while a network transfer runs, under the mutex, so a cancel can wake
  // the thread out of its wait instead of waiting for the next network event.
  CURLM* multi = nullptr;
  const CurlApi* curl = nullptr;
};

// One piece of work on a thread of its own.
class Transfer {
 public:
  using Work = std::function<Outcome(TransferState&)>;

  explicit Transfer(Work work) : state_(std::make_shared<TransferState>()) {
    try {
      thread_ = std::thread([state = state_, work = std::move(work)] {
        Outcome outcome;
        try {
          outcome = work(*state);
        } catch (const std::exception& e) {
          outcome = {};
          outcome.error = e.what();
        }
        // SDL keeps its error text in thread-local storage that it frees by
        // itself only on threads it made; image loading sets it on this one.
        SDL_TLSCleanup();
        std::lock_guard lock(state->mutex);
        state->outcome = std::move(outcome);
        state->finished = true;
        state->finishedChanged.notify_all();
      });
    } catch (const std::system_error& e) {
      finish("cannot start a request thread: " + std::string(e.what()));
    }
  }

  // A request refused before any work, done at once.
  explicit Transfer(std::string error) : state_(std::make_shared<TransferState>()) { finish(std::move(error)); }

  // Cancelling wakes the thread, which then stops within microseconds; the
  // wait is bounded all the same, because libcurl may still be finishing a
  // name lookup it cannot abandon. Past the bound the thread is left to end
  // on its own: it owns everything it still touches.
  ~Transfer() {
    if (!thread_.joinable()) return;
    constexpr auto kCancelWait = std::chrono::milliseconds(200);
    bool ended = false;
    {
      std::unique_lock lock(state_->mutex);
      state_->cancelled = true;
      if (state_->multi != nullptr) state_->curl->multiWakeup(state_->multi);
      ended = state_->finishedChanged.wait_for(lock, kCancelWait, [this] { return state_->finished; });
    }
    if (ended) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  bool finished() {
    std::lock_guard lock(state_->mutex);
    return state_->finished;
  }

  Outcome take() {
    std::unique_lock lock(state_->mutex);
    state_->finishedChanged.wait(lock, [this] { return state_->finished; });
    return std::move(state_->outcome);
  }

 private:
  void finish(std::string error) {
    std::lock_guard lock(state_->mutex);
    state_->outcome.error = std::move(error);
    state_->finished = true;
  }

  std::shared_ptr<TransferState> state_;
  std::thread thread_;
};

}  // namespace detail

namespace {

using detail::Outcome;
using detail::Transfer;
using detail::TransferState;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

bool isNetworkAddress(std::string_view url) {
  return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

std::string describeBytes(size_t bytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// An options check that fails the request at once, before any thread.
std::string checkOptions(const WebOptions& options) {
  if (!std::isfinite(options.timeoutSeconds) || options.timeoutSeconds <= 0.0) {
    return "invalid time-out of " + formatShortest(options.timeoutSeconds) + " seconds";
  }
  return {};
}

long timeoutMilliseconds(double seconds) {
  const double ms = std::ceil(seconds * 1000.0);
  constexpr auto kMax = static_cast<double>(std::numeric_limits<int32_t>::max());
  return static_cast<long>(std::clamp(ms, 1.0, kMax));
}

struct BodySink {
  std::string body;
  size_t limit = 0;
  bool tooLarge = false;
};

// Servers that send no length (or lie about it) are stopped here; an honest
// length above the limit is refused before any byte by CURLOPT_MAXFILESIZE.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t bytes = size * count;
  if (bytes > sink->limit - sink->body.size()) {
    sink->tooLarge = true;
    return 0;  // anything but `bytes` makes libcurl fail with CURLE_WRITE_ERROR
  }
  sink->body.append(data, bytes);
  return bytes;
}

struct EasyDeleter {
  const detail::CurlApi* curl;
  void operator()(CURL* easy) const { curl->easyCleanup(easy); }
};

// A GET of `url`, run on the request's thread.
Outcome fetch(const std::string& url, const WebOptions& options, TransferState& state) {
  Outcome out;
  const detail::CurlApi* curl = detail::activeCurl.load()->get(&out.error);
  if (curl == nullptr) return out;
  std::unique_ptr<CURL, EasyDeleter> easy(curl->easyInit(), EasyDeleter{curl});
  if (!easy) {
    out.error = "cannot create a network request";
    return out;
  }
  BodySink sink;
  sink.limit = options.maxBodyBytes;
  char errorText[CURL_ERROR_SIZE] = {};
  const long timeout = timeoutMilliseconds(options.timeoutSeconds);
  const std::string userAgent = std::string("RandomiserToolbox/") + version::kText;
  const auto maxBody =
      static_cast<curl_off_t>(std::min<size_t>(options.maxBodyBytes, std::numeric_limits<curl_off_t>::max()));

  // Every option here guards something (scheme limits, verification, bounds),
  // so one that libcurl refuses fails the request rather than running it
  // with less protection.
  CURL* h = easy.get();
  const CURLcode setup[] = {
      curl->easySetopt(h, CURLOPT_URL, url.c_str()),
      curl->easySetopt(h, CURLOPT_NOSIGNAL, 1L),
      curl->easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https"),
      curl->easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
      curl->easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L),
      curl->easySetopt(h, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, options.maxRedirects))),
      curl->easySetopt(h, CURLOPT_TIMEOUT_MS, timeout),
      curl->easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeout),
      curl->easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L),
      curl->easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L),
      curl->easySetopt(h, CURLOPT_MAXFILESIZE_LARGE, maxBody),
      curl->easySetopt(h, CURLOPT_WRITEFUNCTION, &onBody),
      curl->easySetopt(h, CURLOPT_WRITEDATA, &sink),
      curl->easySetopt(h, CURLOPT_ERRORBUFFER, errorText),
      curl->easySetopt(h, CURLOPT_USERAGENT, userAgent.c_str()),
  };
  for (CURLcode code : setup) {
    if (code != CURLE_OK) {
      out.error = std::string("cannot set up the request: ") + curl->easyStrerror(code);
      return out;
    }
  }

  CURLM* multi = curl->multiInit();
  if (multi == nullptr || curl->multiAddHandle(multi, h) != CURLM_OK) {
    if (multi != nullptr) curl->multiCleanup(multi);
    out.error = "cannot start a network request";
    return out;
  }
  {
    std::lock_guard lock(state.mutex);
    state.multi = multi;
    state.curl = curl;
  }

  // The multi interface rather than curl_easy_perform: its wait can be woken
  // from the main thread, so a dropped request stops at once, where a
  // progress callback may be called only once a second on a silent line.
  std::string failure;
  bool completed = false;
  CURLcode result = CURLE_OK;
  while (!state.cancelled) {
    int running = 0;
    CURLMcode code = curl->multiPerform(multi, &running);
    if (code == CURLM_OK && running == 0) {
      int left = 0;
      while (CURLMsg* msg = curl->multiInfoRead(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) {
          result = msg->data.result;
          completed = true;
        }
      }
      if (!completed) failure = "the network request ended without a result";
      break;
    }
    if (code == CURLM_OK) code = curl->multiPoll(multi, nullptr, 0, 1000, nullptr);
    if (code != CURLM_OK) {
      failure = curl->multiStrerror(code);
      break;
    }
  }
  if (!completed && failure.empty()) failure = "cancelled";

  {
    std::lock_guard lock(state.mutex);
    state.multi = nullptr;
  }
  curl->multiRemoveHandle(multi, h);
  curl->multiCleanup(multi);

  curl->easyGetinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
  if (!completed) {
    out.error = failure;
  } else if (result == CURLE_OK) {
    out.ok = out.status >= 200 && out.status < 300;
    out.body = std::move(sink.body);
    if (!out.ok) out.error = "HTTP " + std::to_string(out.status);
  } else if (result == CURLE_FILESIZE_EXCEEDED || (result == CURLE_WRITE_ERROR && sink.tooLarge)) {
    out.error = "the answer is larger than " + describeBytes(options.maxBodyBytes);
  } else {
    out.error = errorText[0] != '\0' ? std::string(errorText) : std::string(curl->easyStrerror(result));
  }
  return out;
}

std::atomic<int> reachabilityOverride{-1};

bool isRoutable(const sockaddr* address) {
  if (address == nullptr) return false;
  if (address->sa_family == AF_INET) {
    sockaddr_in in{};
    std::memcpy(&in, address, sizeof in);
    const uint32_t a = ntohl(in.sin_addr.s_addr);
    const bool linkLocal = (a >> 16) == 0xA9FE;  // 169.254/16
    const bool loopback = (a >> 24) == 127;
    return a != 0 && !linkLocal && !loopback;
  }
  if (address->sa_family == AF_INET6) {
    sockaddr_in6 in6{};
    std::memcpy(&in6, address, sizeof in6);
    const in6_addr& a = in6.sin6_addr;
    return !IN6_IS_ADDR_UNSPECIFIED(&a) && !IN6_IS_ADDR_LOOPBACK(&a) && !IN6_IS_ADDR_LINKLOCAL(&a);
  }
  return false;
}

}  // namespace

TextureRequest::TextureRequest(std::string url, WebOptions options) : url_(std::move(url)) {
  constexpr std::string_view kFile = "file://";
  if (startsWithNoCase(url_, kFile)) {
    transfer_ = std::make_unique<Transfer>([path = url_.substr(kFile.size())](TransferState&) {
      Outcome out;
      out.texture = loadImageFile(path, &out.error);
      return out;
    });
  } else if (!isNetworkAddress(url_)) {
    transfer_ =
        std::make_unique<Transfer>("unsupported address " + url_ + ": only file://, http:// and https:// are served");
  } else if (std::string bad = checkOptions(options); !bad.empty()) {
    transfer_ = std::make_unique<Transfer>("cannot download the image " + url_ + ": " + bad);
  } else {
    transfer_ = std::make_unique<Transfer>([url = url_, options](TransferState& state) {
      Outcome got = fetch(url, options, state);
      Outcome out;
      if (!got.ok) {
        out.error = "cannot download the image " + url + ": " + got.error;
      } else {
        out.texture = loadImageMemory(got.body.data(), got.body.size(), url, &out.error);
      }
      return out;
    });
  }
}

TextureRequest::~TextureRequest() = default;

bool TextureRequest::isDone() {
  if (!settled_ && transfer_->finished()) settle();
  return settled_;
}

void TextureRequest::settle() {
  if (settled_) return;
  Outcome out = transfer_->take();
  texture_ = std::move(out.texture);
  error_ = std::move(out.error);
  settled_ = true;
}

std::shared_ptr<Texture> TextureRequest::texture() {
  settle();
  return texture_;
}

const std::string& TextureRequest::error() {
  settle();
  return error_;
}

std::shared_ptr<TextureRequest> requestTexture(std::string url, WebOptions options) {
  return std::make_shared<TextureRequest>(std::move(url), options);
}

WebRequest::WebRequest(std::string url, WebOptions options) : url_(std::move(url)) {
  if (std::string bad = checkOptions(options); !bad.empty()) {
    transfer_ = std::make_unique<Transfer>(std::move(bad));
  } else {
    transfer_ =
        std::make_unique<Transfer>([url = url_, options](TransferState& state) { return fetch(url, options, state); });
  }
}

WebRequest::~WebRequest() = default;

bool WebRequest::isDone() {
  if (!settled_ && transfer_->finished()) settle();
  return settled_;
}

void WebRequest::settle() {
  if (settled_) return;
  Outcome out = transfer_->take();
  ok_ = out.ok;
  status_ = out.status;
  body_ = std::move(out.body);
  error_ = std::move(out.error);
  settled_ = true;
}

bool WebRequest::succeeded() {
  settle();
  return ok_;
}

long WebRequest::status() {
  settle();
  return status_;
}

const std::string& WebRequest::body() {
  settle();
  return body_;
}

const std::string& WebRequest::error() {
  settle();
  return error_;
}

std::shared_ptr<WebRequest> requestText(std::string url, WebOptions options) {
  return std::make_shared<WebRequest>(std::move(url), options);
}

NetworkReachability networkReachability() {
  if (const int forced = reachabilityOverride.load(); forced >= 0) return static_cast<NetworkReachability>(forced);
  ifaddrs* list = nullptr;
  // Unreadable interfaces say nothing either way; a request will find out.
  if (getifaddrs(&list) != 0) return NetworkReachability::Reachable;
  bool found = false;
  for (const ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
    const bool upAndRunning = (i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_RUNNING) != 0;
    found = upAndRunning && (i->ifa_flags & IFF_LOOPBACK) == 0 && isRoutable(i->ifa_addr);
  }
  freeifaddrs(list);
  return found ? NetworkReachability::Reachable : NetworkReachability::NotReachable;
}

void setNetworkReachabilityOverride(std::optional<NetworkReachability> value) {
  reachabilityOverride.store(value ? static_cast<int>(*value) : -1);
}

ScopedNetworkLibraryForTests::ScopedNetworkLibraryForTests(const std::string& library)
    : loader_(std::make_unique<detail::CurlLoader>(library)), previous_(detail::activeCurl.exchange(loader_.get())) {}

ScopedNetworkLibraryForTests::~ScopedNetworkLibraryForTests() { detail::activeCurl.store(previous_); }

}  // namespace host
