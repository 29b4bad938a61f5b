/*
 * Samples keyed values over time and hands out the current point, either from a linear track or
 * from three curves that move an object. For the track, order matters: keys go in through Add,
 * Calculate turns their times into fractions of the whole length, and Play lets the fixed step
 * advance the clock. Each step then finds the pair of keys around the current fraction and blends
 * them. The marker-driven component reads its markers once at start instead, and writes the
 * sampled position straight to its object.
 */
#include "animation/CLinearGraph.h"

#include <algorithm>

namespace Graph {

void CLinear::Add(const host::Vec4& _value, double _time) {
  // The fraction is 0 until CalculatePercentages runs, so adding a key calls for a fresh
  // calculation. Keys must be added in rising time, because sampling walks them in insertion
  // order.
  m_pTable.push_back({_value, _time, 0.0});
  if (_time >= m_MaxTime) m_MaxTime = _time;
}

void CLinear::CalculatePercentages() {
  // A track whose keys all lie at time 0 has no length: every key is at 0 %.
  const double inv = m_MaxTime > 0.0 ? 1.0 / m_MaxTime : 0.0;
  // Keys at times 0, 2 and 8 get the fractions 0, 0.25 and 1.
  for (Key& k : m_pTable) k.m_Percent = inv * k.m_Time;
}

void CLinear::Update(double _step, host::Vec4& _value) {
  m_TimeThroughAnim += _step;
  if (m_TimeThroughAnim >= m_MaxTime) {
    if (m_Loopable) {
      // The overshoot is dropped: with a length of 2, a step from 1.9 to 2.1 restarts at 0, not
      // 0.1.
      m_TimeThroughAnim = 0.0;
    } else {
      if (m_DeleteWhenFinished) m_Delete = true;
      m_TimeThroughAnim = m_MaxTime;
    }
  }
  GetValueAtPercent(m_MaxTime > 0.0 ? m_TimeThroughAnim / m_MaxTime : 1.0, _value);
}

void CLinear::CalcFinalValue(double _percent, const Key& _first, const Key& _second, host::Vec4& _value) {
  const double span = _second.m_Percent - _first.m_Percent;
  // Two keys at the same time have no span, so the first one's value is used instead of dividing
  // by zero. Between 0.25 and 0.75, a fraction of 0.375 gives a blend of 0.25.
  const double a = span != 0.0 ? (_percent - _first.m_Percent) * (1.0 / span) : 0.0;
  m_KeyData.m_Percentage = static_cast<float>(a);
  const float b = static_cast<float>(std::clamp(a, 0.0, 1.0));
  _value = _first.m_Data + b * (_second.m_Data - _first.m_Data);
}

void CLinear::GetValueAtPercent(double _percent, host::Vec4& _value) {
  // An empty table leaves the caller's value as it was.
  if (m_pTable.empty()) return;
  if (_percent <= 0.0) {
    m_KeyData.m_iID = 0;
    _value = m_pTable.front().m_Data;
    return;
  }
  if (_percent >= 1.0) {
    m_KeyData.m_iID = static_cast<int32_t>(m_pTable.size() - 1);
    _value = m_pTable.back().m_Data;
    return;
  }
  for (size_t i = 0; i + 1 < m_pTable.size(); ++i) {
    // Both ends count, so a fraction exactly on an inner key is found in the earlier segment.
    if (m_pTable[i].m_Percent <= _percent && _percent <= m_pTable[i + 1].m_Percent) {
      m_KeyData.m_iID = static_cast<int32_t>(i);
      CalcFinalValue(_percent, m_pTable[i], m_pTable[i + 1], _value);
      return;
    }
  }
}

void CLinear::Clear() {
  m_TimeThroughAnim = 0.0;
  m_pTable.clear();
}

}  // namespace Graph

void CLinearGraphComponentUpdate::describe(host::TypeBuilder<CLinearGraphComponentUpdate>& t) {
  using C = CLinearGraphComponentUpdate;
  t.field("m_State", &C::m_State)
      .field("m_SpeedMultiplier", &C::m_SpeedMultiplier)
      .op("Play", &C::Play)
      .op("Clear", &C::Clear);
}

void CLinearGraphComponentUpdate::Calculate(bool _loopable, float _speed) {
  m_GraphData.CalculatePercentages();
  m_GraphData.Loopable(_loopable);
  m_SpeedMultiplier = _speed;
}

void CLinearGraphComponentUpdate::onFixedStep() {
  if (m_State != _State::Animating) return;
  m_GraphData.Update(static_cast<double>(world().time().fixedStep) * m_SpeedMultiplier, m_CalculatedPoint);
  // An empty track counts as finished on its first step.
  if (m_GraphData.Finished()) m_State = _State::Finished;
}

void CLinearGraphComponent::describe(host::TypeBuilder<CLinearGraphComponent>& t) {
  using C = CLinearGraphComponent;
  t.field("m_Type", &C::m_Type)
      .field("m_Loopable", &C::m_Loopable)
      .field("m_SpeedMultiplier", &C::m_SpeedMultiplier)
      .field("m_ObjectToMove", &C::m_ObjectToMove)
      .field("m_NodeKeyData", &C::m_NodeKeyData);
}

void CLinearGraphComponent::onStart() {
  m_MaxTime = 0.0f;
  for (const CMoveToOverPath::CKeyData& k : m_NodeKeyData) {
    if (const host::SceneObject* marker = k.m_Object.get()) {
      const host::Vec3 p = marker->position();
      m_XCurve.addKey({k.m_Time, p.x, 0.0f, 0.0f});
      m_YCurve.addKey({k.m_Time, p.y, 0.0f, 0.0f});
      m_ZCurve.addKey({k.m_Time, p.z, 0.0f, 0.0f});
    }
    // A key whose marker is missing adds no point but still extends the length.
    if (k.m_Time >= m_MaxTime) m_MaxTime = k.m_Time;
  }
  m_Initialised = true;
}

void CLinearGraphComponent::onFixedStep() {
  if (!m_Initialised) return;
  m_InternalTime += world().time().fixedStep * m_SpeedMultiplier;
  if (m_InternalTime >= m_MaxTime) m_InternalTime = m_Loopable ? 0.0f : m_MaxTime;
  m_CalculatedPoint.x = m_XCurve.evaluate(m_InternalTime);
  m_CalculatedPoint.y = m_YCurve.evaluate(m_InternalTime);
  m_CalculatedPoint.z = m_ZCurve.evaluate(m_InternalTime);
  if (host::SceneObject* moving = m_ObjectToMove.get())
    moving->setPosition({m_CalculatedPoint.x, m_CalculatedPoint.y, m_CalculatedPoint.z});
}
