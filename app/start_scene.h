#pragma once
// The app's scenes: the start scene (content/scenes/start.json: the
// interface camera, the touch controller, Game with the screen settings of
// the portrait 1080 x 1920 design screen, the object pool, key store,
// localisation, audio and the atlas and font managers), then the main scene
// (the title, the common frame and settings) with the tools' own files, or
// another content scene, beside it.

#include <string>
#include <string_view>
#include <vector>

#include "host/scene.h"

class Game;
class CGame_Controller;
class CPoolManager;
class CMetaData;
class CLocalization;
class CAudioLibrary;
class CNumberValue;

namespace app {

struct StartScene {
  host::ObjectRef camera;
  host::Ref<CGame_Controller> controller;
  host::Ref<Game> game;
  host::Ref<CPoolManager> pool;
  host::Ref<CMetaData> metaData;
  host::Ref<CLocalization> localization;
  host::Ref<CAudioLibrary> audio;
  host::Ref<CNumberValue> numberSpeech;
};

// Loads the start scene into an empty world. Throws std::runtime_error with
// every error of the file (file, line, path, field) when it does not load.
StartScene buildStartScene(host::World& world);

// Loads a content scene beside the start scene: "main" together with every
// tool file (content/scenes/tools/*.json; `tools`, names without the
// folder, keeps just those), any other alone; wired as app/screens.h says.
// Throws like buildStartScene.
void loadScreenScene(host::World& world, std::string_view name, const std::vector<std::string>& tools = {});

}  // namespace app
