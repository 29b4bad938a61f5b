/*
 * Rolls a group of dice when it is enabled: each present die gets a random face, its image, and a
 * share in the total. The enable messages go out last, so whatever they start can already read the
 * finished roll.
 */
#include "tools/CDiceGroup.h"

#include "core/Util.h"
#include "host/random.h"
#include "widgets/WidgetSupport.h"

void CDiceGroup::describe(host::TypeBuilder<CDiceGroup>& t) {
  using G = CDiceGroup;
  t.field("m_Dice", &G::m_Dice)
      .field("m_State", &G::m_State)
      .field("m_TotalRolledValue", &G::m_TotalRolledValue)
      .field("m_CurrentDiceRolls", &G::m_CurrentDiceRolls)
      .field("m_OnEnableMessages", &G::m_OnEnableMessages)
      .field("m_OnDisableMessages", &G::m_OnDisableMessages)
      .op("UpdateDice", &G::UpdateDice);
}

std::string CDiceGroup::FaceImage(int32_t _face) { return "dice/" + std::to_string(_face) + "_dot.png"; }

void CDiceGroup::UpdateDice() {
  m_State = _State::Rolling;
  // The history and the sum describe one roll only, so both restart here. Faces 3 and 5 give the
  // list {3, 5} and the total 8.
  m_CurrentDiceRolls.clear();
  m_TotalRolledValue = 0;
  for (size_t i = 0; i < m_Dice.size(); ++i) {
    CSprite* die = m_Dice[i].get();
    if (!die) {
      // A die that cannot be shown takes no face: the sum and the history
      // entry then match what is on screen.
      widgets::LogProblem(*this,
                          "[ Missing Die ] m_Dice[" + std::to_string(i) + "] is none; it is left out of the roll");
      continue;
    }
    // The upper bound is exclusive: faces 1 to 6.
    const int32_t face = host::Random::range(1, 7);
    die->UpdateResource(FaceImage(face));
    m_TotalRolledValue += face;
    m_CurrentDiceRolls.push_back(face);
  }
}

void CDiceGroup::onEnable() {
  // Idle lasts only until UpdateDice, which sets Rolling and leaves it set.
  m_State = _State::Idle;
  UpdateDice();
  Util::ProcessMessages(m_OnEnableMessages, this);
}

void CDiceGroup::onDisable() { Util::ProcessMessages(m_OnDisableMessages, this); }
