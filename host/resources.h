#pragma once
// The app's built-in content (localisation tables, atlases, fonts, clips,
// scenes) by resource path, such as "audio/speech/7.wav". The content folder
// is, in order: the one given by setContentRoot() (the --content-dir option),
// the RANDOMISER_CONTENT_DIR environment variable, a "content" folder beside
// the executable's folder (build/<preset>/content for build/<preset>/app/randomiser),
// and the build's own content folder.
//
// Resource paths are relative and stay inside the content folder: an
// absolute path or one with a ".." step is refused, so a path read from a
// content file cannot reach anything else on the machine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

std::filesystem::path contentRoot();
void setContentRoot(std::optional<std::filesystem::path> root);

// The file of a resource, or nullopt with an error naming the path (refused,
// or no such file).
std::optional<std::filesystem::path> resolveResource(std::string_view path, std::string* error = nullptr);

// A resource's whole text, or nullopt with an error naming the path.
std::optional<std::string> readResourceText(std::string_view path, std::string* error = nullptr);

}  // namespace host
