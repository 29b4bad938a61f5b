#pragma once
// The scene dump of scripted runs: every object active in the hierarchy, in
// scene order, as JSON with its path, world position, the size of its drawn
// mesh (if it draws one) and what its components show (DumpField, from
// Component::dumpVisible). Whole-app tests read results from it.

#include <filesystem>
#include <string>

namespace host {

class World;

std::string dumpSceneJson(const World& world);

// On failure returns false and, if error is given, a message naming the file.
bool writeSceneDump(const World& world, const std::filesystem::path& file, std::string* error);

}  // namespace host
