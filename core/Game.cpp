/*
 * Runs the scene's per-frame, fixed-step and focus work. On a frame, camera scaling comes first
 * and also finds the touch controller; touches are then packed into clicked and converted
 * positions, checked by the blockers and sent to the receivers. The fixed step shares
 * m_ClickSettings with that path, timing double clicks and drags. Seconds in focus are counted in
 * memory and pass through the preferences when focus changes or the app quits.
 */
#include "core/Game.h"

#include <cmath>

#include "core/CGame_Controller.h"
#include "core/CGraphicInfo.h"
#include "core/Util.h"
#include "host/log.h"
#include "host/physics.h"
#include "host/prefs.h"
#include "host/text.h"
#include "host/web.h"

namespace {
constexpr const char* kFocusKey = "focusAppTimer";
constexpr const char* kPlayedKey = "gameplayedcounter";

// Reads a stored unsigned count; a value that does not parse counts as 0
// with a log line, so a damaged key can never stop the caller.
uint64_t readCount(const char* key) {
  const std::string text = host::Preferences::shared().getString(key);
  if (auto v = host::parseUInt64(text)) return *v;
  host::logWarning(std::string("[ Unreadable count ] preference ") + key + " holds \"" + text + "\"; counting from 0");
  return 0;
}
}  // namespace

// An entry pairs a plain string with a member pointer, so renaming a member leaves its registered
// name as it was. A dotted entry takes two pointers: the settings struct in Game, then the member
// inside it.
void Game::describe(host::TypeBuilder<Game>& t) {
  t.updateOrder(-50)
      .field("m_ProductSettings.m_CompanyName", &Game::m_ProductSettings, &CProductSettings::m_CompanyName)
      .field("m_ProductSettings.m_ProductName", &Game::m_ProductSettings, &CProductSettings::m_ProductName)
      .field("m_2DCameraArray", &Game::m_2DCameraArray)
      .field("m_3DCameraArray", &Game::m_3DCameraArray)
      .field("m_ProcessGenericClicks", &Game::m_ProcessGenericClicks)
      .field("m_Process3DClicks", &Game::m_Process3DClicks)
      .field("m_UIData.m_ScaleType", &Game::m_UIData, &CUIData::m_ScaleType)
      .field("m_UIData.m_DesignedScreenWidth", &Game::m_UIData, &CUIData::m_DesignedScreenWidth)
      .field("m_UIData.m_DesignedScreenHeight", &Game::m_UIData, &CUIData::m_DesignedScreenHeight)
      .field("m_UIData.m_AspectModifier", &Game::m_UIData, &CUIData::m_AspectModifier)
      // Under ManualOverride the scene gives the aspect and the orthographic size.
      .field("m_UIData.m_CalculatedApect", &Game::m_UIData, &CUIData::m_CalculatedApect)
      .field("m_UIData.m_OrthographicSize", &Game::m_UIData, &CUIData::m_OrthographicSize)
      .field("m_UIData.m_3DDesiredFOV", &Game::m_UIData, &CUIData::m_3DDesiredFOV)
      .field("m_UIData.m_WindowScreenSize", &Game::m_UIData, &CUIData::m_WindowScreenSize)
      .field("m_UIData.m_OrthoSizeScale", &Game::m_UIData, &CUIData::m_OrthoSizeScale)
      .field("m_UIData.m_Set60FPS", &Game::m_UIData, &CUIData::m_Set60FPS)
      .field("m_UIData.m_Set30FPS", &Game::m_UIData, &CUIData::m_Set30FPS)
      .field("m_UIData.m_ShowFPS", &Game::m_UIData, &CUIData::m_ShowFPS)
      .field("m_UIData.m_RunInBackground", &Game::m_UIData, &CUIData::m_RunInBackground)
      .field("m_UIData.m_UIBlockers", &Game::m_UIData, &CUIData::m_UIBlockers)
      .field("m_LogSettings.m_Enabled", &Game::m_LogSettings, &CLoggingData::m_Enabled)
      .field("m_LogSettings.m_OnScreen", &Game::m_LogSettings, &CLoggingData::m_OnScreen)
      .field("m_LogSettings.m_LogTypes", &Game::m_LogSettings, &CLoggingData::m_LogTypes)
      .field("m_FrameTime", &Game::m_FrameTime)
      .field("m_TotalTimeInFocus", &Game::m_TotalTimeInFocus)
      .field("m_FPSTimer", &Game::m_FPSTimer)
      .field("m_UIBlockerPressed", &Game::m_UIBlockerPressed)
      .field("m_OrientationCheck", &Game::m_OrientationCheck)
      .field("m_AreWeInFocus", &Game::m_AreWeInFocus)
      .field("m_OnLostFocusMessages", &Game::m_OnLostFocusMessages)
      .field("m_OnGainedFocusMessages", &Game::m_OnGainedFocusMessages)
      .field("m_ClickSettings.m_SameClickObject", &Game::m_ClickSettings, &CClickSetings::m_SameClickObject)
      .field("m_ClickSettings.m_EnableLayerPickingCollision", &Game::m_ClickSettings,
             &CClickSetings::m_EnableLayerPickingCollision)
      .field("m_ClickSettings.m_MinDistanceDragged", &Game::m_ClickSettings, &CClickSetings::m_MinDistanceDragged)
      .field("m_ClickSettings.m_TimeBeforeDrag", &Game::m_ClickSettings, &CClickSetings::m_TimeBeforeDrag)
      .field("m_ClickSettings.m_DoubleClickTimer", &Game::m_ClickSettings, &CClickSetings::m_DoubleClickTimer)
      .field("m_ClickSettings.m_OnClickedSpriteMessages", &Game::m_ClickSettings,
             &CClickSetings::m_OnClickedSpriteMessages)
      .field("m_ClickSettings.m_OnDragStartMessages", &Game::m_ClickSettings, &CClickSetings::m_OnDragStartMessages)
      .field("m_ClickSettings.m_OnDragReleaseMessages", &Game::m_ClickSettings, &CClickSetings::m_OnDragReleaseMessages)
      .op("DebugMessage", &Game::DebugMessage)
      .op("DisableClickTimer", &Game::DisableClickTimer)
      .op("DestroyAssets", &Game::DestroyAssets)
      .op("QuitApplication", &Game::QuitApplication)
      .op("CheckAndUpdateGamePlayerCounter", &Game::CheckAndUpdateGamePlayerCounter)
      .op("ResetCameraOrientation", &Game::ResetCameraOrientation);
}

