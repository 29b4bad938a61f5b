// The app's entry point: reads the command line, opens the host, builds the
// start scene and runs the frame loop.

#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/screens.h"
#include "app/start_scene.h"
#include "audio/CAudioLibrary.h"
#include "audio/CNumberValue.h"
#include "core/Game.h"
#include "graphics/COverlayText.h"
#include "host/audio.h"
#include "host/frame_loop.h"
#include "host/log.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/renderer.h"
#include "host/resources.h"
#include "host/scene.h"
#include "host/scene_file.h"
#include "host/script.h"
#include "host/signals.h"
#include "host/text.h"
#include "host/texture.h"
#include "host/version.h"
#include "host/window.h"

namespace {

constexpr const char* kHelp = R"(Usage: randomiser [options]

Options:
  --help             print this help and exit
  --version          print the version and exit
  --headless         draw into an off-screen target instead of a window
  --size WxH         screen size in pixels, each side 16 to 4096 (default
                     1080x1920)
  --frames N         run N frames and exit (default: 300 headless, until
                     closed in a window)
  --realtime         pace frames to the target frame rate instead of running
                     flat out (the default in a window)
  --renderer NAME    SDL renderer driver: software (the headless default),
                     opengl, opengles2, or any SDL knows
  --screenshot PATH  save the last frame as a PNG
  --script FILE      run the commands of FILE (see the README): touches,
                     keys, typing, waits, screenshots, scene dumps, quit
  --speak N          say the number N once the app has started, and report
                     it (headless runs use SDL's dummy audio driver unless
                     SDL_AUDIODRIVER says otherwise)
  --seed N           seed the random generator with N, for a reproducible run
  --data-dir PATH    keep preferences and user files in PATH instead of the
                     user's data folder (also: RANDOMISER_DATA_DIR); a PATH
                     that cannot be used is an error
  --content-dir PATH read the app's content from PATH (also:
                     RANDOMISER_CONTENT_DIR)
  --scene NAME       show the content scene NAME (content/scenes/NAME.json,
                     loaded beside the start scene) instead of the main one
  --gallery          the widget gallery: --scene gallery
  --tools LIST       load only these tools (names of content/scenes/tools/
                     files, comma-separated: --tools dice) instead of all
  --check-scenes     load every scene of the content folder as the app loads
                     them (the main scene with every tool; without running
                     anything), report each message list that names a
                     missing target or operation, each control that no click
                     list reaches and each tool without an icon or a title
                     name, and exit: 0 when clean

SIGINT and SIGTERM end a run as quitting does; the exit status is then
128 + the signal (130, 143).
)";

struct Options {
  bool headless = false;
  bool sizeGiven = false;
  std::optional<bool> realtimeGiven;
  std::string renderer;
  std::optional<std::string> screenshot;
  std::optional<std::string> script;
  std::optional<std::string> contentDir;
  std::optional<std::string> scene;
  std::optional<long long> speak;
  int width = 1080;
  int height = 1920;
  std::optional<long> frames;
  bool realtime = false;
  std::optional<uint64_t> seed;
  std::optional<std::string> dataDir;
  bool checkScenes = false;
  std::vector<std::string> tools;
  bool help = false;
  bool version = false;
};

