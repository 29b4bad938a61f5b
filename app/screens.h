#pragma once
// The app's screens as files that load together: the main scene (the
// title, the common frame and the settings page) and, after it, one file
// per tool, every content/scenes/tools/*.json in order of file name (the
// title order is the tools' own m_Order; the file order only breaks ties).
// Another content scene (the gallery) loads alone beside the start scene.
//
// Before a set shows, wireScreens runs on it, still out of sight: the title
// builds its pages, ids, markers and dots from the tools' entries
// (CToolEntry), the icons join the title's click list and each tool's own
// click list the main one, and every other click list at the top level of a
// file joins Game's click receivers (a scene names its own receivers that
// way, since Game lives in the start scene).
//
// The scene check (sceneCheckPlan) checks the same sets wired the same way,
// and besides reports a control with a click or message list that no click
// list reaches, a tool without an icon, a title name or a tool component,
// and a sheet whose atlas description is not in the content.

#include <string>
#include <string_view>
#include <vector>

#include "host/scene_file.h"

namespace app {

// The tool files, "tools/<name>", in file-name order. `only` (names without
// the folder) keeps just those; empty: every tool.
std::vector<std::string> toolScenes(const std::vector<std::string>& only = {});

// The files of the screen `name`, in load order: "main" and every tool
// (toolScenes(only)), or `name` alone.
std::vector<std::string> screenSet(std::string_view name, const std::vector<std::string>& only = {});

// Wires a set that is built and not yet shown (above). Returns what stops it.
std::vector<host::SceneError> wireScreens(const std::vector<host::LoadedScene>& staged);

// The checks of a wired set beyond the wiring check (above).
std::vector<host::SceneError> checkScreens(const std::vector<host::LoadedScene>& staged,
                                           const host::SceneLocator& locate);

// How --check-scenes groups and wires the content's scenes.
host::SceneCheckPlan sceneCheckPlan();

}  // namespace app