Game::Game() = default;

Game::~Game() = default;

void Game::onCreate() {
  host::Time& time = world().time();
  // 60 wins when both flags are set, which is their default; m_Set30FPS counts only with
  // m_Set60FPS off, and 9999 applies when neither is set.
  time.targetFrameRate = m_UIData.m_Set60FPS ? 60 : (m_UIData.m_Set30FPS ? 30 : 9999);
  time.runInBackground = m_UIData.m_RunInBackground;
}

void Game::onEnable() { m_OrientationCheck = 10; }

void Game::onStart() {
  // Comes before Logging is made, because Logging's constructor reads its settings through
  // Game::Instance().
  StartSingleton();
  m_pLogging = std::make_unique<Logging>();

  host::Preferences& prefs = host::Preferences::shared();
  if (!prefs.hasKey(kFocusKey)) {
    prefs.setString(kFocusKey, "0");
    prefs.save();
  }

  // Without an interface camera the label goes by the screen's width.
  const host::Camera* camera = m_2DCameraArray.empty() ? nullptr : m_2DCameraArray[0].get();
  const float width = static_cast<float>(camera ? camera->pixelWidth() : world().screen().width);
  // At a width of 1080 the label spans 930 to 1058, leaving 22 free at the right edge.
  m_FPSRect = {width - 150.0f, 8.0f, 128.0f, 16.0f};
  m_pStyle.color = m_LogSettings.m_Colour;
  m_pStyle.alignment = host::TextAnchor::MiddleRight;
  m_pStyle.fontSize = 20;

  m_2DCameraCount = static_cast<int32_t>(m_2DCameraArray.size());
  m_3DCameraCount = static_cast<int32_t>(m_3DCameraArray.size());
  Util::BuildRandomSeed();
}

