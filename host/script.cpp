/*
 * Runs a scripted play session: it reads a text of commands, checks it completely, then feeds it
 * to a World as input, frame by frame. loadScript reads the file and parseScript turns its lines
 * into ScriptCommands, expanding a monkey line into a generated stream. The owner of a
 * ScriptRunner calls beforeFrame, runs the frame if that returned true, then calls afterFrame. A
 * command that spans frames stays at next_ and keeps its progress in members between calls.
 * Screenshots and dumps are queued before the frame and carried out after it. Errors in the text
 * throw before anything runs, while failed screenshots and dumps are collected in errors_.
 */
#include "host/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "host/log.h"
#include "host/renderer.h"
#include "host/scene.h"
#include "host/scene_dump.h"
#include "host/text.h"

namespace host {
namespace {

// Runs of white space count as one separator, so no word is empty. A blank line would give no
// words at all, which is why parseScript skips those before it reads w[0].
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

constexpr size_t kMaxScriptBytes = 4u << 20;  // 4 MiB: a monkey line makes long runs, not long files
// In bytes, and measured on the raw line, so a long comment counts too.
constexpr size_t kMaxLineLength = 4096;
constexpr size_t kShownLength = 80;             // of a bad line, in an error
constexpr double kMaxSeconds = 24.0 * 60 * 60;  // a wait or drag of more than a day is a mistake
// A day counted at 60 frames a second: 86400 * 60 = 5184000.
constexpr double kMaxFrames = kMaxSeconds * 60;

// Length of the valid UTF-8 sequence at text[i], or 0.
size_t utf8Length(std::string_view text, size_t i) {
  // char may be signed, which would make bytes from 0x80 up negative and break the comparisons and
  // shifts below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  // The first byte gives the length. 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could
  // only start an overlong one, and from 0xF5 up the code would exceed 0x10FFFF.
  const size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0) return 0;
  const unsigned min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (i + n > text.size()) return 0;
  // The mask keeps the payload of the first byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For C3
  // A9 that leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  unsigned code = c & (0x3F >> (n - 1));
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Refuses codes written with more bytes than they need (E0 80 80 decodes to 0, below 0x800),
  // codes past the end of Unicode, and the surrogates.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

// maxChars counts what is shown, not bytes: a plain character, a whole UTF-8 sequence and an
// escaped byte each count as one. The result can therefore have more bytes than maxChars, but a
// sequence is not cut in half.
std::string printableScriptText(std::string_view text, size_t maxChars) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  size_t shown = 0;
  size_t i = 0;
  for (; i < text.size() && shown < maxChars; ++shown) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (const size_t n = c >= 0x80 ? utf8Length(text, i) : 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
      // Only one byte is passed over after a bad one, so valid text right behind it is still shown
      // as text.
      ++i;
    }
  }
  if (i < text.size()) out += "...";
  return out;
}

