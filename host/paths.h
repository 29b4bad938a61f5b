#pragma once
// Where the user's data lives: preferences, saved results and anything else
// kept between runs. The folder is, in order: the one given by --data-dir,
// the RANDOMISER_DATA_DIR environment variable, $XDG_DATA_HOME/randomiser-toolbox,
// or ~/.local/share/randomiser-toolbox. It is created when first asked for.

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// Creates the folder if needed; throws std::runtime_error naming the path if
// it cannot be created or is not a folder, or if no home folder is known, or
// once setDataDirUnavailable has been called.
std::filesystem::path dataDir();

// The --data-dir option; nullopt goes back to the environment's choice.
void setDataDirOverride(std::optional<std::filesystem::path> path);

// The app checks the data folder once at start: the folder the order above
// chooses, whether it was chosen explicitly (--data-dir or
// RANDOMISER_DATA_DIR) or is the default, and what is wrong with it: it is
// no folder, cannot be created, or a file cannot be created in it. An empty
// problem: the folder is usable.
struct DataDirCheck {
  std::filesystem::path folder;
  bool chosen = false;
  std::string problem;
};
DataDirCheck checkDataDir();

// From now on this run has no data folder (why: the check's problem):
// dataDir() throws at once without trying again, and the preference store is
// kept in memory only (host/prefs.h). nullopt makes the folder available again.
void setDataDirUnavailable(std::optional<std::string> why);
// Why this run has no data folder; nullopt while it has one.
std::optional<std::string> dataDirUnavailable();

}  // namespace host
