/*
 * Turns one finished dice roll into an entry of the history strip, leaving the placing to the
 * layout code that strips share.
 */
#include "tools/CRollDicePrefab.h"

#include <vector>

#include "tools/CDiceGroup.h"

void CRollDicePrefab::describe(host::TypeBuilder<CRollDicePrefab>& t) {
  using P = CRollDicePrefab;
  t.field("m_DicePrefab", &P::m_DicePrefab)
      .field("m_Value", &P::m_Value)
      .field("m_Seperator", &P::m_Seperator)
      .field("m_Size", &P::m_Size);
}

// The field names are plain text, so renaming m_DicePrefab or CRollTheDice's m_DrawnDicePrefab
// means changing them here too.
const history_strip::Words CRollDicePrefab::kWords{.item = "die",
                                                   .itemTitle = "Die",
                                                   .items = "dice",
                                                   .valueName = "sum",
                                                   .itemTemplateField = "m_DicePrefab",
                                                   .entryTemplateField = "m_DrawnDicePrefab",
                                                   .entryType = "CRollDicePrefab",
                                                   .result = "roll"};

// The group's faces and sum are read as they are now, so this has to run before the group rolls
// again. Faces 3 and 5 give two images, the sum 8 and an entry 608 wide.
float CRollDicePrefab::AddToUI(const CDiceGroup& _diceGroup, float _offset, host::SceneObject* _parent) {
  std::vector<std::string> images;
  images.reserve(_diceGroup.m_CurrentDiceRolls.size());
  for (int32_t face : _diceGroup.m_CurrentDiceRolls) images.push_back(CDiceGroup::FaceImage(face));
  return history_strip::LayOutEntry(*this, {m_DicePrefab, m_Value, m_Seperator}, images, _diceGroup.m_TotalRolledValue,
                                    _offset, _parent, m_Size, kWords);
}