namespace {

std::string lower(std::string s) {
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// Throws at the first bad line, so a caller gets either the whole script or nothing. Each command
// keeps its line number, counted from 1, for later error texts.
std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& sourceName) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (raw.size() > kMaxLineLength)
      throw std::runtime_error(printableScriptText(sourceName, kMaxLineLength) + ":" + std::to_string(lineNo) +
                               ": the line is longer than " + std::to_string(kMaxLineLength) + " characters: \"" +
                               printableScriptText(raw, kShownLength) + "\"");
    std::string_view line = raw;
    // A "#" starts a comment wherever it stands, so a typed text or a path cannot contain one:
    // "type a#b" types "a".
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    const std::vector<std::string> w = words(line);
    const std::string verb = lower(w[0]);
    // What the line holds is shown cut short, with bytes that are not
    // printable text escaped, so junk cannot flood or garble the terminal.
    auto bad = [&](const std::string& why) {
      // Returns the exception for the caller to throw. The reason is escaped as well, because it
      // may quote words from the script.
      return std::runtime_error(printableScriptText(sourceName, kMaxLineLength) + ":" + std::to_string(lineNo) + ": " +
                                printableScriptText(why, kShownLength) + " in \"" +
                                printableScriptText(line, kShownLength) + "\"");
    };
    auto number = [&](size_t i) {
      if (i >= w.size()) throw bad("missing value " + std::to_string(i));
      // The number parser knows nothing of lines, so its ParseError is turned into one that names
      // the file and line.
      try {
        return toFloat(w[i]);
      } catch (const ParseError& e) {
        throw bad(e.what());
      }
    };
    auto finger = [&](size_t i) {
      if (i >= w.size()) throw bad("missing finger");
      const auto v = parseInt32(w[i]);
      if (!v || *v < 0 || *v > 9) throw bad("a finger is 0 to 9, not \"" + w[i] + "\"");
      return *v;
    };
    // n includes the verb itself: press is checked with 4 and reported as taking 3 values. Calling
    // this first means the reads of w that follow are in range.
    auto count = [&](size_t n) {
      if (w.size() != n) throw bad(verb + " takes " + std::to_string(n - 1) + " values");
    };
    ScriptCommand c;
    c.line = lineNo;
    using K = ScriptCommand::Kind;
    if (verb == "coords") {
      count(2);
      const std::string m = lower(w[1]);
      if (m != "design" && m != "screen") throw bad("coords is design or screen");
      c.kind = K::Coords;
      c.screenCoords = m == "screen";
    } else if (verb == "press" || verb == "move") {
      count(4);
      c.kind = verb == "press" ? K::Press : K::Move;
      c.finger = finger(1);
      c.a = {number(2), number(3)};
    } else if (verb == "release" || verb == "cancel") {
      count(2);
      c.kind = verb == "release" ? K::Release : K::Cancel;
      c.finger = finger(1);
    } else if (verb == "tap") {
      count(3);
      c.kind = K::Tap;
      c.a = {number(1), number(2)};
    } else if (verb == "drag") {
      count(6);
      c.kind = K::Drag;
      // The order is start x, start y, end x, end y, seconds: "drag 100 200 300 400 0.5" moves
      // from (100, 200) to (300, 400) in half a second.
      c.a = {number(1), number(2)};
      c.b = {number(3), number(4)};
      c.amount = number(5);
      if (c.amount < 0.0) throw bad("a drag cannot take negative time");
      if (c.amount > kMaxSeconds) throw bad("a drag takes at most a day (86400 seconds)");
    } else if (verb == "key") {
      count(2);
      static const std::pair<const char*, Key> kKeys[] = {
          {"back", Key::Back},           {"escape", Key::Back}, {"home", Key::Home},   {"pageup", Key::PageUp},
          {"pagedown", Key::PageDown},   {"end", Key::End},     {"f1", Key::F1},       {"return", Key::Return},
          {"backspace", Key::Backspace}, {"left", Key::Left},   {"right", Key::Right}, {"up", Key::Up},
          {"down", Key::Down},           {"space", Key::Space}};
      const std::string name = lower(w[1]);
      const auto it = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return name == k.first; });
      if (it == std::end(kKeys)) throw bad("no key named \"" + w[1] + "\"");
      c.kind = K::Key;
      c.key = it->second;
    } else if (verb == "type") {
      // The text is cut from the line rather than rebuilt from the words, so its case and inner
      // spaces survive; only the ends are trimmed.
      const size_t at = line.find_first_of(" \t");
      if (at == std::string_view::npos) throw bad("type needs a text");
      c.kind = K::Type;
      c.text = std::string(trim(line.substr(at)));
    } else if (verb == "wait") {
      count(2);
      std::string v = w[1];
      // The last letter decides the unit: "wait 90" is 90 frames, "wait 1.5s" is one and a half
      // seconds. It must come off before the number is parsed.
      const bool seconds = !v.empty() && (v.back() == 's' || v.back() == 'S');
      if (seconds) v.pop_back();
      const auto n = parseDouble(v);
      if (!n || *n < 0.0) throw bad("wait takes frames (wait 10) or seconds (wait 1.5s)");
      if (!seconds && std::floor(*n) != *n) throw bad("wait takes whole frames; write seconds as 1.5s");
      if (*n > (seconds ? kMaxSeconds : kMaxFrames)) throw bad("a wait is at most a day (86400s, or 5184000 frames)");
      c.kind = seconds ? K::WaitSeconds : K::WaitFrames;
      c.amount = *n;
    } else if (verb == "screenshot" || verb == "dump") {
      const size_t at = line.find_first_of(" \t");
      if (at == std::string_view::npos) throw bad(verb + " needs a path");
      c.kind = verb == "screenshot" ? K::Screenshot : K::Dump;
      c.text = std::string(trim(line.substr(at)));
    } else if (verb == "quit") {
      count(1);
      c.kind = K::Quit;
    } else if (verb == "monkey") {
      if (w.size() < 2 || w.size() > 3) throw bad("monkey takes a count and an optional seed");
      const auto n = parseInt64(w[1]);
      if (!n || *n < 0 || *n > 100000000) throw bad("monkey takes a count from 0 to 100000000");
      // Without a seed the line uses 1, so repeated runs get the same stream.
      uint64_t seed = 1;
      if (w.size() == 3) {
        const auto v = parseUInt64(w[2]);
        if (!v) throw bad("a monkey's seed is a whole number, not \"" + w[2] + "\"");
        seed = *v;
      }
      // The stream is built while parsing, so a large count costs memory before the first frame.
      // Its commands all carry the number of this one line.
      std::vector<ScriptCommand> stream = monkeyCommands(*n, seed, lineNo);
      out.insert(out.end(), std::make_move_iterator(stream.begin()), std::make_move_iterator(stream.end()));
      // The stream is already in out; falling through would also append the unused c.
      continue;
    } else {
      throw bad("unknown command \"" + w[0] + "\"");
    }
    out.push_back(std::move(c));
  }
  return out;
}

