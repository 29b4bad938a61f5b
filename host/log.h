#pragma once
// The process log sink. Every layer writes its diagnostic lines here; each
// line goes to stderr (unless silenced) and to every registered hook, which is
// how a platform console, the on-screen log or a test sees the same lines.
// Hooks may add or remove hooks while being called: the list is copied before
// a line is delivered. The hook list is guarded so worker threads may log too.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class LogLevel { Info, Warning, Error };

using LogHook = std::function<void(LogLevel, std::string_view)>;

void log(LogLevel level, std::string_view text);
void logInfo(std::string_view text);
void logWarning(std::string_view text);
void logError(std::string_view text);

// Returns an id for removeLogHook; ids are never reused within a process.
int addLogHook(LogHook hook);
void removeLogHook(int id);

void setStderrLogging(bool enabled);
bool stderrLogging();

// Collects every line logged while it is alive and keeps stderr quiet, so a
// test can check what was reported without cluttering its output.
class ScopedLogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  bool contains(std::string_view fragment) const;
  bool contains(LogLevel level, std::string_view fragment) const;
  std::vector<Line> lines() const;
  void clear();

 private:
  struct State;
  std::shared_ptr<State> state_;
  int hookId_ = 0;
  bool previousStderr_ = true;
};

}  // namespace host
