/*
 * Polls the back key each update and sends the message list on a press, unless the component was
 * enabled in this same frame or a blocking object is active.
 */
#include "widgets/CBackKeyMessages.h"

#include "core/Util.h"
#include "host/input.h"

void CBackKeyMessages::describe(host::TypeBuilder<CBackKeyMessages>& t) {
  t.field("m_OnBackMessages", &CBackKeyMessages::m_OnBackMessages)
      .field("m_BlockingObjects", &CBackKeyMessages::m_BlockingObjects);
}

bool CBackKeyMessages::AnyActive(const std::vector<host::ObjectRef>& _objects) {
  for (const host::ObjectRef& o : _objects)
    if (const host::SceneObject* object = o.get(); object && object->activeInHierarchy()) return true;
  // An empty list, or one whose entries name no object, ends here and blocks nothing.
  return false;
}

void CBackKeyMessages::onEnable() { m_EnabledFrame = world().time().frameCount; }

void CBackKeyMessages::onUpdate() {
  if (world().time().frameCount == m_EnabledFrame || AnyActive(m_BlockingObjects)) return;
  if (world().input().keyDown(host::Key::Back))
    Util::ProcessMessages(m_OnBackMessages, static_cast<host::Component*>(this));
}