// count is a number of actions, not of commands: a tap adds two commands and the two-finger action
// ten. Every command is marked as monkey, which is what inMonkey looks for.
std::vector<ScriptCommand> monkeyCommands(int64_t count, uint64_t seed, int line) {
  using K = ScriptCommand::Kind;
  // The generator's raw numbers only (no distributions, whose results differ
  // between standard libraries), so a seed gives the same stream everywhere.
  std::mt19937_64 rng(seed);
  // Gives 0 to n - 1. All choices draw from the one generator, so adding or removing a draw
  // changes everything after it for a given seed.
  auto below = [&](uint64_t n) { return static_cast<int>(rng() % n); };
  auto point = [&] { return Vec2(static_cast<float>(below(1080)), static_cast<float>(below(1920))); };
  std::vector<ScriptCommand> out;
  auto add = [&](ScriptCommand c) {
    c.line = line;
    c.monkey = true;
    out.push_back(std::move(c));
  };
  auto waitFrames = [&](int frames) {
    ScriptCommand c;
    c.kind = K::WaitFrames;
    c.amount = frames;
    add(std::move(c));
  };
  // The stream sets its own coordinate mode, so an earlier coords line does not affect its points.
  // The mode also stays in force for the lines after the monkey.
  ScriptCommand coords;
  coords.kind = K::Coords;
  add(coords);
  for (int64_t i = 0; i < count; ++i) {
    // Out of 100, 55 values give a tap, 25 a drag, 5 the back key, 5 two fingers and 10 a pause.
    const int r = below(100);
    ScriptCommand c;
    if (r < 55) {
      c.kind = K::Tap;
      c.a = point();
      add(c);
      waitFrames(1 + below(3));
    } else if (r < 80) {
      c.kind = K::Drag;
      c.a = point();
      c.b = point();
      // below(8) is 0 to 7, so a drag takes from 0.05 to 0.4 seconds.
      c.amount = 0.05 + 0.05 * below(8);
      add(c);
      waitFrames(1);
    } else if (r < 85) {
      c.kind = K::Key;
      c.key = Key::Back;
      add(c);
      waitFrames(1 + below(3));
    } else if (r < 90) {
      // A second finger lands while the first is down, and they lift in turn.
      c.kind = K::Press;
      c.finger = 0;
      c.a = point();
      add(c);
      waitFrames(1);
      c.finger = 1;
      c.a = point();
      add(c);
      waitFrames(1);
      ScriptCommand move;
      move.kind = K::Move;
      move.finger = 1;
      move.a = point();
      add(move);
      waitFrames(1);
      // Both fingers have to be up before the next action, since taps and drags press finger 0
      // again.
      for (int f : {1, 0}) {
        ScriptCommand lift;
        lift.kind = K::Release;
        lift.finger = f;
        add(lift);
        waitFrames(1);
      }
    } else {
      waitFrames(5 + below(26));  // long enough for a fade to finish
    }
  }
  return out;
}

