/*
 * Writes one set of fixed transform values, and optionally an alpha, to every listed object that
 * still exists. The three lifecycle hooks each compare m_MessageType with their own moment and
 * call the same operation, which can also be called directly.
 */
#include "animation/CSetTransform.h"

#include <exception>
#include <string>

#include "core/Util.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"

void CSetTransform::describe(host::TypeBuilder<CSetTransform>& t) {
  using S = CSetTransform;
  t.field("m_MessageType", &S::m_MessageType)
      .field("m_DisableAfterRun", &S::m_DisableAfterRun)
      .field("m_Objects", &S::m_Objects)
      .field("m_SetPosition", &S::m_SetPosition)
      .field("m_Position", &S::m_Position)
      .field("m_SetRotation", &S::m_SetRotation)
      .field("m_Rotation", &S::m_Rotation)
      .field("m_SetScale", &S::m_SetScale)
      .field("m_Scale", &S::m_Scale)
      .field("m_SetAlpha", &S::m_SetAlpha)
      .field("m_Color", &S::m_Color)
      .op("UpdateObjectTransforms", &S::UpdateObjectTransforms);
}

void CSetTransform::UpdateObjectTransforms() {
  for (size_t i = 0; i < m_Objects.size(); ++i) {
    host::SceneObject* target = m_Objects[i].get();
    if (!target) continue;
    if (m_SetPosition) target->setPosition(m_Position);
    if (m_SetRotation) target->setEulerAngles(m_Rotation);
    if (m_SetScale) target->setLocalScale(m_Scale);
    if (!m_SetAlpha) continue;
    // The catch is inside the loop, so one object without a graphic is logged by its list index
    // and the rest are still handled. Its position, rotation and scale have been set by then.
    try {
      CBaseGraphic* graphic = target->getComponent<CSprite>();
      // The font is looked up only when there is no sprite, so an object with both has just its
      // sprite changed.
      if (!graphic) graphic = target->getComponent<CBaseBitmapFont>();
      if (!graphic) throw host::MissingReference("no sprite or text");
      graphic->ModifyColourAndAlpha(m_Color.a, graphic->m_ColourAndMaterial.m_MaxAlpha);
      graphic->Generate();
      graphic->ForceUpdate();
    } catch (const std::exception&) {
      Util::Log(this, "ERROR: Trying to fade object ( " + std::to_string(i) + " ) " + target->name(), &object(),
                Logging::_LogType::General);
    }
  }
  // Applies even when no listed object was found.
  if (m_DisableAfterRun) setEnabled(false);
}

void CSetTransform::onCreate() {
  if (m_MessageType == _ObjectFunction::Awake) UpdateObjectTransforms();
}

void CSetTransform::onEnable() {
  if (m_MessageType == _ObjectFunction::Enable) UpdateObjectTransforms();
}

void CSetTransform::onDisable() {
  if (m_MessageType == _ObjectFunction::Disable) UpdateObjectTransforms();
}
