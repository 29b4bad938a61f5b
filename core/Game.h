#pragma once
// Game: the central component of a scene. It owns the screen settings and
// metrics, the click settings and shared click state, the logging and product
// settings, and the lists of cameras and click receivers. Each frame it turns
// the touch controller's slots into world positions, lets interface blockers
// claim the touch and sends "ProcessGenericClicks" to its receivers; each
// fixed step it keeps the step time the interface animates with, runs the
// click, double-click and drag timers and counts the seconds in focus.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "core/ComponentMessenger.h"
#include "core/Logging.h"
#include "host/camera.h"
#include "host/curve.h"
#include "host/overlay.h"
#include "host/scene.h"

class CGame_Controller;
class CGraphicInfo;

// What an interface blocker (a sprite) answers each frame: whether converted
// touch position 0 lies on it, in which case it sets Game's UIBlockerPressed.
class IUIBlocker {
 public:
  virtual ~IUIBlocker() = default;
  virtual void UIBlockCheck() = 0;
};

class CUIData {
 public:
  enum class _ScaleType : int32_t { ScaleToFitWidth = 0, ScaleToFitHeight = 1, ManualOverride = 2 };

  _ScaleType m_ScaleType = _ScaleType::ScaleToFitWidth;
  int32_t m_DesignedScreenWidth = 0;
  int32_t m_DesignedScreenHeight = 0;
  float m_CalculatedApect = 0.0f;
  host::Curve m_AspectModifier;
  float m_PixelWidth = 0.0f;
  float m_PixelHeight = 0.0f;
  float m_CalcPixelWidth = 0.0f;
  float m_CalcPixelHeight = 0.0f;
  float m_OrthographicSize = 0.0f;
  float m_OrthoSizeScale = 1.0f;
  float m_3DDesiredFOV = 45.0f;
  bool m_Set60FPS = true;
  bool m_Set30FPS = true;
  bool m_ShowFPS = true;
  bool m_RunInBackground = true;
  host::Vec2 m_WindowScreenSize{-1.0f, -1.0f};
  host::ComponentRef m_ScreenShotManager;
  std::vector<host::ComponentRef> m_UIBlockers;  // components that are IUIBlocker
};

template <>
struct host::EnumNames<CUIData::_ScaleType> {
  using E = CUIData::_ScaleType;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{{{"ScaleToFitWidth", E::ScaleToFitWidth},
                                                                          {"ScaleToFitHeight", E::ScaleToFitHeight},
                                                                          {"ManualOverride", E::ManualOverride}}};
};

class Game : public CSingleton<Game> {
  HOST_COMPONENT(Game, CSingleton<Game>)

 public:
  static void describe(host::TypeBuilder<Game>& t);

  struct CProductSettings {
    std::string m_CompanyName;
    std::string m_ProductName;
    std::string m_PackageName;
    std::string m_VersionNumber;
    int32_t m_DeviceBundleVersion = 1;
    std::string m_DefineSymbols;
    std::string m_AppleAppStoreId;
    // Serves the build process only; never read while the app runs.
    std::string m_AndroidPassword;
  };

  struct CLoggingData {
    bool m_Enabled = true;
    bool m_OnScreen = true;
    host::Color m_Colour{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_EditorFontSize = 10;
    int32_t m_GenericFontSize = 16;
    int32_t m_VerticalPadding = 5;
    uint64_t m_LogTypes = 0;  // bit n lets Logging::_LogType n through
  };

  struct CTextureSettings {
    std::string m_DefaultShader;
  };

  struct CClickSetings {
    uint32_t m_3DClickLayer = 0;
    bool m_SameClickObject = false;
    bool m_EnableLayerPickingCollision = true;
    host::ComponentRef m_OnClickedSprite;
    host::ComponentRef m_OnReleasedSprite;
    host::ObjectRef m_ObjectBeingDragged;
    float m_MinDistanceDragged = 10.0f;
    float m_CalculatedDragDistance = 0.0f;
    float m_TimeBeforeDrag = 0.1f;
    float m_InternalDragTimer = 0.0f;
    float m_DoubleClickTimer = 0.2f;
    float m_InternalDoubleClickTimer = 0.0f;
    float m_DisableClickTimer = 0.0f;
    host::Vec2 m_StartDragPoint{0.0f};
    host::Vec3 m_OriginalDragSpritePosition{0.0f};
    MessageList m_OnClickedSpriteMessages;
    MessageList m_OnDragStartMessages;
    MessageList m_OnDragReleaseMessages;

