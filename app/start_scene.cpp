/*
 * Loads the content scenes into a world and turns load errors into one exception. buildStartScene
 * comes first and collects references to the shared components; loadScreenScene then adds a screen
 * beside them. That order matters because wireScreens looks for Game, which the start scene
 * brings, when it joins the click lists.
 */
#include "app/start_scene.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/screens.h"
#include "audio/CAudioLibrary.h"
#include "audio/CNumberValue.h"
#include "core/CGame_Controller.h"
#include "core/CPoolManager.h"
#include "core/Game.h"
#include "data/CLocalization.h"
#include "data/CMetaData.h"
#include "host/resources.h"
#include "host/scene_file.h"
#include "host/texture.h"
#include "widgets/CGenericClickList.h"

namespace app {

namespace {

// Puts all the errors into one message, each on a line of its own, so a scene file can be
// corrected in one go.
[[noreturn]] void fail(std::string_view name, const std::vector<host::SceneError>& errors) {
  std::string all;
  for (const host::SceneError& e : errors) all += "\n  " + e.text();
  throw std::runtime_error("cannot load the scene " + std::string(name) + ":" + all);
}

host::LoadedScene loadOrThrow(host::World& world, std::string_view name, host::SceneLoadMode mode) {
  host::LoadedScene loaded = host::loadScene(world, name, mode);
  if (!loaded.ok()) fail(name, loaded.errors);
  return loaded;
}

}  // namespace

StartScene buildStartScene(host::World& world) {
  // The start scene's atlas and font managers load every sheet the app
  // ships but the tools' own (textures/atlases/tools/, decoded when a tool
  // opens), one after the other; decoding them all at once on worker threads
  // meanwhile takes start-up from the sum of the decodes to the longest one.
  std::vector<std::filesystem::path> sheets;
  // With an error code the folder walk ends quietly if a folder is missing or unreadable. That is
  // enough here, since this pass just gets images ready early and the load below reports its own
  // errors.
  std::error_code ec;
  const std::filesystem::path textures = host::contentRoot() / "textures";
  const std::filesystem::path toolSheets = textures / "atlases" / "tools";
  for (std::filesystem::recursive_directory_iterator it(textures, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && it->path() == toolSheets) {
      // Keeps the walk out of this folder. It has to be called before the iterator moves on, or
      // the folder would already be entered.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec) && it->path().extension() == ".png") sheets.push_back(it->path());
  }
  host::prefetchImageFiles(sheets);

  // The returned scene is not kept: the objects live in the world and are looked up there.
  loadOrThrow(world, "start", host::SceneLoadMode::Single);
  StartScene s;
  s.camera = world.find("UICamera");
  s.controller = world.findFirst<CGame_Controller>();
  s.game = world.findFirst<Game>();
  s.pool = world.findFirst<CPoolManager>();
  s.metaData = world.findFirst<CMetaData>();
  s.localization = world.findFirst<CLocalization>();
  s.audio = world.findFirst<CAudioLibrary>();
  s.numberSpeech = world.findFirst<CNumberValue>();
  // These three are required. The other references may be empty, so a caller has to test them
  // before use.
  if (!s.game || !s.controller || !s.camera)
    throw std::runtime_error("the start scene lacks its camera, controller or Game");
  return s;
}

// Names are tested before anything loads, because toolScenes leaves out unknown ones silently.
// With "dice" and a misspelt "dcie", found holds just "tools/dice", so the second name throws.
void loadScreenScene(host::World& world, std::string_view name, const std::vector<std::string>& tools) {
  if (!tools.empty()) {
    const std::vector<std::string> found = toolScenes(tools);
    for (const std::string& t : tools)
      if (std::find(found.begin(), found.end(), "tools/" + t) == found.end())
        throw std::runtime_error("no tool \"" + t + "\": there is no content/scenes/tools/" + t + ".json");
  }
  const host::LoadedSceneSet loaded =
      host::loadSceneSet(world, screenSet(name, tools), host::SceneLoadMode::Additive, wireScreens);
  if (!loaded.ok()) fail(name, loaded.errors);
}

}  // namespace app