// The screen sizes a run accepts, each side: the software renderer draws the
// largest (4096 x 4096) in about a tenth of a second a frame.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 4096;

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "randomiser: " << message << "\nTry 'randomiser --help'.\n";
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string sceneOption;
  auto value = [&](size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) fail("option " + args[i] + " needs a value");
    return args[++i];
  };
  // A whole number from min to max; the error names the range whatever was wrong.
  auto whole = [&](size_t& i, int64_t min, int64_t max, const char* what) {
    const std::string& option = args[i];
    const std::string& v = value(i);
    const auto n = host::parseInt64(v);
    if (!n || *n < min || *n > max)
      fail(option + " wants " + what + " from " + std::to_string(min) + " to " + std::to_string(max) + ", got " + v);
    return *n;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --help and --version act once the whole line has been read, so an
    // unknown option beside them is still an error.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--size") {
      const std::string& v = value(i);
      const auto parts = host::split(v, 'x');
      const auto w = parts.size() == 2 ? host::parseInt32(parts[0]) : std::nullopt;
      const auto h = parts.size() == 2 ? host::parseInt32(parts[1]) : std::nullopt;
      if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide)
        fail("--size wants WIDTHxHEIGHT, each from " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) +
             " pixels, got " + v);
      o.width = *w;
      o.height = *h;
      o.sizeGiven = true;
    } else if (a == "--frames") {
      o.frames = whole(i, 0, std::numeric_limits<int64_t>::max(), "a whole number");
    } else if (a == "--realtime") {
      o.realtimeGiven = true;
    } else if (a == "--renderer") {
      o.renderer = value(i);
    } else if (a == "--screenshot") {
      o.screenshot = value(i);
    } else if (a == "--script") {
      o.script = value(i);
    } else if (a == "--speak") {
      o.speak = whole(i, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "a whole number");
    } else if (a == "--content-dir") {
      o.contentDir = value(i);
    } else if (a == "--seed") {
      const std::string& v = value(i);
      const auto n = host::parseUInt64(v);
      if (!n)
        fail("--seed wants a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()) +
             ", got " + v);
      o.seed = *n;
    } else if (a == "--data-dir") {
      o.dataDir = value(i);
    } else if (a == "--scene" || a == "--gallery") {
      const std::string name = a == "--gallery" ? "gallery" : value(i);
      if (o.scene)
        fail((a == "--gallery" ? "--gallery" : "--scene " + name) + " conflicts with the earlier " + sceneOption);
      sceneOption = a == "--gallery" ? "--gallery" : "--scene " + name;
      o.scene = name;
    } else if (a == "--tools") {
      const std::string& v = value(i);
      o.tools = host::split(v, ',');
      if (o.tools.empty() || std::find(o.tools.begin(), o.tools.end(), std::string()) != o.tools.end())
        fail("--tools wants tool names separated by commas, got " + v);
    } else if (a == "--check-scenes") {
      o.checkScenes = true;
    } else {
      fail("unknown option " + a);
    }
  }
  if (o.help) {
    std::cout << kHelp;
    std::exit(0);
  }
  if (o.version) {
    std::cout << host::version::kProductName << ' ' << host::version::kText << " (build " << host::version::kBuild
              << '.' << host::version::kRevision << ")\n";
    std::exit(0);
  }
  return o;
}

// --check-scenes: every scene in a World of its own, nothing run but constructors.
int checkScenes() {
  const host::SceneCheckReport report = host::checkAllScenes(app::sceneCheckPlan());
  for (const host::SceneError& problem : report.problems) std::cout << problem.text() << "\n";
  const std::string folder = (host::contentRoot() / "scenes").string();
  if (report.scenes == 0) {
    // An empty check would pass for a content folder that is not there at all.
    std::cout << "randomiser: no scenes found in " << folder << "\n";
    return 1;
  }
  std::cout << "randomiser: checked " << report.scenes << (report.scenes == 1 ? " scene" : " scenes") << " in "
            << folder << ": "
            << (report.problems.empty()
                    ? std::string("no problems")
                    : std::to_string(report.problems.size()) + (report.problems.size() == 1 ? " problem" : " problems"))
            << "\n";
  return report.problems.empty() ? 0 : 1;
}

// The data folder is checked once, before anything reads or writes it. A
// folder the user chose that cannot be used ends the run with one line; an
// unusable default folder leaves the run without one (preferences in memory
// only), which is said once here and on the settings page.
bool checkDataFolder(const Options& options) {
  const host::DataDirCheck check = host::checkDataDir();
  if (check.problem.empty()) return true;
  const std::string folder = check.folder.empty() ? std::string() : check.folder.string() + " ";
  if (check.chosen) {
    std::cerr << "randomiser: cannot use the data folder " << folder << "(given by "
              << (options.dataDir ? "--data-dir" : "RANDOMISER_DATA_DIR") << "): " << check.problem << "\n";
    return false;
  }
  host::setDataDirUnavailable(check.problem);
  host::logWarning("randomiser: cannot use the data folder " + folder + "(" + check.problem +
                   "); settings will not be kept after this run");
  return true;
}

}  // namespace

