/*
 * Turns a press or release on a sprite into message lists and a sound. Click lets the timers
 * refuse first, then the rules, then branches on the button type, and at the end arms the debounce
 * and resets the controller's release flag. Presses and releases come through the same call, and
 * the controller's m_Released picks between m_OnClick and m_OnRelease for the simple types. Double
 * clicks and drags are matched through Game's m_ClickSettings, one state shared by all buttons.
 * Message lists may replace Game or the controller, so both are looked up again after a list has
 * run.
 */
#include "graphics/CQuadButton.h"

#include <algorithm>

#include "core/CGame_Controller.h"
#include "core/Game.h"
#include "core/Util.h"
#include "graphics/CSprite.h"
#include "host/text.h"

namespace {

bool ClicksAtAll(CQuadButton::_ButtonType _type) {
  return _type != CQuadButton::_ButtonType::None && _type != CQuadButton::_ButtonType::UIBlocker;
}

// Slot 0, or null without a controller or any slots. Click judges by this slot alone, whichever
// slot hit the sprite.
const CGame_Controller::CTouch* FirstSlot(const CGame_Controller* _controller) {
  if (!_controller || _controller->m_BaseTouch.empty()) return nullptr;
  return &_controller->m_BaseTouch[0];
}

}  // namespace

std::string CQuadButton::ClickSoundCommand() const {
  if (m_AudioSettings.m_Audio.empty()) return {};
  return m_AudioSettings.m_Audio + ",0,1," + host::formatShortest(m_AudioSettings.m_Volume);
}

void CQuadButton::CountDownClickTime(float _seconds) {
  m_InternalClickTime = std::max(0.0f, m_InternalClickTime - _seconds);
}

// Goes round the timers, the rules, the sound and the shared click state, so it neither needs nor
// changes any of them.
void CQuadButton::ForceClickMessages() {
  if (!ClicksAtAll(m_ButtonType)) return;
  Util::ProcessMessages(m_OnClick, static_cast<host::Component*>(nullptr));
}

bool CQuadButton::PassesRules() {
  CSprite* sprite = m_Quad.get();
  return Util::CheckRules(m_Rules, sprite ? &sprite->object() : nullptr);
}

// Each half is skipped on its own: without a touch slot the start point is not updated, without a
// sprite the sprite position is not.
void CQuadButton::RecordDragStart() const {
  Game* game = Game::Instance();
  if (!game) return;
  if (const CGame_Controller::CTouch* slot = FirstSlot(CGame_Controller::Instance()))
    game->m_ClickSettings.StartDragPoint(slot->m_vPosition);
  if (const CSprite* sprite = m_Quad.get()) {
    const host::Vec3 position = sprite->object().position();
    game->m_ClickSettings.OriginalDragSpritePosition(position.x, position.y);
  }
}

