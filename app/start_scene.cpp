#include "app/start_scene.h"

#include "core/CGame_Controller.h"
#include "core/CPoolManager.h"
#include "core/Game.h"
#include "audio/CAudioLibrary.h"
#include "audio/CNumberValue.h"
#include "data/CLocalization.h"
#include "data/CMetaData.h"
#include "host/camera.h"

namespace app {

StartScene buildStartScene(host::World& world) {
  StartScene s;
  host::SceneObject& cameraObject = world.createObject("UICamera");
  cameraObject.setLocalPosition({0.0f, 0.0f, -100.0f});
  host::Camera& camera = cameraObject.addComponent<host::Camera>();
  camera.background = {0.16f, 0.13f, 0.42f, 1.0f};
  s.camera = &cameraObject;

  host::SceneObject& controllerObject = world.createObject("Controller");
  s.controller = &controllerObject.addComponent<CGame_Controller>();

  host::SceneObject& gameObject = world.createObject("Game");
  Game& game = gameObject.addComponent<Game>();
  game.m_ProductSettings.m_ProductName = "Randomiser Toolbox";
  game.m_2DCameraArray.push_back(&camera);
  game.m_UIData.m_ScaleType = CUIData::_ScaleType::ScaleToFitWidth;
  game.m_UIData.m_DesignedScreenWidth = 1080;
  game.m_UIData.m_DesignedScreenHeight = 1920;
  // One design pixel is one world unit at the designed width, at any width.
  game.m_UIData.m_AspectModifier = host::Curve::constant(1.0f);
  game.m_LogSettings.m_LogTypes = (1u << static_cast<int>(Logging::_LogType::Error)) |
                                  (1u << static_cast<int>(Logging::_LogType::Warning));
  game.m_LogSettings.m_OnScreen = false;
  game.m_UIData.m_ShowFPS = false;  // a debugging aid, not for the user
  s.game = &game;

  host::SceneObject& poolObject = world.createObject("PoolManager");
  s.pool = &poolObject.addComponent<CPoolManager>();

  host::SceneObject& metaObject = world.createObject("MetaData");
  CMetaData& meta = metaObject.addComponent<CMetaData>();
  meta.m_Groups.push_back({"Player", {}});
  s.metaData = &meta;

  host::SceneObject& localizationObject = world.createObject("Localization");
  s.localization = &localizationObject.addComponent<CLocalization>();

  host::SceneObject& audioObject = world.createObject("AudioLibrary");
  CAudioLibrary& audio = audioObject.addComponent<CAudioLibrary>();
  audio.m_CatalogueFile = "audio/library.json";
  s.audio = &audio;
  CNumberValue& speech = audioObject.addComponent<CNumberValue>();
  speech.m_AudioLibraryComp = &audio;
  s.numberSpeech = &speech;
  return s;
}

}  // namespace app
