#pragma once
// A sound on a scene object: plays one audio library item (or group) by
// name, when the object is created or enabled, or when told to.
//
// CSoundNode is the node base of sound components; it derives from the core's
// node component CBaseComponent (core/ComponentMessenger.h).

#include <string>

#include "core/ComponentMessenger.h"
#include "host/registry.h"

class CSoundNode : public CBaseComponent {
  HOST_COMPONENT(CSoundNode, CBaseComponent)
};

class CSound : public CSoundNode {
  HOST_COMPONENT(CSound, CSoundNode)

 public:
  static void describe(host::TypeBuilder<CSound>& t);

  std::string m_ResourceName;
  bool m_PlayOnCreate = false;
  bool m_PlayOnEnable = false;
  bool m_Loop = false;
  bool m_AutoPlay = true;
  float m_Volume = 1.0f;
  bool m_StartAudio = false;  // waiting to play until the library's items are there

  void Play(const std::string& _arguments);
  void PlayAudio();

  void onStart() override;
  void onEnable() override;
  void onFixedStep() override;
};