namespace {

// glibc hands out blocks from 128 KiB up as mappings of their own, which go
// back to the system when freed, but it raises that limit to the size of
// each such block freed, up to 32 MiB. After the first atlas sheet's pixels
// are dropped (once uploaded), every later sheet, decoded picture and vertex
// array would come from the heap instead, and the heap keeps what it has
// held: a session through every tool peaked some 8 MiB higher. A fixed limit
// keeps large blocks as mappings.
void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  returnLargeBlocksToTheSystem();
  const Options options = parse(argc, argv);
  host::installStopSignalHandlers();
  try {
    if (options.dataDir) host::setDataDirOverride(std::filesystem::path(*options.dataDir));
    if (options.contentDir) host::setContentRoot(std::filesystem::path(*options.contentDir));
    if (options.seed) host::Random::fixSeed(*options.seed);
    if (options.checkScenes) return checkScenes();
    if (!checkDataFolder(options)) return 1;

    std::optional<host::ScriptRunner> script;
    std::vector<host::ScriptCommand> commands;
    if (options.script) commands = host::loadScript(*options.script);  // bad scripts fail before anything opens

    host::World world;
    // The scene is laid out on the output itself, whatever its shape: the
    // start scene fits the design screen into it (wider screens get room at
    // the sides, taller ones above and below) and anchors the frame to its
    // edges. A window that is resized lays the screen out again.
    world.screen() = host::Screen{std::max(options.width, 1), std::max(options.height, 1)};

    std::unique_ptr<host::RenderTarget> target;
    std::string error;
    if (options.headless) {
      target = host::HeadlessTarget::create(options.width, options.height,
                                            options.renderer.empty() ? "software" : options.renderer, &error);
    } else {
      host::WindowOptions w;
      w.driver = options.renderer;
      w.mouseAsTouch = true;  // the desktop mouse is finger 0, as on a phone
      if (options.sizeGiven) {
        w.width = options.width / 2;
        w.height = options.height / 2;
      }
      target = host::Window::open(world, w, &error);
    }
    if (!target)
      throw std::runtime_error("cannot open the " + std::string(options.headless ? "headless target" : "window") +
                               ": " + error);
    host::Renderer renderer(*target);

    // Sound: a headless run uses SDL's dummy driver unless told otherwise;
    // with no sound device at all the library falls back to silence.
    host::AudioOptions audioOptions;
    const char* audioDriver = std::getenv("SDL_AUDIODRIVER");
    if (options.headless && !(audioDriver && *audioDriver)) audioOptions.driver = "dummy";
    if (!host::openAudio(audioOptions, &error)) host::logWarning("randomiser: no sound: " + error);
    renderer.setOverlayPainter(COverlayText::Painter("Roboto_32_Regular"));

    const app::StartScene scene = app::buildStartScene(world);
    // A bad scene file fails the run with the file, line and field it names.
    app::loadScreenScene(world, options.scene.value_or("main"), options.tools);

    if (options.script) {
      host::ScriptRunner::Hooks hooks;
      hooks.designSize = [] {
        const Game* game = Game::Instance();
        if (!game) return host::Vec2(0.0f);
        return host::Vec2(static_cast<float>(game->m_UIData.m_DesignedScreenWidth),
                          static_cast<float>(game->m_UIData.m_DesignedScreenHeight));
      };
      // Design coordinates name the place a control has on the design
      // screen, which the fitted screen keeps centred at one design pixel
      // per world unit scaled by the calculated aspect.
      hooks.designToScreen = [&world](host::Vec2 p) {
        const Game* game = Game::Instance();
        // Without a Game that has measured the screen, design pixels are screen pixels.
        if (!game || game->m_UIData.m_CalculatedApect <= 0.0f)
          return host::Vec2(p.x, static_cast<float>(world.screen().height) - p.y);
        const CUIData& ui = game->m_UIData;
        const float worldX = p.x - static_cast<float>(ui.m_DesignedScreenWidth) * 0.5f;
        const float worldY = static_cast<float>(ui.m_DesignedScreenHeight) * 0.5f - p.y;
        return host::Vec2((worldX + ui.m_CalcPixelWidth * 0.5f) / ui.m_CalculatedApect,
                          (worldY + ui.m_OrthographicSize) / ui.m_CalculatedApect);
      };
      hooks.outputSize = [&] {
        return host::Vec2(static_cast<float>(target->width()), static_cast<float>(target->height()));
      };
      hooks.screenshot = [&](const std::filesystem::path& file, std::string* err) {
        return target->savePng(file, err);
      };
      script.emplace(world, std::move(commands), std::move(hooks));
    }

    struct {
      bool wanted = false, started = false, done = false;
      std::vector<std::string> words;
    } speech;
    speech.wanted = options.speak.has_value();

    host::FrameLoopOptions loop;
    loop.realtime = options.realtimeGiven.value_or(!options.headless);
    loop.frames = options.frames.value_or(options.headless && !options.script ? 300 : -1);
    if (options.speak && !options.frames && options.headless) loop.frames = -1;  // until the number has been said
    host::FrameHooks hooks;
    if (script) {
      hooks.beforeFrame = [&](float dt) { return script->beforeFrame(dt); };
      hooks.afterRender = [&] { script->afterFrame(); };
    }
    hooks.afterUpdate = [&](int64_t frame) {
      // The start scene's managers have taken their sheets by now; a sheet
      // nobody asked for is not kept.
      if (frame == 0) host::dropPrefetchedImages();
      if (speech.wanted && !speech.started && frame >= 1) {
        // The library has started and read its catalogue by now.
        if (CNumberValue* n = scene.numberSpeech.get()) {
          speech.words = n->BuildSequence(*options.speak);
          n->SpeakNumber(static_cast<int64_t>(*options.speak));
        }
        speech.started = true;
      } else if (speech.started && !speech.done) {
        const CAudioLibrary* library = scene.audio.get();
        if (library && library->PlayList().empty() && library->m_ActiveSpeechSounds.empty()) {
          speech.done = true;
          if (loop.frames < 0 && !options.script && options.headless) return false;
        }
      }
      return true;
    };
    host::runFrames(world, &renderer, loop, hooks);
    const int stopSignal = host::pendingStopSignal();
    if (stopSignal != 0) std::cout << "randomiser: stopped by " << host::stopSignalName(stopSignal) << "\n";
    if (options.screenshot) {
      // A window's picture is gone once presented: draw the last frame again and read it before presenting.
      renderer.render(world);
      if (!target->savePng(*options.screenshot, &error)) throw std::runtime_error(error);
    }
    world.quit();

    const Game* game = Game::Instance();
    std::cout << "randomiser: ran " << world.time().frameCount << " frames, " << world.time().stepCount
              << " fixed steps on a " << target->width() << "x" << target->height() << " screen (" << target->driver()
              << ", " << renderer.stats().drawCalls << " draw calls in the last frame)";
    if (game) std::cout << "; " << game->FrameRateText();
    std::cout << "; seed " << host::Random::seedValue();
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)  // Linux reports the peak in KiB
      std::cout << "; peak memory " << host::formatFixed(static_cast<double>(usage.ru_maxrss) / 1024.0, 1) << " MiB";
    std::cout << "\n";
    if (script && script->refusedQuits() > 0)
      std::cout << "randomiser: the monkey asked the app to quit " << script->refusedQuits()
                << " times; each was refused\n";
    if (speech.wanted) {
      std::string said;
      for (const std::string& w : speech.words) said += (said.empty() ? "" : " ") + w;
      std::cout << "randomiser: " << (speech.done ? "said " : "did not finish saying ") << *options.speak << " as \""
                << said << "\" on the " << (host::mixerInfo() ? host::mixerInfo()->driver : std::string("silent"))
                << " audio driver\n";
      if (!speech.done && stopSignal == 0) return 1;
    }
    // A run stopped from outside ends with the usual status of that signal
    // (130 for SIGINT, 143 for SIGTERM), after quitting as any run does.
    if (stopSignal != 0) return 128 + stopSignal;
    return script && !script->errors().empty() ? 1 : 0;
  } catch (const std::exception& e) {
    host::logError(std::string("randomiser: ") + e.what());
    return 1;
  }
}
