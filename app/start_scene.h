#pragma once
// The app's scenes: the start scene (content/scenes/start.json: the
// interface camera, the touch controller, Game with the screen settings of
// the portrait 1080 x 1920 design screen, the object pool, key store,
// localisation, audio and the atlas and font managers), then the main scene
// (the title, the common frame, settings and the tools) or another content
// scene beside it.

#include <string_view>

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

// Loads a content scene beside the start scene, and puts each
// CGenericClickList at its top level among Game's click receivers (a scene
// names its own receivers that way, since Game lives in the start scene).
// Throws like buildStartScene.
void loadScreenScene(host::World& world, std::string_view name);

}  // namespace app
