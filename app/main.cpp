// The app's entry point: reads the command line, opens the host, builds the
// start scene and runs the frame loop.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/start_scene.h"
#include "core/Game.h"
#include "host/log.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/scene.h"
#include "host/text.h"
#include "host/version.h"

namespace {

constexpr const char* kHelp = R"(Usage: randomiser [options]

Options:
  --help             print this help and exit
  --version          print the version and exit
  --headless         run without a window (the only mode until the renderer lands)
  --size WxH         screen size in pixels (default 1080x1920)
  --frames N         run N frames and exit (default 300 when headless)
  --realtime         pace frames to the target frame rate instead of running flat out
  --seed N           seed the random generator with N, for a reproducible run
  --data-dir PATH    keep preferences and user files in PATH instead of the
                     user's data folder (also: RANDOMISER_DATA_DIR)
)";

struct Options {
  bool headless = true;
  int width = 1080;
  int height = 1920;
  std::optional<long> frames;
  bool realtime = false;
  std::optional<uint64_t> seed;
  std::optional<std::string> dataDir;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "randomiser: " << message << "\nTry 'randomiser --help'.\n";
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto value = [&](size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) fail("option " + args[i] + " needs a value");
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      std::exit(0);
    } else if (a == "--version") {
      std::cout << host::version::kProductName << ' ' << host::version::kText << " (build " << host::version::kBuild
                << '.' << host::version::kRevision << ")\n";
      std::exit(0);
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--size") {
      const std::string& v = value(i);
      const auto parts = host::split(v, 'x');
      const auto w = parts.size() == 2 ? host::parseInt32(parts[0]) : std::nullopt;
      const auto h = parts.size() == 2 ? host::parseInt32(parts[1]) : std::nullopt;
      if (!w || !h || *w <= 0 || *h <= 0 || *w > 16384 || *h > 16384) fail("--size wants WIDTHxHEIGHT, got " + v);
      o.width = *w;
      o.height = *h;
    } else if (a == "--frames") {
      const std::string& v = value(i);
      const auto n = host::parseInt64(v);
      if (!n || *n < 0) fail("--frames wants a whole number, got " + v);
      o.frames = *n;
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--seed") {
      const std::string& v = value(i);
      const auto n = host::parseUInt64(v);
      if (!n) fail("--seed wants a whole number, got " + v);
      o.seed = *n;
    } else if (a == "--data-dir") {
      o.dataDir = value(i);
    } else {
      fail("unknown option " + a);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  try {
    if (options.dataDir) host::setDataDirOverride(std::filesystem::path(*options.dataDir));
    if (options.seed) host::Random::fixSeed(*options.seed);

    host::World world;
    world.screen() = {options.width, options.height};
    app::buildStartScene(world);

    const long frames = options.frames.value_or(300);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (long f = 0; f < frames && !world.quitRequested(); ++f) {
      if (!world.hasFocus() && !world.time().runInBackground) {
        // Out of focus and not meant to run in the background: idle until focus returns.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last = Clock::now();
        continue;
      }
      float dt = 1.0f / 60.0f;
      if (options.realtime) {
        const int rate = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
        std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / rate));
        const auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
      }
      world.runFrame(dt);
    }
    world.quit();

    const Game* game = Game::Instance();
    std::cout << "randomiser: ran " << world.time().frameCount << " frames, " << world.time().stepCount
              << " fixed steps on a " << options.width << "x" << options.height << " screen";
    if (game) std::cout << "; " << game->FrameRateText();
    std::cout << "; seed " << host::Random::seedValue() << "\n";
    return 0;
  } catch (const std::exception& e) {
    host::logError(std::string("randomiser: ") + e.what());
    return 1;
  }
}
