#pragma once
// Where the user's data lives: preferences, saved results and anything else
// kept between runs. The folder is, in order: the one given by --data-dir,
// the RANDOMISER_DATA_DIR environment variable, $XDG_DATA_HOME/randomiser-toolbox,
// or ~/.local/share/randomiser-toolbox. It is created when first asked for.

#include <filesystem>
#include <optional>

namespace host {

// Creates the folder if needed; throws std::runtime_error naming the path if
// it cannot be created or is not a folder, or if no home folder is known.
std::filesystem::path dataDir();

// The --data-dir option; nullopt goes back to the environment's choice.
void setDataDirOverride(std::optional<std::filesystem::path> path);

}  // namespace host
