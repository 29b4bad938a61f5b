/*
 * Delivers each logged line first to stderr and then to the registered hooks, all through one
 * process-wide state made on first use. The hook list and the id counter are touched only under
 * the mutex, while the stderr switch is atomic and read without it. The capture class is built on
 * the same calls: it silences stderr and registers a hook that appends to its own state, then
 * undoes both when destroyed.
 */
#include "host/log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace host {
namespace {

struct HookEntry {
  int id;
  // Shared, so copying the list does not copy the function, and a hook removed during delivery
  // lives until that copy is gone.
  std::shared_ptr<const LogHook> hook;
};

struct LogState {
  std::mutex mutex;
  std::vector<HookEntry> hooks;
  int nextId = 1;
  std::atomic<bool> toStderr{true};
};

LogState& state() {
  // Never destroyed, so lines logged from static destructors stay safe.
  static LogState* s = new LogState;
  return *s;
}

std::string_view prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

}  // namespace

void log(LogLevel level, std::string_view text) {
  LogState& s = state();
  if (s.toStderr.load()) {
    std::string line{prefix(level)};
    line.append(text);
    line.push_back('\n');
    // One write per line so lines from different threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  // Hooks run after the lock is released: the mutex is not recursive, so a hook that logs or
  // changes the list would otherwise deadlock. A hook removed after the copy can still receive
  // this line.
  std::vector<HookEntry> hooks;
  {
    std::lock_guard lock(s.mutex);
    hooks = s.hooks;
  }
  for (const HookEntry& entry : hooks) {
    (*entry.hook)(level, text);
  }
}

void logInfo(std::string_view text) { log(LogLevel::Info, text); }
void logWarning(std::string_view text) { log(LogLevel::Warning, text); }
void logError(std::string_view text) { log(LogLevel::Error, text); }

int addLogHook(LogHook hook) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Ids start at 1, so 0 matches no hook.
  int id = s.nextId++;
  s.hooks.push_back({id, std::make_shared<const LogHook>(std::move(hook))});
  return id;
}

void removeLogHook(int id) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.hooks, [id](const HookEntry& e) { return e.id == id; });
}

void setStderrLogging(bool enabled) { state().toStderr.store(enabled); }
bool stderrLogging() { return state().toStderr.load(); }

struct ScopedLogCapture::State {
  mutable std::mutex mutex;
  std::vector<Line> lines;
};

// The old stderr setting is saved before the body turns it off. Nested captures must end in
// reverse order: an inner one saves and restores false, and the outer one then restores the
// original.
ScopedLogCapture::ScopedLogCapture() : state_(std::make_shared<State>()), previousStderr_(stderrLogging()) {
  setStderrLogging(false);
  // The hook holds the state by shared pointer: a copy of the hook list taken
  // by a concurrent log call may outlive this capture.
  hookId_ = addLogHook([st = state_](LogLevel level, std::string_view text) {
    std::lock_guard lock(st->mutex);
    st->lines.push_back({level, std::string(text)});
  });
}

ScopedLogCapture::~ScopedLogCapture() {
  removeLogHook(hookId_);
  setStderrLogging(previousStderr_);
}

// An empty fragment matches as soon as one line was captured.
bool ScopedLogCapture::contains(std::string_view fragment) const {
  std::lock_guard lock(state_->mutex);
  for (const Line& line : state_->lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

bool ScopedLogCapture::contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(state_->mutex);
  for (const Line& line : state_->lines) {
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

std::vector<ScopedLogCapture::Line> ScopedLogCapture::lines() const {
  std::lock_guard lock(state_->mutex);
  return state_->lines;
}

void ScopedLogCapture::clear() {
  std::lock_guard lock(state_->mutex);
  state_->lines.clear();
}

}  // namespace host
