/*
 * Shows one number on a large tinted ball and replays its entry. The text and number forms of
 * showing both end in ShowValueWithColour, which records what is shown, updates label and body,
 * and restarts the entry last. dumpVisible reports from those recorded values.
 */
#include "tools/CLargeBall.h"

#include <cstdio>

#include "host/text.h"
#include "tools/CGameManager.h"
#include "widgets/WidgetSupport.h"

void CLargeBall::describe(host::TypeBuilder<CLargeBall>& t) {
  // The operation \"ShowValue\" is bound to the text form, which parses its argument.
  t.field("m_Body", &CLargeBall::m_Body)
      .field("m_Value", &CLargeBall::m_Value)
      .field("m_Entry", &CLargeBall::m_Entry)
      .field("m_ShownValue", &CLargeBall::m_ShownValue)
      .op("ShowValue", &CLargeBall::ShowValueText)
      .op("Restart", &CLargeBall::Restart)
      .op("Hide", &CLargeBall::Hide);
}

host::Color CLargeBall::ColourFor(int32_t _value) {
  const CGameManager* manager = CGameManager::Instance();
  // The colour repeats every hundred: 137 looks up 37, and 100 looks up 0. A negative number keeps
  // its sign.
  return manager ? manager->GetColourFromNumber(_value % 100) : host::Color{};
}

void CLargeBall::ShowValue(int32_t _value) { ShowValueWithColour(_value, ColourFor(_value)); }

void CLargeBall::ShowValueText(std::string _arguments) { ShowValue(host::toInt32(host::trim(_arguments))); }

void CLargeBall::ShowValueWithColour(int32_t _value, const host::Color& _colour) {
  object().setActive(true);
  m_ShownValue = _value;
  if (CBaseBitmapFont* value = m_Value.get()) value->SetText(std::to_string(_value));
  else widgets::LogProblem(*this, "[ Missing Label ] m_Value is none; the ball shows no number");
  if (CSprite* body = m_Body.get()) {
    // The body keeps its own alpha; the default table's 0.01 would make it almost invisible.
    m_ShownColour = {_colour.r, _colour.g, _colour.b, body->m_ColourAndMaterial.m_Colour.a};
    body->SetColour(m_ShownColour, -1.0f);
  } else {
    widgets::LogProblem(*this, "[ Missing Body ] m_Body is none; the ball is not coloured");
  }
  Restart();
}

void CLargeBall::Restart() {
  host::SceneObject* entry = m_Entry.get();
  if (!entry) return;
  // Switching off first makes an entry that is already active go through activation again.
  entry->setActive(false);
  entry->setActive(true);
}

void CLargeBall::Hide() { object().setActive(false); }

void CLargeBall::dumpVisible(host::DumpFields& _out) const {
  // The tint, so a scripted run can check the decade colour as well as the number.
  char hex[8];
  const auto byte = [](float c) { return static_cast<unsigned>(c <= 0.0f ? 0 : c >= 1.0f ? 255 : c * 255.0f + 0.5f); };
  // Clamped bytes take two digits each, so hash, six digits and terminator fill the eight
  // characters. A channel of 0.157 becomes 40, printed as 28.
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", byte(m_ShownColour.r), byte(m_ShownColour.g), byte(m_ShownColour.b));
  _out.push_back({"colour", std::string(hex)});
  _out.push_back({"value", static_cast<double>(m_ShownValue)});
}