    host::Component* OnClickedSprite() const { return m_OnClickedSprite.get(); }
    void OnClickedSprite(host::Component* c) { m_OnClickedSprite = c; }
    host::Component* OnReleasedSprite() const { return m_OnReleasedSprite.get(); }
    void OnReleasedSprite(host::Component* c) { m_OnReleasedSprite = c; }
    host::SceneObject* ObjectBeingDragged() const { return m_ObjectBeingDragged.get(); }
    void ObjectBeingDragged(host::SceneObject* o) { m_ObjectBeingDragged = o; }
    float CalculatedDragDistance() const { return m_CalculatedDragDistance; }
    void CalculatedDragDistance(float v) { m_CalculatedDragDistance = v; }
    float InternalDragTimer() const { return m_InternalDragTimer; }
    void InternalDragTimer(float v) { m_InternalDragTimer = v; }
    float InternalDoubleClickTimer() const { return m_InternalDoubleClickTimer; }
    void InternalDoubleClickTimer(float v) { m_InternalDoubleClickTimer = v; }
    float InternalDisableClickTimer() const { return m_DisableClickTimer; }
    void InternalDisableClickTimer(float v) { m_DisableClickTimer = v; }
    host::Vec2 StartDragPoint() const { return m_StartDragPoint; }
    void StartDragPoint(host::Vec2 v) { m_StartDragPoint = v; }
    void OriginalDragSpritePosition(float x, float y) { m_OriginalDragSpritePosition = {x, y, 0.0f}; }
  };

  Game();
  ~Game() override;

  // ---- settings and state ----
  std::unique_ptr<Logging> m_pLogging;
  CProductSettings m_ProductSettings;
  std::vector<host::Ref<host::Camera>> m_2DCameraArray;
  std::vector<host::Ref<host::Camera>> m_3DCameraArray;
  std::vector<host::ObjectRef> m_Process3DClicks;
  std::vector<host::ObjectRef> m_ProcessGenericClicks;
  CUIData m_UIData;
  CLoggingData m_LogSettings;
  CClickSetings m_ClickSettings;
  CTextureSettings m_TextureSettings;
  bool m_UIBlockerPressed = false;
  host::Vec3 m_LastCollisionPoint{0.0f};
  host::Vec3 m_PreviousPosition{0.0f};
  host::Vec3 m_PreviousPositionConverted{0.0f};
  uint64_t m_TotalTimeInFocus = 0;
  float m_FocusTimer = 0.0f;
  float m_FrameTime = 0.0f;
  bool m_AreWeInFocus = true;
  host::Rect m_FPSRect;
  host::TextStyle m_pStyle;
  float m_FPSTimer = 0.0f;
  std::string m_FPSText;  // the frame-rate label, kept between frames
  host::Ref<CGame_Controller> m_Controller;
  bool m_PassedRules = false;
  MessageList m_OnLostFocusMessages;
  MessageList m_OnGainedFocusMessages;
  int32_t m_OrientationCheck = 10;
  int32_t m_2DCameraCount = 0;
  int32_t m_3DCameraCount = 0;

  // ---- accessors ----
  Logging* Log() const { return m_pLogging.get(); }
  bool UIBlockerPressed() const { return m_UIBlockerPressed; }
  void UIBlockerPressed(bool v) { m_UIBlockerPressed = v; }
  host::Vec3 LastCollisionPoint() const { return m_LastCollisionPoint; }
  void LastCollisionPoint(host::Vec3 v) { m_LastCollisionPoint = v; }
  host::Vec3 PreviousPosition() const { return m_PreviousPosition; }
  host::Vec3 PreviousPositionConverted() const { return m_PreviousPositionConverted; }
  float FrameTime() const { return m_FrameTime; }
  bool IsGamePaused() const { return m_IsGamePaused; }
  void IsGamePaused(bool v) { m_IsGamePaused = v; }
  bool PassedRules() const { return m_PassedRules; }
  void PassedRules(bool v) { m_PassedRules = v; }
  int32_t Orientation() const { return 1; }
  int32_t NewSize() const { return 1; }

  // ---- operations ----
  void DebugMessage(std::string _arguments);
  void DisableClickTimer(std::string _arguments);
  void DestroyAssets();
  void QuitApplication();
  void CheckAndUpdateGamePlayerCounter();
  void ResetCameraOrientation(int32_t _frameCount);
  bool CheckOrientation();
  // Loads a local image file into the record in a timed routine.
  void LoadTexture(std::shared_ptr<CGraphicInfo> _graphicInfo);

  // ---- lifecycle ----
  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onUpdate() override;
  void onFixedStep() override;
  void onOverlay() override;
  void onFocusChanged(bool hasFocus) override;
  void onQuit() override;

  // The label the overlay pass draws for the frame rate.
  std::string FrameRateText() const;
  // The same text written into out, reusing its buffer (the overlay pass
  // runs every frame and must not allocate).
  void FrameRateText(std::string& out) const;

 private:
  host::Routine LoadTextureRoutine(std::shared_ptr<CGraphicInfo> _graphicInfo);
  void ProcessTouches();
  void OnGainedFocus();
  void OnLostFocus();

  // Entry 0 as last recorded while a finger was down: the point a release
  // is tested at (the controller clears its arrays once no finger is down).
  host::Vec2 m_LastRecordedPosition{0.0f};
  host::Vec3 m_LastRecordedConverted{0.0f};
  bool m_IsGamePaused = false;
  bool m_LogSize = true;
};