bool Game::CheckOrientation() {
  // m_OrientationCheck is the number of frames left to work on. At 0 the cameras keep their sizes
  // and no controller is looked up, until onEnable or ResetCameraOrientation sets it again.
  if (m_OrientationCheck <= 0) return true;
  --m_OrientationCheck;
  // The lookup comes before the camera test, so touches are still handled in a scene without a 2D
  // camera.
  if (!m_Controller && CGame_Controller::Instance()) m_Controller = CGame_Controller::Instance();
  if (m_2DCameraArray.empty() || !m_2DCameraArray[0]) return true;
  m_2DCameraCount = static_cast<int32_t>(m_2DCameraArray.size());
  host::Camera& camera = *m_2DCameraArray[0];

  m_UIData.m_PixelWidth = static_cast<float>(camera.pixelWidth());
  m_UIData.m_PixelHeight = static_cast<float>(camera.pixelHeight());
  switch (m_UIData.m_ScaleType) {
    case CUIData::_ScaleType::ManualOverride:
      // The designed size replaces the camera's pixels here, and m_CalculatedApect stays as the
      // scene set it.
      m_UIData.m_PixelWidth = static_cast<float>(m_UIData.m_DesignedScreenWidth);
      m_UIData.m_PixelHeight = static_cast<float>(m_UIData.m_DesignedScreenHeight);
      break;
    case CUIData::_ScaleType::ScaleToFitWidth:
    case CUIData::_ScaleType::ScaleToFitHeight: {
      const bool byWidth = m_UIData.m_ScaleType == CUIData::_ScaleType::ScaleToFitWidth;
      const float pixels = byWidth ? m_UIData.m_PixelWidth : m_UIData.m_PixelHeight;
      // A screen of no pixels has no aspect: keep the last metrics.
      if (pixels <= 0.0f) return true;
      // Designed size over real size, multiplied by the curve's value at that ratio. A designed
      // width of 1080 on 540 pixels gives t = 2; if the curve yields 1 there, the aspect is 2, and
      // a height of 960 pixels gives an orthographic size of 960.
      const float t =
          static_cast<float>(byWidth ? m_UIData.m_DesignedScreenWidth : m_UIData.m_DesignedScreenHeight) / pixels;
      m_UIData.m_CalculatedApect = t * m_UIData.m_AspectModifier.evaluate(t);
      break;
    }
  }
  m_UIData.m_CalcPixelWidth = m_UIData.m_PixelWidth * m_UIData.m_CalculatedApect;
  m_UIData.m_CalcPixelHeight = m_UIData.m_PixelHeight * m_UIData.m_CalculatedApect;
  camera.orthographicSize = m_UIData.m_PixelHeight * m_UIData.m_CalculatedApect * 0.5f;

  const bool manual = m_UIData.m_ScaleType == CUIData::_ScaleType::ManualOverride;
  if (!manual) m_UIData.m_OrthographicSize = camera.orthographicSize;
  // In manual mode the loop starts at camera 0 and replaces the size just computed with the
  // scene's m_OrthographicSize. Otherwise that field was just taken from camera 0 and is copied to
  // the rest.
  for (size_t i = manual ? 0 : 1; i < m_2DCameraArray.size(); ++i)
    if (host::Camera* c = m_2DCameraArray[i].get()) c->orthographicSize = m_UIData.m_OrthographicSize;
  m_LogSize = false;
  return true;
}

void Game::onUpdate() {
  // Must run before ProcessTouches, which needs the controller found here and converts positions
  // with the camera resized here.
  CheckOrientation();
  if (m_Controller) ProcessTouches();
  // Moves a tenth of the way to the newest frame time, which steadies the label: from 0.020, a
  // frame of 0.030 gives 0.021.
  m_FPSTimer += (world().time().frameTime - m_FPSTimer) * 0.1f;
}

