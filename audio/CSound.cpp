/*
 * Raises a flag on start or enable and, once the library has its items, builds the comma-separated
 * play command from the component's fields, while a direct Play or PlayAudio skips that wait.
 */
#include "audio/CSound.h"

#include "audio/CAudioLibrary.h"
#include "host/text.h"

void CSound::describe(host::TypeBuilder<CSound>& t) {
  t.field("m_ResourceName", &CSound::m_ResourceName)
      .field("m_PlayOnCreate", &CSound::m_PlayOnCreate)
      .field("m_PlayOnEnable", &CSound::m_PlayOnEnable)
      .field("m_Loop", &CSound::m_Loop)
      .field("m_AutoPlay", &CSound::m_AutoPlay)
      .field("m_Volume", &CSound::m_Volume)
      .field("m_StartAudio", &CSound::m_StartAudio)
      .op("Play", &CSound::Play)
      .op("PlayAudio", &CSound::PlayAudio);
}

void CSound::onStart() {
  if (m_PlayOnCreate) m_StartAudio = true;
}

void CSound::onEnable() {
  if (m_PlayOnEnable) m_StartAudio = true;
}

void CSound::onFixedStep() {
  if (!m_StartAudio) return;
  // The library fills its items when it starts; until then a name finds nothing.
  const CAudioLibrary* library = CAudioLibrary::Instance();
  if (!library || !library->ItemsAvailable()) return;
  // Lowered before playing, so start and enable both raising it before this step still give one
  // sound.
  m_StartAudio = false;
  PlayAudio();
}

void CSound::Play(const std::string& _arguments) {
  m_ResourceName = _arguments;
  PlayAudio();
}

void CSound::PlayAudio() {
  CAudioLibrary* library = CAudioLibrary::Instance();
  if (!library || m_ResourceName.empty()) return;
  // The name goes in as it stands, so it must hold no comma, which would shift the fields after
  // it.
  library->Play(m_ResourceName + "," + (m_Loop ? "1," : "0,") + (m_AutoPlay ? "1," : "0,") +
                host::formatShortest(m_Volume));
}
