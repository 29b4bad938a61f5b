#pragma once
// One entry of the lists tool's strip of lists: the list's name on a tab,
// and a padlock on built-in lists. Entries are copies of an object template;
// the tool links each copy to its list (by the list's id, so two lists of
// the same name each keep their own entry) and lays the copies out 550
// apart. A tap on the entry (the strip click list forwards it to the tab)
// asks the tool to select the entry's list; the tool itself tells a tap
// from a swipe of the strip.

#include <cstdint>
#include <string>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CRandomLists;

class CRandomListPrefab : public host::Component {
  HOST_COMPONENT(CRandomListPrefab, host::Component)

 public:
  static void describe(host::TypeBuilder<CRandomListPrefab>& t);

  static constexpr float kWidth = 550.0f;

  // ---- settings (run-time state marked) ----
  host::Ref<CRandomLists> m_RandomListComp;  // the tool it reports to
  host::Ref<CSprite> m_Background;
  host::Ref<CBaseBitmapFont> m_NameLabel;
  host::ObjectRef m_PadLock;      // shown for locked lists
  bool m_Locked = false;          // run-time
  float m_Width = 0.0f;           // run-time: 550 once set
  int32_t m_ListId = 0;           // run-time: the list it stands for
  std::string m_Name;             // run-time: the list's name (the label may show it cut short)
  float m_MaxNameWidth = 380.0f;  // a wider name is shrunk to this width
  host::Color m_NormalColour{1.0f, 1.0f, 1.0f, 1.0f};
  host::Color m_SelectedColour{1.0f, 0.82f, 0.4f, 1.0f};

  // ---- operations ----
  // The tab was tapped: the tool selects the entry's list (unless the touch
  // was a swipe of the strip).
  void Clicked();
  // Name label, lock flag and padlock; returns the entry's width, 550. The
  // name is shown as it is, never looked up as a localisation key.
  float SetData(const std::string& _name, bool _isLocked);
  // The tab's colour: the selected list's entry stands out.
  void SetSelected(bool _selected);
  const std::string& Name() const;
};
