#pragma once
// The large shaded ball that shows one drawn number: a white sphere image
// with its shading baked in (large_ball/body), tinted by the number's
// decade colour, a white face with the number in a bitmap font on it, and a
// gloss of highlight and rim shading in front (large_ball/gloss), over a
// soft floor shadow. The single large ball tool and the lottery show their
// drawn numbers on it.
//
// The ball is one object tree, the top-level "LargeBall" block of the large
// ball tool's scene, placed under its tool with "parent" so that its paths
// read the same in any scene that copies it:
//
//   LargeBall        CLargeBall            the whole ball; hidden until shown
//     Shadow         CSprite, scale anim   grows as the ball falls onto it
//     Entry          drop + pop animators  restarted on every ShowValue
//       Body         CSprite               tinted by the decade colour
//       Face         CSprite
//       Value        CBaseBitmapFont       the number
//       Gloss        CSprite
//
// ShowValue(n) shows the ball, writes n, tints the body with
// CGameManager.GetColourFromNumber(n mod 100) (the remainder keeps the sign,
// so the colour of 123 is that of 23, and −7 has the colour the table gives
// −7) and restarts the entry: m_Entry is deactivated and activated again,
// so every animator on it that runs on enable starts over. Their finish
// lists are the scene's way to hear that the ball has landed.
//
// The tint takes the colour's red, green and blue; the body's own alpha
// stays, since the decade table's alpha is a material setting that a
// sprite would read as transparency.

#include <cstdint>
#include <string>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CLargeBall : public host::Component {
  HOST_COMPONENT(CLargeBall, host::Component)

 public:
  static void describe(host::TypeBuilder<CLargeBall>& t);

  // ---- settings (run-time state marked) ----
  host::Ref<CSprite> m_Body;                          // tinted by the number's colour
  host::Ref<CBaseBitmapFont> m_Value;                 // the number
  host::ObjectRef m_Entry;                            // carries the entry animators; restarted per number
  int32_t m_ShownValue = 0;                           // run-time: the number shown last
  host::Color m_ShownColour{1.0f, 1.0f, 1.0f, 1.0f};  // run-time: the body's tint

  // ---- operations ----
  // Shows the ball with the number, tinted by the colour table, and plays
  // the entry again.
  void ShowValue(int32_t _value);
  // Named-message form: the decimal text of a 32-bit number.
  void ShowValueText(std::string _arguments);
  // As ShowValue with a colour of the caller's (the lottery has its own table).
  void ShowValueWithColour(int32_t _value, const host::Color& _colour);
  // Plays the entry again without changing the number.
  void Restart();
  void Hide();

  // The colour table's entry for the number's last two digits (sign kept);
  // white without a game manager.
  static host::Color ColourFor(int32_t _value);

  void dumpVisible(host::DumpFields& _out) const override;
};
