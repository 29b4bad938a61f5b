#pragma once
// A small curve library. Graph::CLinear is a piecewise-linear track of
// four-component keys placed in time and sampled by a fraction of its
// length; CLinearGraphComponentUpdate plays such a track on the fixed step
// and exposes the sampled point; CLinearGraphComponent builds x, y and z
// keyframe curves from timed markers and moves an object along them.

#include <cstdint>
#include <vector>

#include "animation/CMoveToTarget.h"
#include "host/curve.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

namespace Graph {

class CLinear {
 public:
  struct Key {
    host::Vec4 m_Data{0.0f};
    double m_Time = 0.0;
    double m_Percent = 0.0;
  };
  struct KeyData {
    int32_t m_iID = 0;
    float m_Percentage = 0.0f;
  };

  std::vector<Key> m_pTable;
  double m_MaxTime = 0.0;  // the largest key time ever added; Clear keeps it
  KeyData m_KeyData;
  bool m_Loopable = true;
  bool m_DeleteWhenFinished = true;
  bool m_Delete = false;
  double m_TimeThroughAnim = 0.0;

  const std::vector<Key>& Table() const { return m_pTable; }
  bool Loopable() const { return m_Loopable; }
  void Loopable(bool _value) { m_Loopable = _value; }
  bool DeleteWhenFinished() const { return m_DeleteWhenFinished; }

  void Add(const host::Vec4& _value, double _time);
  void CalculatePercentages();
  void Update(double _step, host::Vec4& _value);
  void GetValueAtPercent(double _percent, host::Vec4& _value);
  void CalcFinalValue(double _percent, const Key& _first, const Key& _second, host::Vec4& _value);
  bool Finished() const { return m_pTable.empty() || m_TimeThroughAnim >= m_MaxTime; }
  void Clear();
};

}  // namespace Graph

class CLinearGraphComponentUpdate : public host::Component {
  HOST_COMPONENT(CLinearGraphComponentUpdate, host::Component)

 public:
  static void describe(host::TypeBuilder<CLinearGraphComponentUpdate>& t);

  enum class _State : int32_t { Idle = 0, Animating = 1, Paused = 2, Finished = 3 };

  _State m_State = _State::Idle;
  float m_SpeedMultiplier = 1.0f;
  Graph::CLinear m_GraphData;
  host::Vec4 m_CalculatedPoint{0.0f};

  host::Vec4 CalculatedPoint() const { return m_CalculatedPoint; }

  void Add(float _time, const host::Vec4& _value) { m_GraphData.Add(_value, _time); }
  void Calculate(bool _loopable, float _speed);
  void Play(std::string /*_arguments*/) { m_State = _State::Animating; }
  void Clear() { m_GraphData.Clear(); }

  void onFixedStep() override;
};

template <>
struct host::EnumNames<CLinearGraphComponentUpdate::_State> {
  using E = CLinearGraphComponentUpdate::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{
      {{"Idle", E::Idle}, {"Animating", E::Animating}, {"Paused", E::Paused}, {"Finished", E::Finished}}};
};

class CLinearGraphComponent : public host::Component {
  HOST_COMPONENT(CLinearGraphComponent, host::Component)

 public:
  static void describe(host::TypeBuilder<CLinearGraphComponent>& t);

  enum class _Type : int32_t { Linear = 0, Spline = 1 };  // selects nothing: the curves are keyframe curves

  _Type m_Type = _Type::Linear;
  bool m_Loopable = true;
  float m_SpeedMultiplier = 1.0f;
  host::ObjectRef m_ObjectToMove;
  std::vector<CMoveToOverPath::CKeyData> m_NodeKeyData;
  bool m_Initialised = false;
  host::Curve m_XCurve;
  host::Curve m_YCurve;
  host::Curve m_ZCurve;
  float m_InternalTime = 0.0f;
  float m_MaxTime = 0.0f;
  host::Vec4 m_CalculatedPoint{0.0f};

  host::Vec4 CalculatedPoint() const { return m_CalculatedPoint; }

  void onStart() override;
  void onFixedStep() override;
};

template <>
struct host::EnumNames<CLinearGraphComponent::_Type> {
  using E = CLinearGraphComponent::_Type;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{
      {{"Linear", E::Linear}, {"Spline", E::Spline}}};
};
