#include "app/start_scene.h"

#include <stdexcept>
#include <filesystem>
#include <string>
#include <vector>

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

host::LoadedScene loadOrThrow(host::World& world, std::string_view name, host::SceneLoadMode mode) {
  host::LoadedScene loaded = host::loadScene(world, name, mode);
  if (!loaded.ok()) {
    std::string all;
    for (const host::SceneError& e : loaded.errors) all += "\n  " + e.text();
    throw std::runtime_error("cannot load the scene " + std::string(name) + ":" + all);
  }
  return loaded;
}

}  // namespace

StartScene buildStartScene(host::World& world) {
  // The start scene's atlas and font managers load every sheet the app
  // ships, one after the other; decoding them all at once on worker threads
  // meanwhile takes start-up from the sum of the decodes to the longest one.
  std::vector<std::filesystem::path> sheets;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(host::contentRoot() / "textures", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".png") sheets.push_back(it->path());
  host::prefetchImageFiles(sheets);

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
  if (!s.game || !s.controller || !s.camera)
    throw std::runtime_error("the start scene lacks its camera, controller or Game");
  return s;
}

void loadScreenScene(host::World& world, std::string_view name) {
  const host::LoadedScene loaded = loadOrThrow(world, name, host::SceneLoadMode::Additive);
  Game* game = world.findFirst<Game>();
  if (!game) return;
  for (const host::ObjectRef& root : loaded.roots)
    if (host::SceneObject* object = root.get(); object && object->getComponent<CGenericClickList>())
      game->m_ProcessGenericClicks.push_back(object);
}

}  // namespace app