// Each failure is thrown as a runtime_error. name is the escaped form for messages; parseScript
// gets the plain path, because it does its own escaping.
std::vector<ScriptCommand> loadScript(const std::filesystem::path& file) {
  const std::string name = printableScriptText(file.string(), 4096);
  std::error_code ec;
  // With ec the call reports trouble through the type instead of throwing. The type is checked
  // before opening because opening something like a named pipe could block.
  const auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) throw std::runtime_error("there is no script " + name);
  if (status.type() == std::filesystem::file_type::directory)
    throw std::runtime_error("the script " + name + " is a folder, not a file");
  if (status.type() != std::filesystem::file_type::regular)
    throw std::runtime_error("the script " + name + " is not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the script " + name);
  // Read at most one byte past the cap, so a file that grows while it is
  // read cannot make the read unbounded either.
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the eof and fail bits, which is the normal case here, so
  // only bad() counts as an error.
  if (in.bad()) throw std::runtime_error("cannot read the script " + name);
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxScriptBytes)
    throw std::runtime_error("the script " + name + " is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                             " MiB; a script is a list of commands (\"monkey N\" makes long runs)");
  return parseScript(text, file.string());
}

ScriptRunner::ScriptRunner(World& world, std::vector<ScriptCommand> commands, Hooks hooks)
    : world_(world),
      input_(std::make_shared<ScriptedInput>()),
      commands_(std::move(commands)),
      hooks_(std::move(hooks)) {
  // The world and the runner share the input source: the runner puts presses and keys into it and
  // the world reads them.
  world_.addInputSource(input_);
}

bool ScriptRunner::inMonkey() const {
  if (next_ < commands_.size() && commands_[next_].monkey) return true;
  // The command just finished counts too. When the last monkey command leads to a quit request,
  // next_ has already moved past it by the time afterFrame asks.
  return next_ > 0 && next_ <= commands_.size() && commands_[next_ - 1].monkey;
}

// Turns a script's point, with y counted down from the top, into screen pixels with y counted up
// from the bottom.
Vec2 ScriptRunner::toScreen(Vec2 p) const {
  const float sw = static_cast<float>(world_.screen().width);
  const float sh = static_cast<float>(world_.screen().height);
  Vec2 screen = p;
  // The hook's result is returned as it is, without the flip at the end, so the hook must count y
  // up from the bottom itself.
  if (!screenCoords_ && hooks_.designToScreen) return hooks_.designToScreen(p);
  if (!screenCoords_) {
    Vec2 design = hooks_.designSize ? hooks_.designSize() : Vec2(sw, sh);
    // Falling back to the screen's own size makes the scale 1 and avoids dividing by zero.
    if (design.x <= 0.0f || design.y <= 0.0f) design = {sw, sh};
    // With a design of 1080 x 1920 on a 540 x 960 screen, (100, 200) becomes (50, 100), and the
    // flip below makes it (50, 860).
    screen = {p.x * sw / design.x, p.y * sh / design.y};
  } else if (hooks_.outputSize) {
    // Output pixels from the top-left to screen pixels from the bottom-left.
    const Vec2 output = hooks_.outputSize();
    return Letterbox::fit(world_.screen().width, world_.screen().height, static_cast<int>(output.x),
                          static_cast<int>(output.y))
        .toDesign(p);
  }
  return {screen.x, sh - screen.y};  // the platform's touches count y up from the bottom
}