void Game::ProcessTouches() {
  CGame_Controller& controller = *m_Controller;
  host::Camera* camera = m_2DCameraArray.empty() ? nullptr : m_2DCameraArray[0].get();

  if (controller.Touch()) {
    controller.TouchReleased(false);
    // Taken before the loop below overwrites entry 0, so receivers can compare the earlier
    // position with the new one.
    m_PreviousPosition = {controller.m_ClickedPosition[0].x, controller.m_ClickedPosition[0].y, 0.0f};
    m_PreviousPositionConverted = controller.m_ConvertedPos[0];
    // Refilled on each touched frame, so the countdown in onFixedStep can run down once touching
    // stops.
    m_ClickSettings.m_InternalDoubleClickTimer = m_ClickSettings.m_DoubleClickTimer;

    size_t k = 0;
    // Packs the pressed and swiping slots to the front: with slot 0 idle, 1 pressing and 2
    // swiping, entry 0 comes from slot 1 and entry 1 from slot 2. Slots beyond the size of
    // m_ClickedPosition are dropped.
    for (size_t slot = 0; slot < controller.m_BaseTouch.size() && k < controller.m_ClickedPosition.size(); ++slot) {
      const CGame_Controller::CTouch& touch = controller.m_BaseTouch[slot];
      if (touch.m_PrevState != CGame_Controller::_STATE::Pressing &&
          touch.m_PrevState != CGame_Controller::_STATE::Swiping)
        continue;
      const host::Vec3 screen(touch.m_vPosition, 0.0f);
      controller.m_ClickedPosition[k] = touch.m_vPosition;
      controller.m_ConvertedPos[k] = camera ? camera->screenToWorldPoint(screen) : screen;
      ++k;
    }
    if (k > 0) {
      m_LastRecordedPosition = controller.m_ClickedPosition[0];
      m_LastRecordedConverted = controller.m_ConvertedPos[0];
    }

    // Cleared before the blockers run, since UIBlockCheck sets it on a hit and the 3D ray test
    // below reads it. The blockers must therefore run after the positions are converted and before
    // that test.
    m_UIBlockerPressed = false;
    for (size_t i = 0; i < m_UIData.m_UIBlockers.size(); ++i) {
      host::Component* blocker = m_UIData.m_UIBlockers[i].get();
      if (!blocker || !blocker->object().activeInHierarchy()) continue;
      if (auto* b = dynamic_cast<IUIBlocker*>(blocker)) b->UIBlockCheck();
    }

    for (size_t i = 0; i < m_ProcessGenericClicks.size(); ++i)
      if (host::SceneObject* receiver = m_ProcessGenericClicks[i].get())
        receiver->sendMessage("ProcessGenericClicks", false);

    host::Camera* camera3d = m_3DCameraArray.empty() ? nullptr : m_3DCameraArray[0].get();
    // A 3D click needs the picking flag, an unblocked touch, a 3D camera and at least one touch
    // slot. On a miss within 1000 units no message goes out.
    if (m_ClickSettings.m_EnableLayerPickingCollision && !m_UIBlockerPressed && camera3d &&
        !controller.m_BaseTouch.empty()) {
      const host::Ray ray = camera3d->screenPointToRay(host::Vec3(controller.m_BaseTouch[0].m_vPosition, 0.0f));
      if (auto hit = host::raycast(world(), ray, 1000.0f, m_ClickSettings.m_3DClickLayer)) {
        for (size_t i = 0; i < m_Process3DClicks.size(); ++i)
          if (host::SceneObject* receiver = m_Process3DClicks[i].get()) receiver->sendMessage("ProcessClicks", *hit);
      }
    }
    return;
  }

  // Receivers test a release at the previous position; make it the last
  // point the finger was seen at, so a tap of a single frame is released
  // where it was pressed and not where the tap before it was.
  bool releasing = false;
  for (const CGame_Controller::CTouch& touch : controller.m_BaseTouch)
    releasing |= touch.m_PrevState == CGame_Controller::_STATE::Released;
  if (releasing) {
    m_PreviousPosition = {m_LastRecordedPosition.x, m_LastRecordedPosition.y, 0.0f};
    m_PreviousPositionConverted = m_LastRecordedConverted;
  }
  // Each released slot sends its own round, so two fingers lifted together reach an active
  // receiver twice. Activity is tested before each send, so a receiver switched off by the first
  // message misses the second.
  for (size_t slot = 0; slot < controller.m_BaseTouch.size(); ++slot) {
    if (controller.m_BaseTouch[slot].m_PrevState != CGame_Controller::_STATE::Released) continue;
    for (size_t i = 0; i < m_ProcessGenericClicks.size(); ++i) {
      host::SceneObject* receiver = m_ProcessGenericClicks[i].get();
      if (receiver && receiver->activeInHierarchy()) receiver->sendMessage("ProcessGenericClicks", false);
    }
  }
  if (m_Controller) m_Controller->TouchReleased(false);
}