bool CQuadButton::Click(bool /*_doubleClicked*/) {
  Game* game = Game::Instance();
  CGame_Controller* controller = CGame_Controller::Instance();
  const CGame_Controller::CTouch* slot = FirstSlot(controller);
  const bool slotReleased = slot && slot->m_PrevState == CGame_Controller::_STATE::Released;

  // 1. Refusal: the disable timers hold presses only, the debounce releases too.
  const float globalDisable = game ? game->m_ClickSettings.m_DisableClickTimer : 0.0f;
  if (!slotReleased && (!m_ClickEnabled || m_DisableClickTimer > 0.0f || globalDisable > 0.0f)) return false;
  // The second tap of a double click usually falls inside the window (0.15 s after the first, with
  // 0.25 s to wait), so that type must not be held back here.
  if (m_ButtonType != _ButtonType::DoubleClick && m_ButtonType != _ButtonType::Continuous && m_InternalClickTime > 0.0f)
    return false;

  // 2. Rules.
  if (!PassesRules()) return false;

  // 3. By type. Message lists may reach any component, this button's sprite
  // included; the sprite is looked up again through its reference each time.
  host::Component* sender = m_Quad.get();
  // A blocked click only leaves the switch: it sends nothing, yet still arms the debounce and
  // returns true.
  const bool blocked = game && game->m_UIBlockerPressed;
  const bool released = controller && controller->m_Released;
  switch (m_ButtonType) {
    case _ButtonType::Single:
    case _ButtonType::RemoteClickOnly:
      if (blocked) break;
      if (released) {
        Util::ProcessMessages(m_OnRelease, sender);
      } else {
        RecordDragStart();
        if (game) game->m_ClickSettings.OnClickedSprite(sender);
        Util::ProcessMessages(m_OnClick, sender);
        if ((game = Game::Instance())) Util::ProcessMessages(game->m_ClickSettings.m_OnClickedSpriteMessages, sender);
        PlayClickSound();
      }
      break;

    case _ButtonType::Swipe:
    case _ButtonType::Continuous:
      if (blocked) break;
      if (!released) {
        RecordDragStart();
        if (game) game->m_ClickSettings.OnClickedSprite(sender);
        Util::ProcessMessages(m_OnClick, sender);
        if ((game = Game::Instance())) Util::ProcessMessages(game->m_ClickSettings.m_OnClickedSpriteMessages, sender);
        // An accepted press leaves at once with the debounce at 0, so a held touch can fire again
        // at the next call. Only a release goes on to the common end.
        m_InternalClickTime = 0.0f;
        if ((controller = CGame_Controller::Instance())) controller->TouchReleased(false);
        return true;
      }
      Util::ProcessMessages(m_OnRelease, sender);
      break;

    case _ButtonType::DoubleClick: {
      if (!game) {
        // No shared window without the central component: every press is a first click.
        if (!released) PlayClickSound();
        break;
      }
      Game::CClickSetings& s = game->m_ClickSettings;
      // Outside same-object mode a tap's own release is not its second
      // click: only presses count, so one tap never fires m_OnClick.
      if (!s.m_SameClickObject && released) break;
      if (s.m_InternalDoubleClickTimer <= 0.0f || !s.OnClickedSprite()) {
        RecordDragStart();
        s.OnClickedSprite(sender);
        Util::ProcessMessages(s.m_OnClickedSpriteMessages, static_cast<host::Component*>(nullptr));
        PlayClickSound();
      } else if (s.m_SameClickObject) {
        if (!s.OnReleasedSprite()) {
          s.OnReleasedSprite(sender);
        } else if (sender && s.OnReleasedSprite() == sender) {
          if (slotReleased) {
            Util::ProcessMessages(m_OnRelease, sender);
            Game* g = Game::Instance();
            if (!g) break;
            Game::CClickSetings& now = g->m_ClickSettings;
            now.m_InternalDoubleClickTimer = 0.0f;
            now.m_InternalDragTimer = 0.0f;
            if (now.ObjectBeingDragged()) {
              Util::ProcessMessages(now.m_OnDragReleaseMessages, sender);
              PlayClickSound();
            }
            // Clearing all three references ends the cycle, so the next click counts as a first
            // one.
            if ((g = Game::Instance())) {
              g->m_ClickSettings.OnReleasedSprite(nullptr);
              g->m_ClickSettings.OnClickedSprite(nullptr);
              g->m_ClickSettings.ObjectBeingDragged(nullptr);
            }
          } else {
            Util::ProcessMessages(m_OnClick, sender);
            PlayClickSound();
          }
        }
      } else {
        PlayClickSound();
        Util::ProcessMessages(m_OnClick, sender);
        // With no clicked sprite recorded, a third quick press starts a new pair instead of firing
        // again.
        if ((game = Game::Instance())) game->m_ClickSettings.OnClickedSprite(nullptr);
      }
      break;
    }

    case _ButtonType::None:
    case _ButtonType::UIBlocker: break;
  }

  // 4. Debounce and the release flag.
  m_InternalClickTime = m_ButtonType == _ButtonType::Continuous ? 0.0f : m_MaxClickTime;
  if ((controller = CGame_Controller::Instance())) controller->TouchReleased(false);
  return true;
}
