#pragma once
// Scripted runs: a text file of commands that press, move and release
// touches, press keys, type, wait on the fixed-step clock, take screenshots,
// dump the visible scene and quit. Scripted touches go through the same
// input path as a real finger (ScriptedInput → the controller → Game).
//
// One command a line; "#" starts a comment. Coordinates are design pixels of
// the design screen with the origin at the top-left, as a screenshot shows
// them, unless "coords screen" switches to screen pixels (also top-left).
//
//   coords design|screen
//   press F X Y        finger F goes down at (X, Y)
//   move F X Y         finger F moves to (X, Y)
//   release F          finger F lifts
//   cancel F           the platform cancels finger F
//   tap X Y            finger 0 goes down and lifts at (X, Y)
//   drag X1 Y1 X2 Y2 S finger 0 goes down at the first point, moves to the
//                      second over S seconds of game time, and lifts
//   key NAME           back, home, pageup, pagedown, end, f1, return,
//                      backspace, left, right, up or down: pressed and released
//   type TEXT          the rest of the line, typed on the keyboard
//   wait N             N frames
//   wait Ns            N seconds of game time (frames of the run's frame time)
//   screenshot PATH    the next drawn frame as a PNG
//   dump PATH          the visible scene as JSON (host/scene_dump.h)
//   quit               end the run
//   monkey N [SEED]    N random actions (seeded, 1 by default): taps, drags,
//                      two-finger touches, back keys and pauses, anywhere on
//                      the design screen, each followed by a frame or a few.
//                      Switches to design coordinates. While a monkey runs,
//                      the app's requests to quit (the title's back key) are
//                      refused and counted, so the stream goes on.
//
// A script that ends without "quit" ends the run after its last command.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/input.h"
#include "host/math.h"

namespace host {

class World;

struct ScriptCommand {
  enum class Kind {
    Coords,
    Press,
    Move,
    Release,
    Cancel,
    Tap,
    Drag,
    Key,
    Type,
    WaitFrames,
    WaitSeconds,
    Screenshot,
    Dump,
    Quit
  };
  Kind kind = Kind::Quit;
  int line = 0;
  int finger = 0;
  Vec2 a{0.0f};
  Vec2 b{0.0f};
  double amount = 0.0;        // frames, seconds, or the drag's seconds
  bool screenCoords = false;  // for Coords
  host::Key key = host::Key::Back;
  std::string text;     // typed text or a path
  bool monkey = false;  // made by a monkey command
};

// The commands of "monkey count seed": the same stream for the same seed on
// every machine.
std::vector<ScriptCommand> monkeyCommands(int64_t count, uint64_t seed, int line);

// Throws std::runtime_error naming the source and line of the first bad
// command, with the line cut short and its unprintable bytes escaped. A line
// longer than 4096 characters is refused, and so is a wait or a drag of more
// than a day.
std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& sourceName);
// Refuses what is not a regular file (a folder, a device, a pipe) and a file
// larger than 4 MiB.
std::vector<ScriptCommand> loadScript(const std::filesystem::path& file);

// The text as an error may show it: printable ASCII and valid UTF-8 as they
// are, any other byte as \xNN, cut after maxChars characters with "...".
std::string printableScriptText(std::string_view text, size_t maxChars);

class ScriptRunner {
 public:
  struct Hooks {
    // Design size the coordinates refer to; the screen size when unset.
    std::function<Vec2()> designSize;
    // A design point (from the top-left, y down) as a screen point (from the
    // bottom-left, y up), for a scene that lays the design screen out on a
    // screen of another shape; design coordinates are scaled to the screen
    // (designSize) when unset.
    std::function<Vec2(Vec2)> designToScreen;
    // The output's size in pixels (what a screenshot shows), which screen
    // coordinates refer to; the screen sits letterboxed in it. The screen
    // size when unset.
    std::function<Vec2()> outputSize;
    // Saves the latest drawn frame; false with an error when it cannot.
    std::function<bool(const std::filesystem::path&, std::string*)> screenshot;
  };

  ScriptRunner(World& world, std::vector<ScriptCommand> commands, Hooks hooks);

  // Runs the commands due before the next frame of frameSeconds. False once
  // the script has quit or ended; the run should stop.
  bool beforeFrame(float frameSeconds);
  // Commands that must see the frame just drawn (screenshots, dumps) run here.
  void afterFrame();

  // True while the commands being run come from a monkey command.
  bool inMonkey() const;
  // Requests to quit that afterFrame refused while a monkey ran.
  long refusedQuits() const { return refusedQuits_; }

  // Errors of screenshots and dumps, which do not stop the run.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  Vec2 toScreen(Vec2 point) const;
  bool runOne(const ScriptCommand& c, float frameSeconds);

  World& world_;
  std::shared_ptr<ScriptedInput> input_;
  std::vector<ScriptCommand> commands_;
  Hooks hooks_;
  size_t next_ = 0;
  bool screenCoords_ = false;
  bool waiting_ = false;
  double waitLeft_ = 0.0;
  bool finishing_ = false;
  bool dragging_ = false;
  double dragElapsed_ = 0.0;
  std::vector<const ScriptCommand*> afterFrame_;
  bool ended_ = false;
  std::vector<std::string> errors_;
  long refusedQuits_ = 0;
};

}  // namespace host
