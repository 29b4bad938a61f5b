#pragma once
// The title screen: pages of tool icons, the version label, a marker on the
// tool used last, and the back key that quits the app.
//
// A tap on an icon names its tool id (the icon's message sends the id as
// text to Clicked). A touch that travelled 10 units or more sideways was a
// swipe through the pages, not a tap. Choosing a tool fades the title off,
// shows the common frame and the tool, and stores the id, so the next start
// opens on that tool's page with its marker.
//
// While a choice is fading the title off, further taps are ignored: two
// quick taps would otherwise start two tools at once. A tool or frame that
// is still fading off from the last visit (a quick back and tap) is started
// afresh, so it goes through its show steps again instead of being hidden by
// the end of its old fade.
//
// The pages are built from the tools that are loaded (BuildToolPages, run
// once the screens and every tool file are built, before they show): each
// tool's entry (CToolEntry) gives its icon, name and place in the order;
// the tools take ids 0, 1, ... in that order, m_ToolsPerPage of them to a
// page. A page that holds one tool shows it large (m_OneToolTemplate, with
// its description); a fuller page lays copies of m_ToolTemplate out in a
// grid of m_ToolColumns, m_ToolSpacing apart from m_FirstToolPosition. A
// copy is named after its tool's object and holds "Tile" (the icon, whose
// "Clicked" message gets the id), "Tile/Marker" (the tool's marker, its
// entry of m_GreenDots), "Name" and, when the template has it,
// "Description". Pages beyond the first are made beside it, page dots
// beyond the first are copies of the first, m_DotSpacing apart and centred.
// The icons join the game manager's title click list, each tool's own
// click list its main click list.

#include <cstdint>
#include <string>
#include <vector>

#include "animation/CLegacyArrayFade.h"
#include "core/CSingleton.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/CSwiper.h"

class CGameManager;
class CPageScroller;
class CToolEntry;

class CTitle : public CSingleton<CTitle> {
  HOST_COMPONENT(CTitle, CSingleton<CTitle>)

 public:
  static void describe(host::TypeBuilder<CTitle>& t);

  // A touch that moved this far sideways was a swipe.
  static constexpr float kSwipeDistance = 10.0f;

  // ---- settings (run-time state marked) ----
  std::string m_SavedSettingsVar;  // preference key of the last chosen tool's id
  host::Ref<CBaseBitmapFont> m_VersionLabel;
  host::Ref<CSwiper> m_SwiperComp;
  host::Ref<CLegacyArrayFade> m_TitleFadeComp;
  host::ObjectRef m_CommonUI;
  std::vector<host::ObjectRef> m_GamesObjects;  // the tools, by tool id
  std::vector<host::ObjectRef> m_GreenDots;     // one marker per tool id
  int32_t m_SelectedAppId = 0;                  // run-time
  // Pages open over the title (settings): while one is active the back key
  // is theirs, not the title's.
  std::vector<host::ObjectRef> m_BackKeyBlockers;
  // How the pages are built from the tools (above).
  host::Ref<CPageScroller> m_PageScroller;
  host::ObjectRef m_OneToolTemplate;
  host::ObjectRef m_ToolTemplate;
  int32_t m_ToolColumns = 2;
  host::Vec3 m_FirstToolPosition{-250.0f, 350.0f, 0.0f};
  host::Vec3 m_ToolSpacing{500.0f, -400.0f, 0.0f};
  float m_DotSpacing = 48.0f;

  // ---- operations ----
  void Clicked(std::string _arguments);
  // Shows the title again (after its object is enabled, when a tool is
  // left): fades it on and takes taps again, also when it is still fading
  // off after a choice (a tool left at once), which would otherwise end
  // with the title switched off and nothing on the screen.
  void Show();
  // "v" + the version + "." + the build date.
  static std::string VersionText();
  // Fills the pages, ids, markers, dots and click lists from the tools (in
  // any order: they are sorted into title order). Returns what stops it:
  // a template or the page scroller missing while there are tools.
  std::vector<std::string> BuildToolPages(const std::vector<CToolEntry*>& _tools, CGameManager* _manager);

  // ---- lifecycle ----
  void onEnable() override;
  void onUpdate() override;

 private:
  // Reads the stored id; a text that is no id of a tool is replaced by 0.
  int32_t ReadStoredAppId();
  void ShowMarker();

  bool m_Choosing = false;      // a tool was chosen; the title is fading off
  uint64_t m_EnabledFrame = 0;  // the back key of this frame is the one that came back here
};