void Game::onFixedStep() {
  const float step = world().time().fixedStep;
  m_FrameTime = step;
  CClickSetings& click = m_ClickSettings;

  // The default 0.2 lasts about ten steps of 0.02. Release messages go out while
  // m_ObjectBeingDragged is still set, so receivers can read it; only then is the click state
  // cleared.
  if (click.m_InternalDoubleClickTimer > 0.0f) {
    click.m_InternalDoubleClickTimer -= step;
    if (click.m_InternalDoubleClickTimer <= 0.0f) {
      if (click.m_ObjectBeingDragged)
        Util::ProcessMessages(click.m_OnDragReleaseMessages, static_cast<host::Component*>(nullptr));
      click.m_OnClickedSprite = nullptr;
      click.m_OnReleasedSprite = nullptr;
      click.m_ObjectBeingDragged = nullptr;
      click.m_InternalDoubleClickTimer = 0.0f;
      click.m_InternalDragTimer = 0.0f;
    }
  }

  if (click.m_DisableClickTimer > 0.0f) {
    click.m_DisableClickTimer -= m_FrameTime;
    if (click.m_DisableClickTimer <= 0.0f) click.m_DisableClickTimer = 0.0f;
  }

  if (click.m_OnClickedSprite) {
    if (CGame_Controller* controller = m_Controller.get(); controller && !controller->m_BaseTouch.empty())
      click.m_CalculatedDragDistance = glm::distance(controller->m_BaseTouch[0].m_vPosition, click.m_StartDragPoint);
    click.m_InternalDragTimer += step;
    if (click.m_InternalDragTimer >= click.m_TimeBeforeDrag) {
      // Held at the threshold, so the test above keeps passing on later steps without the timer
      // growing.
      click.m_InternalDragTimer = click.m_TimeBeforeDrag;
      // Start messages need both the hold time and the distance, with nothing being dragged yet.
      // With the defaults, moving 12 after 0.05 seconds sends nothing until 0.1 is reached.
      if (!click.m_ObjectBeingDragged && click.m_CalculatedDragDistance >= click.m_MinDistanceDragged)
        Util::ProcessMessages(click.m_OnDragStartMessages, static_cast<host::Component*>(nullptr));
      // Read after the messages, so an object they put in m_ObjectBeingDragged follows the touch
      // in this same step.
      if (host::SceneObject* dragged = click.m_ObjectBeingDragged.get())
        if (CGame_Controller* controller = m_Controller.get()) dragged->setPosition(controller->m_ConvertedPos[0]);
    }
  }

  if (m_AreWeInFocus) {
    m_FocusTimer += step;
    if (m_FocusTimer >= 1.0f) {
      ++m_TotalTimeInFocus;
      m_FocusTimer = 0.0f;  // the remainder is dropped
    }
  }
}

std::string Game::FrameRateText() const {
  std::string text;
  FrameRateText(text);
  return text;
}

void Game::FrameRateText(std::string& out) const {
  // A frame time of 0 gives 0 fps and avoids dividing by zero; 0.02 reads as 20.0 ms (50 fps).
  const float fps = m_FPSTimer > 0.0f ? 1.0f / m_FPSTimer : 0.0f;
  out.clear();
  host::appendFixed(out, m_FPSTimer * 1000.0f, 1);
  out += " ms (";
  host::appendFixed(out, fps, 0);
  out += " fps)";
}

