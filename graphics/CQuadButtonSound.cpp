// The quad button's click sound, kept apart from the click handling: the
// audio library's header and the graphics headers each declare an
// enumeration of the same name, so no one file can include both.

#include <exception>

#include "audio/CAudioLibrary.h"
#include "core/Logging.h"
#include "core/Util.h"
#include "graphics/CQuadButton.h"
#include "host/log.h"

void CQuadButton::PlayClickSound() const {
  const std::string command = ClickSoundCommand();
  if (command.empty()) return;
  CAudioLibrary* library = CAudioLibrary::Instance();
  if (!library) return;
  // A sound that cannot play must not stop the click it belongs to.
  try {
    library->Play(command);
  } catch (const std::exception& e) {
    Util::Log(this, std::string("[ Click sound failed ] ") + command + ": " + e.what(), nullptr,
              Logging::_LogType::Audio);
  }
}
