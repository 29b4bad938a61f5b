#pragma once
// The start scene, built in code until scenes become content files: the
// interface camera, the touch controller, Game with the screen settings of
// the portrait 1080 x 1920 design screen, and the object pool.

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

StartScene buildStartScene(host::World& world);

}  // namespace app
