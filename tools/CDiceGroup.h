#pragma once
// One arrangement of dice on screen. The dice tool holds one group per
// possible number of dice and shows a roll by enabling the group for the
// chosen count: enabling rolls at once, so the faces and their sum are ready
// when the activation returns. The look and motion of a roll are authored
// in m_OnEnableMessages.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "graphics/CSprite.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CDiceGroup : public host::Component {
  HOST_COMPONENT(CDiceGroup, host::Component)

 public:
  static void describe(host::TypeBuilder<CDiceGroup>& t);

  // Values are stored in scenes: never renumber. Only Idle and Rolling are
  // ever entered; the others are kept for authored content that names them.
  enum class _State : int32_t { Idle = 0, Rolling = 1, FinishedRolling = 2, AnimatingToUI = 3 };

  // The image of a face (1 to 6), shared by the large dice and the history strip.
  static std::string FaceImage(int32_t _face);

  // ---- settings (run-time state marked) ----
  std::vector<host::Ref<CSprite>> m_Dice;   // one sprite per die, in display order
  _State m_State = _State::Idle;            // run-time
  int32_t m_TotalRolledValue = 0;           // run-time: sum of the latest roll
  std::vector<int32_t> m_CurrentDiceRolls;  // run-time: the face of each die of the latest roll
  MessageList m_OnEnableMessages;           // sent after each roll
  MessageList m_OnDisableMessages;

  // ---- operations ----
  // Gives every die a new face and draws it.
  void UpdateDice();

  // ---- lifecycle ----
  void onEnable() override;
  void onDisable() override;
};

template <>
struct host::EnumNames<CDiceGroup::_State> {
  using E = CDiceGroup::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{{{"Idle", E::Idle},
                                                                          {"Rolling", E::Rolling},
                                                                          {"FinishedRolling", E::FinishedRolling},
                                                                          {"AnimatingToUI", E::AnimatingToUI}}};
};
