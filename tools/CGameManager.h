#pragma once
// The shared tool manager: which tool is shown, how the back control leaves
// it, and the ball colour table of the ball tools (a number's colour by its
// range, the decades of the lottery by default).

#include <string>
#include <vector>

#include "animation/CLegacyArrayFade.h"
#include "core/CSingleton.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "widgets/CGenericClickList.h"

class CGameManager : public CSingleton<CGameManager> {
  HOST_COMPONENT(CGameManager, CSingleton<CGameManager>)

 public:
  static void describe(host::TypeBuilder<CGameManager>& t);

  // One colour range; both ends are inclusive.
  struct CBallColourValues {
    host::Vec2 m_MinMaxValues{0.0f, 0.0f};
    host::Color m_Colour;

    static void describe(host::RecordBuilder<CBallColourValues>& _record);
  };

  // The 3D ball colours by decade of the lottery (0-9 ... 90-99, then 100 and
  // above), alpha 0.01: what m_BallColourValues holds until a scene sets it.
  static std::vector<CBallColourValues> DecadeColours();

  // ---- settings (run-time state marked) ----
  host::Ref<CBaseApp> m_CurrentApp;  // run-time: the tool shown now
  host::Ref<CLegacyArrayFade> m_CommonFadeComp;
  std::vector<CBallColourValues> m_BallColourValues = DecadeColours();
  // The title's click list, which the tool icons join, and the main click
  // list (the common frame's controls), which each tool's own list joins
  // when the title is built from the tools (CTitle::BuildToolPages).
  host::Ref<CGenericClickList> m_TitleClickList;
  host::Ref<CGenericClickList> m_MainClickList;

  // ---- operations ----
  // Hides the current tool, then the common frame.
  void FadeOff();
  // The colour of the first range (in list order) holding the value; white
  // when none does.
  host::Color GetColourFromNumber(int _value) const;
};
