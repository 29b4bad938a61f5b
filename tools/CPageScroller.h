#pragma once
// The title's page strip: lays the pages of tool icons out a page apart once
// the screen size is known, sets the swiper to run from the first page to
// the last and snap per page, and keeps the current-page dot under the page
// nearest the middle of the screen.
//
// At the first fixed step after the layout the strip jumps to the page of
// the tool used last (the title's choice), once. A page holds
// m_ToolsPerPage tools in id order, so tool id lies on page
// id / m_ToolsPerPage, one page step (m_PageOffset.x after the layout) away
// from the one before; an id past the last page opens the last page.
//
// A page step is m_PageOffset.x as authored plus half the screen's width, or
// half the design width when the screen is narrower, so on a wide screen
// (a tablet, a landscape window) the neighbouring pages stay past its sides.
// When the screen's width changes the pages are laid out again and the strip
// stays on its page.

#include <cstdint>
#include <vector>

#include "core/CSingleton.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/routine.h"
#include "host/scene.h"
#include "widgets/CSwiper.h"

class CPageScroller : public CSingleton<CPageScroller> {
  HOST_COMPONENT(CPageScroller, CSingleton<CPageScroller>)

 public:
  static void describe(host::TypeBuilder<CPageScroller>& t);

  // ModifyPageDot looks at this many pages at most, and never at one this far
  // from the middle or further.
  static constexpr int32_t kMaxPages = 50;
  static constexpr float kNearestBound = 9999.0f;

  // ---- settings (run-time state marked) ----
  host::Vec3 m_PageOffset{780.0f, 0.0f, 0.0f};
  host::ObjectRef m_PageParent;
  host::ObjectRef m_Dot;
  host::Ref<CSwiper> m_Swiper;
  std::vector<host::ObjectRef> m_Pages;
  std::vector<host::ObjectRef> m_Dots;
  int32_t m_ToolsPerPage = 1;     // tools on each page, in id order
  bool m_Initialised = false;     // run-time
  bool m_CanWeSetOffset = false;  // run-time

  bool Initialised() const { return m_Initialised; }
  void Initialised(bool _value) { m_Initialised = _value; }
  bool CanWeSetOffset() const { return m_CanWeSetOffset; }
  void CanWeSetOffset(bool _value) { m_CanWeSetOffset = _value; }

  // ---- operations ----
  void ModifyPageDot();
  // Opens the strip on the page of the tool, the first time after the
  // layout only; later calls do nothing.
  // The page that holds the tool.
  int32_t PageOfTool(int32_t _selectedAppId) const;
  void ApplyStartPage(int32_t _selectedAppId);

  // ---- lifecycle ----
  void onEnable() override;
  void onFixedStep() override;

 private:
  host::Routine Initialise();
  // Lays the pages out a step apart for the current screen width.
  void LayOutPages();

  float m_AuthoredOffset = 0.0f;  // m_PageOffset.x as the scene gave it
  float m_LaidOutWidth = -1.0f;   // the screen width the pages were laid out for
};
