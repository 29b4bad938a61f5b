/*
 * Keeps the number-to-colour table for the balls and hides the tool on show together with the
 * common frame. DecadeColours fills the table when the manager is constructed, and
 * GetColourFromNumber walks it from the front on each lookup. Whoever replaces the table therefore
 * also decides the priority of overlapping ranges by their order.
 */
#include "tools/CGameManager.h"

#include <limits>

void CGameManager::CBallColourValues::describe(host::RecordBuilder<CBallColourValues>& _record) {
  _record.name("CBallColourValues")
      .field("m_MinMaxValues", &CBallColourValues::m_MinMaxValues)
      .field("m_Colour", &CBallColourValues::m_Colour);
}

void CGameManager::describe(host::TypeBuilder<CGameManager>& t) {
  t.field("m_CurrentApp", &CGameManager::m_CurrentApp)
      .field("m_CommonFadeComp", &CGameManager::m_CommonFadeComp)
      .field("m_BallColourValues", &CGameManager::m_BallColourValues)
      .field("m_TitleClickList", &CGameManager::m_TitleClickList)
      .field("m_MainClickList", &CGameManager::m_MainClickList)
      .op("FadeOff", &CGameManager::FadeOff);
}

std::vector<CGameManager::CBallColourValues> CGameManager::DecadeColours() {
  constexpr float kAlpha = 0.01f;
  const host::Vec3 decades[] = {{0.902f, 0.902f, 0.902f}, {0.157f, 0.812f, 0.82f},  {0.796f, 0.157f, 0.82f},
                                {0.11f, 0.89f, 0.141f},   {0.89f, 0.878f, 0.11f},   {0.071f, 0.145f, 0.929f},
                                {0.788f, 0.149f, 0.149f}, {0.749f, 0.576f, 0.086f}, {0.443f, 0.443f, 0.443f},
                                {0.125f, 0.137f, 0.137f}};
  std::vector<CBallColourValues> table;
  float low = 0.0f;
  for (const host::Vec3& c : decades) {
    // Both ends are inclusive, so a decade spans 9 and not 10: low 0 gives 0-9, low 10 gives
    // 10-19, and the tenth pass gives 90-99. Neighbours share no number.
    table.push_back({{low, low + 9.0f}, {c.r, c.g, c.b, kAlpha}});
    low += 10.0f;
  }
  // "100 and above": an open end, so no number past the last decade falls to white.
  table.push_back({{100.0f, std::numeric_limits<float>::infinity()}, {0.0f, 0.0f, 0.0f, kAlpha}});
  return table;
}

void CGameManager::FadeOff() {
  // The two references are resolved separately, so a missing tool does not keep the frame from
  // fading.
  if (CBaseApp* app = m_CurrentApp.get()) app->FadeAppOff();
  if (CLegacyArrayFade* fade = m_CommonFadeComp.get()) fade->Fade("off");
}

host::Color CGameManager::GetColourFromNumber(int _value) const {
  // In double: every int is exact there, so the range ends compare exactly.
  const double value = _value;
  // With the default table 37 fails the first three ranges and stops at 30-39, the green entry.
  for (const CBallColourValues& entry : m_BallColourValues)
    if (static_cast<double>(entry.m_MinMaxValues.x) <= value && value <= static_cast<double>(entry.m_MinMaxValues.y))
      return entry.m_Colour;
  // Reached for a negative number under the default table, or for any number when the table is
  // empty.
  return host::Color{};
}
