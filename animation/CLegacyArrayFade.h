#pragma once
// Group fades: how tools, pages, dialogs and panels show and hide.
//
//   CLegacyArrayFade    drives the colour alpha of a list of graphics
//                       (sprites and texts) along an on-curve or an
//                       off-curve at the fixed step, and sends a message
//                       list when a fade completes
//   CObjectFadeManager  blanks the alpha of the objects handed to it, all
//                       at once, at the next fixed step
//   CFadeViaVariable    a sprite and an alpha for whoever wants them
//
// A fade touches nothing but alpha: it never activates or deactivates an
// object, a collider or a component. It holds references to its graphics,
// never owns them; a graphic that has gone stays in the list as an empty
// entry (skipped) until ScanRemoveNullObjects or a clear.
//
// Commands of Fade (lower-cased first): "on", "off", "instanton" (fade on
// and complete at the next running step), "instantoff" (alpha 0 now, timer
// rewound; state and running flag kept, nothing sent). Reset's "alphaoff"
// is compared exactly.
//
// The length of both directions is fixed by the first fade that starts
// (m_MaxTime is taken from a curve only while it is 0), so an on-curve of
// 0.5 s makes every later fade-off 0.5 s long too.

#include <cstdint>
#include <string>
#include <vector>

#include "animation/AnimationNodes.h"
#include "core/ComponentMessenger.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CBaseGraphic.h"
#include "graphics/CSprite.h"
#include "host/curve.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CLegacyArrayFade : public CLegacyFadeNode {
  HOST_COMPONENT(CLegacyArrayFade, CLegacyFadeNode)

 public:
  static void describe(host::TypeBuilder<CLegacyArrayFade>& t);

  // StaticOn and StaticOff are where completed fades rest.
  enum class _State : int32_t { None = 0, FadeOn = 1, FadeOff = 2, StaticOn = 3, StaticOff = 4 };
  enum class _FadeTypeOnEnable : int32_t { FadeOn = 0, FadeOff = 1, InstantFadeOn = 2, InstantFadeOff = 3, None = 4 };

  // ---- settings (run-time state marked) ----
  std::string m_DefaultArgs = "on, off, alphaoff";  // a hint for authors; never read
  _State m_State = _State::None;                    // run-time
  host::Curve m_FadeOnAnim;
  host::Curve m_FadeOffAnim;
  _FadeTypeOnEnable m_FadeTypeOnEnable = _FadeTypeOnEnable::FadeOn;
  bool m_Loop = false;
  bool m_RunOnCreate = false;
  bool m_FromCurrentAlpha = false;  // only ever lower a graphic's alpha
  bool m_AlphaOffOnDisable = false;
  float m_MaxTime = 0.0f;           // 0: taken from the curve of the first fade
  float m_TimerThroughAnim = 0.0f;  // run-time
  bool m_AnimStarted = false;       // run-time
  float m_SpeedMultiplier = 1.0f;
  float m_FadeInOffsetTime = 0.0f;
  float m_FadeOutOffsetTime = 0.0f;
  host::ObjectRef m_ScanFromParent;    // none: the own object
  bool m_UseQuad = false;              // run-time; never read
  float m_InternalOffsetTimer = 0.0f;  // run-time: delay left
  std::vector<host::Ref<CBaseGraphic>> m_GraphicObjects;
  MessageList m_OnEnable;
  MessageList m_OnDisable;
  MessageList m_OnFadeIn;
  MessageList m_OnFadeOut;
  host::Ref<CBaseGraphic> m_BaseGraphic;  // run-time scratch

  // ---- operations ----
  void Fade(std::string _arguments);
  void FadeOn();
  void FadeOff();
  void Stop(std::string _arguments);
  void Reset(std::string _arguments);
  void ResetAndPlay();
  void SetFade(std::string _arguments);
  void SetInitialAlpha(float _alpha);
  void SetInitialColour(const host::Color& _colour);
  void GetMaxTime();
  void ScanChildrenAndPropagateArrays();
  void ScanRemoveNullObjects();
  void ClearArray();
  void ClearAndScan(_FadeTypeOnEnable _type);
  // Named-message form: a member name ("FadeOn") or its number.
  void ClearAndScan(std::string _arguments);
  bool AlreadyInArray(const CBaseGraphic* _graphic) const;

  // ---- lifecycle ----
  void onEnable() override;
  void onDisable() override;
  void onFixedStep() override;

 private:
  void StartFade(_State _state, float _delay);
  void SendFadeInList();
};

template <>
struct host::EnumNames<CLegacyArrayFade::_State> {
  using E = CLegacyArrayFade::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 5> members{{{"None", E::None},
                                                                          {"FadeOn", E::FadeOn},
                                                                          {"FadeOff", E::FadeOff},
                                                                          {"StaticOn", E::StaticOn},
                                                                          {"StaticOff", E::StaticOff}}};
};

template <>
struct host::EnumNames<CLegacyArrayFade::_FadeTypeOnEnable> {
  using E = CLegacyArrayFade::_FadeTypeOnEnable;
  static constexpr std::array<std::pair<std::string_view, E>, 5> members{{{"FadeOn", E::FadeOn},
                                                                          {"FadeOff", E::FadeOff},
                                                                          {"InstantFadeOn", E::InstantFadeOn},
                                                                          {"InstantFadeOff", E::InstantFadeOff},
                                                                          {"None", E::None}}};
};

class CObjectFadeManager : public host::Component {
  HOST_COMPONENT(CObjectFadeManager, host::Component)

 public:
  static void describe(host::TypeBuilder<CObjectFadeManager>& t);

  std::vector<host::ObjectRef> m_ObjectsToFade;
  int32_t m_ObjectCount = 0;  // added since the last step
  host::Ref<CSprite> quad;    // run-time scratch
  host::Ref<CBaseBitmapFont> font;

  // A missing object is ignored.
  void AddObject(host::SceneObject* _object);

  void onFixedStep() override;
};

// Read by nothing in the system: a sprite reference and an alpha.
class CFadeViaVariable : public host::Component {
  HOST_COMPONENT(CFadeViaVariable, host::Component)

 public:
  static void describe(host::TypeBuilder<CFadeViaVariable>& t);

  host::Ref<CSprite> m_Quad;
  float m_Alpha = 1.0f;
};
