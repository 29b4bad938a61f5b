/*
 * Advances a set of curves in fixed steps and applies their values to cameras or to the game's
 * orthographic scale. Play rewinds the modifiers through Reset and sets m_Running, which lets
 * onFixedStep get past its early return. The modifiers share one origin and one offset vector, so
 * their order and earlier results matter to where a camera ends up.
 */
#include "core/CCameraModifier.h"

#include <algorithm>

#include "core/Game.h"
#include "core/Util.h"

void CCameraModifier::CModifier::describe(host::RecordBuilder<CModifier>& _record) {
  _record.name("CModifier")
      .field("m_Enabled", &CModifier::m_Enabled)
      .field("m_Type", &CModifier::m_Type)
      .field("m_Scale", &CModifier::m_Scale)
      .field("m_DataCurve", &CModifier::m_DataCurve)
      .field("m_CalculatedValue", &CModifier::m_CalculatedValue)
      .field("m_TimeThrough", &CModifier::m_TimeThrough)
      .field("m_MaxTime", &CModifier::m_MaxTime)
      .field("m_Finished", &CModifier::m_Finished);
}

void CCameraModifier::describe(host::TypeBuilder<CCameraModifier>& t) {
  t.field("m_Loop", &CCameraModifier::m_Loop)
      .field("m_RunOnEnable", &CCameraModifier::m_RunOnEnable)
      .field("m_Speed", &CCameraModifier::m_Speed)
      .field("m_2DCameras", &CCameraModifier::m_2DCameras)
      .field("m_Modifiers", &CCameraModifier::m_Modifiers)
      .field("m_OnFinishedAnimMessages", &CCameraModifier::m_OnFinishedAnimMessages)
      .field("m_Initialised", &CCameraModifier::m_Initialised)
      .field("m_Running", &CCameraModifier::m_Running)
      .field("m_TempCounter", &CCameraModifier::m_TempCounter)
      .field("m_FinishedCounter", &CCameraModifier::m_FinishedCounter)
      .field("m_OriginalPosition", &CCameraModifier::m_OriginalPosition)
      .field("m_TempVector", &CCameraModifier::m_TempVector)
      .op("Play", &CCameraModifier::Play)
      .op("Reset", &CCameraModifier::Reset);
}

void CCameraModifier::Play(std::string _arguments) {
  Reset(std::move(_arguments));
  m_Running = true;
}

void CCameraModifier::Reset(std::string /*_arguments*/) {
  // Rewinds without touching m_Running, so a looping set carries on at the next fixed step. The
  // end time is taken from the curve again, which picks up a curve changed since the last run.
  for (CModifier& m : m_Modifiers) {
    m.m_TimeThrough = 0.0f;
    m.m_MaxTime = Util::GetMaxTime(m.m_DataCurve);
  }
}

void CCameraModifier::onEnable() {
  if (m_RunOnEnable) Play("");
}

void CCameraModifier::onFixedStep() {
  // Runs before the m_Running check, so the origin is captured once even when nothing plays. It
  // comes from the first camera in Game's array, not from m_2DCameras, and is zero without one.
  if (!m_Initialised) {
    Game* game = Game::Instance();
    const host::Camera* reference = game && !game->m_2DCameraArray.empty() ? game->m_2DCameraArray[0].get() : nullptr;
    m_OriginalPosition = reference ? reference->object().position() : host::Vec3(0.0f);
    m_Initialised = true;
  }
  if (!m_Running) return;

  const float step = world().time().fixedStep;
  m_FinishedCounter = 0;
  m_TempCounter = static_cast<int32_t>(m_Modifiers.size());
  for (CModifier& m : m_Modifiers) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With an
    // end time of 1.0, a step from 0.99 to 1.03 is held at 1.0 and so counts as finished below.
    m.m_TimeThrough = std::clamp(m.m_TimeThrough + step * m_Speed, 0.0f, std::max(m.m_MaxTime, 0.0f));
    if (m.m_MaxTime <= m.m_TimeThrough) ++m_FinishedCounter;
    m.m_CalculatedValue = m.m_DataCurve.evaluate(m.m_TimeThrough) * m.m_Scale;
    for (const host::Ref<host::Camera>& ref : m_2DCameras) {
      host::Camera* camera = ref.get();
      if (!camera) continue;
      switch (m.m_Type) {
        case _Type::PositionX:
          m_TempVector.x = m.m_CalculatedValue;
          camera->object().setPosition(m_OriginalPosition + m_TempVector);
          break;
        case _Type::PositionY:
          // x still holds what a PositionX modifier wrote, so the axes combine: x 3 and then y 2
          // place the camera at the origin plus (3, 2).
          m_TempVector.y = m.m_CalculatedValue;
          camera->object().setPosition(m_OriginalPosition + m_TempVector);
          break;
        case _Type::Orthographic:
          if (Game* game = Game::Instance()) game->m_UIData.m_OrthoSizeScale = m.m_CalculatedValue;
          break;
        case _Type::Rotation: break;
      }
    }
  }

  // The counts are rebuilt each step, and a finished modifier stays at its end and counts again,
  // so the longest curve decides.
  if (m_FinishedCounter == m_TempCounter) {
    Util::ProcessMessages(m_OnFinishedAnimMessages, static_cast<host::Component*>(nullptr));
    if (m_Loop) Reset("");
    else m_Running = false;
  }
}