// True means the command is finished and the next may run before the same frame. False means a
// frame must pass, after which the same command is called again.
bool ScriptRunner::runOne(const ScriptCommand& c, float frameSeconds) {
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::Coords: screenCoords_ = c.screenCoords; return true;
    case K::Press: input_->press(c.finger, toScreen(c.a)); return true;
    case K::Move: input_->move(c.finger, toScreen(c.a)); return true;
    case K::Release: input_->release(c.finger); return true;
    case K::Cancel: input_->cancel(c.finger); return true;
    case K::Tap:
      input_->press(0, toScreen(c.a));
      input_->release(0);
      return true;
    case K::Drag: {
      // The first call only presses, and time counts from the second. At 0.25 seconds a frame, a
      // drag of 0.5 presses, then moves halfway, then moves to the end and releases.
      if (!dragging_) {
        dragging_ = true;
        dragElapsed_ = 0.0;
        input_->press(0, toScreen(c.a));
        return false;
      }
      dragElapsed_ += frameSeconds;
      // A drag of zero seconds goes straight to the end on its second call, without a division by
      // zero. The cap at 1 keeps a long frame from overshooting the end point.
      const double t = c.amount > 0.0 ? std::min(1.0, dragElapsed_ / c.amount) : 1.0;
      input_->move(0, toScreen(c.a + (c.b - c.a) * static_cast<float>(t)));
      if (t < 1.0) return false;
      input_->release(0);
      dragging_ = false;
      return true;
    }
    case K::Key:
      input_->keyDown(c.key);
      input_->keyUp(c.key);
      return true;
    case K::Type: input_->type(c.text); return true;
    case K::WaitFrames:
    case K::WaitSeconds: {
      // Each call that returns false lets one frame run.
      if (!waiting_) {
        waiting_ = true;
        waitLeft_ = c.amount;
      }
      const double frame = c.kind == K::WaitFrames ? 1.0 : static_cast<double>(frameSeconds);
      // Stopping at half a frame rounds to the nearest frame and keeps small rounding errors from
      // adding one. "wait 2" returns false with 2 and 1 left, then finishes at 0, so two frames
      // pass; "wait 0" finishes at once.
      if (waitLeft_ <= frame * 0.5) {
        waiting_ = false;
        return true;
      }
      waitLeft_ -= frame;
      return false;
    }
    case K::Screenshot:
    // The queue holds pointers into commands_, so that vector must not change before afterFrame
    // has used them.
    case K::Dump: afterFrame_.push_back(&c); return true;
    case K::Quit: ended_ = true; return true;
  }
  return true;
}

// Returns whether a frame should run. Commands are given one after another until one needs a frame
// to pass, so several can act on the same frame.
bool ScriptRunner::beforeFrame(float frameSeconds) {
  while (!ended_ && next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_];
    if (!runOne(c, frameSeconds)) return true;  // waiting: this frame runs
    // Reached only when the command is finished; a waiting one stays current for the next call.
    ++next_;
    // Screenshots and dumps see the frame that follows the commands before them.
    if (c.kind == ScriptCommand::Kind::Screenshot || c.kind == ScriptCommand::Kind::Dump) return true;
  }
  // After quit no further frame runs, and commands behind it are not given.
  if (ended_) return false;
  // The last command has been given: run one more frame so its effect and
  // any screenshot or dump are seen, then stop.
  if (next_ >= commands_.size() && afterFrame_.empty()) {
    // The first call that gets here lets one last frame run and the second one stops. An empty
    // script therefore still runs one frame.
    if (finishing_) return false;
    finishing_ = true;
  }
  return true;
}

void ScriptRunner::afterFrame() {
  // The frame's request to quit (the title's back key) is refused while a
  // monkey runs, so its stream goes on.
  if (world_.quitRequested() && inMonkey()) {
    ++refusedQuits_;
    world_.cancelQuitRequest();
  }
  for (const ScriptCommand* c : afterFrame_) {
    std::string error;
    bool ok = false;
    // A dump needs only the world, so it also works in a run without a screenshot hook.
    if (c->kind == ScriptCommand::Kind::Dump) {
      ok = writeSceneDump(world_, c->text, &error);
    } else if (hooks_.screenshot) {
      ok = hooks_.screenshot(c->text, &error);
    } else {
      error = "this run draws nothing, so it has no screenshot";
    }
    if (!ok) {
      // A failure is recorded with its script line and the run goes on with the next request.
      errors_.push_back("script line " + std::to_string(c->line) + ": " + error);
      logError(errors_.back());
    }
  }
  // Without this the same files would be written again after every later frame, and beforeFrame,
  // which waits for an empty queue, would not end the run.
  afterFrame_.clear();
}

}  // namespace host
