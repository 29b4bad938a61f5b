#pragma once
// Curve-driven offsets of the interface cameras: each modifier plays a curve
// over time and moves the cameras along x or y from where they started, or
// writes the orthographic size scale. When every modifier has run its curve
// the finished list goes out, and the whole set loops or stops.

#include <vector>

#include "core/ComponentMessenger.h"
#include "host/camera.h"
#include "host/curve.h"
#include "host/registry.h"
#include "host/scene.h"

class CCameraModifier : public host::Component {
  HOST_COMPONENT(CCameraModifier, host::Component)

 public:
  static void describe(host::TypeBuilder<CCameraModifier>& t);

  enum class _Type : int32_t { Orthographic = 0, PositionX = 1, PositionY = 2, Rotation = 3 };

  struct CModifier {
    bool m_Enabled = true;  // not consulted
    _Type m_Type = _Type::Orthographic;
    float m_Scale = 1.0f;
    host::Curve m_DataCurve;
    float m_CalculatedValue = 0.0f;
    float m_TimeThrough = 0.0f;
    float m_MaxTime = 0.0f;
    bool m_Finished = false;  // not consulted

    float MaxTime() const { return m_MaxTime; }
    void Reset() {
      m_TimeThrough = 0.0f;
      m_MaxTime = 0.0f;
    }
    static void describe(host::RecordBuilder<CModifier>& _record);
  };

  bool m_Loop = false;
  bool m_RunOnEnable = false;
  float m_Speed = 1.0f;
  std::vector<host::Ref<host::Camera>> m_2DCameras;
  std::vector<CModifier> m_Modifiers;
  MessageList m_OnFinishedAnimMessages;
  bool m_Initialised = false;
  bool m_Running = false;
  int32_t m_TempCounter = 0;
  int32_t m_FinishedCounter = 0;
  host::Vec3 m_OriginalPosition{0.0f};
  host::Vec3 m_TempVector{0.0f};
  CModifier m_TempModifier;

  void Play(std::string _arguments);
  void Reset(std::string _arguments);

  void onEnable() override;
  void onFixedStep() override;
};

template <>
struct host::EnumNames<CCameraModifier::_Type> {
  using E = CCameraModifier::_Type;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{{{"Orthographic", E::Orthographic},
                                                                          {"PositionX", E::PositionX},
                                                                          {"PositionY", E::PositionY},
                                                                          {"Rotation", E::Rotation}}};
};