void Game::onOverlay() {
  if (m_pLogging) m_pLogging->Render();
  if (m_UIData.m_ShowFPS) {
    FrameRateText(m_FPSText);
    world().overlay().label(m_FPSRect, m_FPSText, m_pStyle);
  }
}

void Game::onFocusChanged(bool hasFocus) {
  if (hasFocus) OnGainedFocus();
  else OnLostFocus();
}

void Game::OnGainedFocus() {
  m_AreWeInFocus = true;
  // Receivers run before the stored total is read and the pause flag cleared, so they still see
  // both as they were.
  Util::ProcessMessages(m_OnGainedFocusMessages, static_cast<host::Component*>(nullptr));
  if (host::Preferences::shared().hasKey(kFocusKey)) m_TotalTimeInFocus = readCount(kFocusKey);
  m_IsGamePaused = false;
}

void Game::OnLostFocus() {
  m_AreWeInFocus = false;
  Util::ProcessMessages(m_OnLostFocusMessages, static_cast<host::Component*>(nullptr));
  host::Preferences& prefs = host::Preferences::shared();
  // The total must be stored here, because OnGainedFocus replaces the one in memory with the
  // stored value.
  prefs.setString(kFocusKey, std::to_string(m_TotalTimeInFocus));
  prefs.save();
  m_IsGamePaused = true;
}

void Game::onQuit() {
  host::Preferences& prefs = host::Preferences::shared();
  // Covers a quit while in focus, when OnLostFocus has not stored the latest seconds. The part of
  // a second in m_FocusTimer is not kept.
  prefs.setString(kFocusKey, std::to_string(m_TotalTimeInFocus));
  prefs.save();
}

void Game::DebugMessage(std::string _arguments) { Util::Log(this, _arguments, nullptr, Logging::_LogType::General); }

// Sets the timer's length and does not stop it: "0.5" gives half a second, which onFixedStep
// counts down to 0.
void Game::DisableClickTimer(std::string _arguments) {
  m_ClickSettings.m_DisableClickTimer = host::toFloat(_arguments);
}

void Game::DestroyAssets() { world().unloadUnusedAssets(); }

void Game::QuitApplication() { world().requestQuit(); }

void Game::CheckAndUpdateGamePlayerCounter() {
  host::Preferences& prefs = host::Preferences::shared();
  // A first run stores "1" and a stored "41" becomes "42". Unreadable text counts as 0, so the key
  // then holds "1".
  if (!prefs.hasKey(kPlayedKey)) prefs.setString(kPlayedKey, "1");
  else prefs.setString(kPlayedKey, std::to_string(readCount(kPlayedKey) + 1));
  prefs.save();
}

// The argument is a number of frames, not an angle: 3 lets the next three calls of
// CheckOrientation do their work, and 0 or less stops it.
void Game::ResetCameraOrientation(int32_t _frameCount) { m_OrientationCheck = _frameCount; }

void Game::LoadTexture(std::shared_ptr<CGraphicInfo> _graphicInfo) {
  if (_graphicInfo) startRoutine(LoadTextureRoutine(std::move(_graphicInfo)));
}

// The record is taken by value, so the coroutine holds its own shared_ptr across the wait and the
// record stays alive even if the caller lets go.
host::Routine Game::LoadTextureRoutine(std::shared_ptr<CGraphicInfo> _graphicInfo) {
  auto request = host::requestTexture("file://" + _graphicInfo->m_FullFilename);
  auto loaded = host::until([request] { return request->isDone(); });
  co_await std::move(loaded);
  // A failed load is logged and the routine goes on, so m_IsLoaded means the request has finished;
  // test m_Texture for success.
  if (!request->texture())
    Util::Log(this, "[ Texture not loaded ] " + request->error(), &object(), Logging::_LogType::Error);
  _graphicInfo->m_IsLoaded = true;
  _graphicInfo->m_Texture = request->texture();
  _graphicInfo->GetTrimValues();
}
