/*
 * Builds the title's icon pages and handles what happens on them. BuildToolPages hands out the
 * tool ids and fills m_GamesObjects and m_GreenDots in step, so one id indexes both; reading the
 * stored id, lighting the marker and checking a tap all depend on those lists being filled first.
 * Enabling the title reads the stored id back, Clicked starts a tool and stores its id, and Show
 * brings the title back. m_Choosing links the last two: Clicked sets it, Show and onEnable clear
 * it, and while it is set neither taps nor the back key do anything.
 */
#include "tools/CTitle.h"

#include <cmath>

#include <algorithm>

#include "core/BuildDate.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/input.h"
#include "host/prefs.h"
#include "host/text.h"
#include "host/version.h"
#include "tools/CGameManager.h"
#include "tools/CPageScroller.h"
#include "tools/CToolEntry.h"
#include "widgets/CBackKeyMessages.h"
#include "widgets/WidgetSupport.h"

void CTitle::describe(host::TypeBuilder<CTitle>& t) {
  t.field("m_SavedSettingsVar", &CTitle::m_SavedSettingsVar)
      .field("m_VersionLabel", &CTitle::m_VersionLabel)
      .field("m_SwiperComp", &CTitle::m_SwiperComp)
      .field("m_TitleFadeComp", &CTitle::m_TitleFadeComp)
      .field("m_CommonUI", &CTitle::m_CommonUI)
      .field("m_GamesObjects", &CTitle::m_GamesObjects)
      .field("m_GreenDots", &CTitle::m_GreenDots)
      .field("m_SelectedAppId", &CTitle::m_SelectedAppId)
      .field("m_BackKeyBlockers", &CTitle::m_BackKeyBlockers)
      .field("m_PageScroller", &CTitle::m_PageScroller)
      .field("m_OneToolTemplate", &CTitle::m_OneToolTemplate)
      .field("m_ToolTemplate", &CTitle::m_ToolTemplate)
      .field("m_ToolColumns", &CTitle::m_ToolColumns)
      .field("m_FirstToolPosition", &CTitle::m_FirstToolPosition)
      .field("m_ToolSpacing", &CTitle::m_ToolSpacing)
      .field("m_DotSpacing", &CTitle::m_DotSpacing)
      .op("Clicked", &CTitle::Clicked)
      .op("Show", &CTitle::Show);
}

std::string CTitle::VersionText() { return std::string("v") + host::version::kText + "." + BuildDate::ToString(); }

void CTitle::onEnable() {
  m_Choosing = false;
  m_EnabledFrame = world().time().frameCount;
  if (CBaseBitmapFont* label = m_VersionLabel.get()) label->SetText(VersionText());
  // The id has to be read before ShowMarker, which lights the dot that m_SelectedAppId points at.
  m_SelectedAppId = ReadStoredAppId();
  ShowMarker();
}

int32_t CTitle::ReadStoredAppId() {
  // Without a preference key nothing is read or written, and the title opens on tool 0.
  if (m_SavedSettingsVar.empty()) return 0;
  host::Preferences& prefs = host::Preferences::shared();
  if (!prefs.hasKey(m_SavedSettingsVar)) {
    prefs.setString(m_SavedSettingsVar, "0");
    prefs.save();
    return 0;
  }
  const std::string stored = prefs.getString(m_SavedSettingsVar);
  const std::optional<int32_t> id = host::parseInt32(host::trim(stored));
  // With 6 tools "5" is accepted, while "6", "-1" and "abc" fall through to the reset. The test
  // against 0 comes before the cast because a negative number would turn into a huge size_t.
  if (id && *id >= 0 && static_cast<size_t>(*id) < m_GamesObjects.size()) return *id;
  // An edited store, or one from a build with more tools: open on the first
  // tool rather than fail to show the title.
  widgets::LogProblem(*this, "[ Bad Stored Tool ] key \"" + m_SavedSettingsVar + "\" holds \"" + stored +
                                 "\", which is no tool; using tool 0");
  prefs.setString(m_SavedSettingsVar, "0");
  prefs.save();
  return 0;
}

void CTitle::ShowMarker() {
  // All markers go off first, so the one from an earlier choice cannot stay lit beside the new
  // one. An entry may be empty, since a template need not have a marker.
  for (const host::ObjectRef& dot : m_GreenDots)
    if (host::SceneObject* o = dot.get()) o->setActive(false);
  // The range test matters even for id 0, which is also the answer when there are no tools and so
  // no markers.
  if (m_SelectedAppId >= 0 && static_cast<size_t>(m_SelectedAppId) < m_GreenDots.size())
    if (host::SceneObject* o = m_GreenDots[static_cast<size_t>(m_SelectedAppId)].get()) o->setActive(true);
}

// The press that led back here may still read as down in the frame of the enable. If the title is
// enabled in frame 120, the back key counts from frame 121 on.
void CTitle::onUpdate() {
  if (m_Choosing || world().time().frameCount == m_EnabledFrame || CBackKeyMessages::AnyActive(m_BackKeyBlockers))
    return;
  if (world().input().keyDown(host::Key::Back)) world().requestQuit();
}

void CTitle::Show() {
  if (!m_Choosing) return;  // enabled just now, or never left: already fading on
  m_Choosing = false;
  if (CLegacyArrayFade* fade = m_TitleFadeComp.get()) fade->Fade("on");
}

void CTitle::Clicked(std::string _arguments) {
  // The size of the distance counts, so both directions are swipes: -12 is a swipe, 9.5 is still a
  // tap. Without a swiper, every touch is taken as a tap.
  if (const CSwiper* swiper = m_SwiperComp.get();
      swiper && std::fabs(swiper->m_DragInfo.m_Distance.x) >= kSwipeDistance)
    return;
  if (m_Choosing) return;
  // Checked before anything changes: a bad id from an icon leaves the title as it is.
  const int32_t id = host::toInt32(host::trim(_arguments));
  // The last test rejects an id whose object is gone; the tool pointer fetched below is used
  // without another null check.
  if (id < 0 || static_cast<size_t>(id) >= m_GamesObjects.size() || !m_GamesObjects[static_cast<size_t>(id)]) {
    widgets::LogProblem(
        *this, "[ No Such Tool ] icon names tool " + _arguments + " of " + std::to_string(m_GamesObjects.size()));
    return;
  }
  m_Choosing = true;
  if (CLegacyArrayFade* fade = m_TitleFadeComp.get()) fade->Fade("off");
  // Off first, so a frame or tool still fading off from the last visit
  // starts again rather than being switched off by its old fade's end.
  if (host::SceneObject* common = m_CommonUI.get()) {
    common->setActive(false);
    common->setActive(true);
  }
  // Only the id changes here. The marker follows at the next enable, when onEnable has read the id
  // back from the preferences.
  m_SelectedAppId = id;
  host::SceneObject* tool = m_GamesObjects[static_cast<size_t>(id)].get();
  tool->setActive(false);
  tool->setActive(true);
  if (!m_SavedSettingsVar.empty()) widgets::StoreText(m_SavedSettingsVar, std::to_string(id));
}

// ---- building the pages from the tools ----------------------------------------

std::vector<std::string> CTitle::BuildToolPages(const std::vector<CToolEntry*>& _tools, CGameManager* _manager) {
  // InTitleOrder also drops null entries, so each pointer in tools can be dereferenced and
  // tools.size() is the true number of icons to place.
  const std::vector<CToolEntry*> tools = CToolEntry::InTitleOrder(_tools);
  // Emptied ahead of the early returns, so after a build that stops, Clicked finds no tool for any
  // id instead of using old entries.
  m_GamesObjects.clear();
  m_GreenDots.clear();
  if (tools.empty()) return {};
  CPageScroller* scroller = m_PageScroller.get();
  std::vector<std::string> problems;
  if (!scroller) problems.push_back("m_PageScroller is none: the tools have no pages");
  if (!m_OneToolTemplate) problems.push_back("m_OneToolTemplate is none: a page of one tool cannot be made");
  if (!m_ToolTemplate) problems.push_back("m_ToolTemplate is none: a page of tools cannot be made");
  if (scroller && (scroller->m_Pages.empty() || !scroller->m_Pages[0] || !scroller->m_PageParent))
    problems.push_back("the page scroller needs its first page and its m_PageParent");
  // Past this point the scroller, its first page and both templates are used unchecked. A problem
  // found later, such as a missing "Tile", is reported but does not stop the build.
  if (!problems.empty()) return problems;

  const auto perPage = static_cast<size_t>(std::max<int32_t>(scroller->m_ToolsPerPage, 1));
  // Rounds up: 9 tools at 4 to a page give (9 + 3) / 4 = 3 pages, 8 tools give 11 / 4 = 2. The
  // minimum of 1 above keeps this from dividing by zero.
  const size_t pageCount = (tools.size() + perPage - 1) / perPage;
  host::SceneObject* firstPage = scroller->m_Pages[0].get();
  // Only the first reference is kept, so the pages added below land at the index that equals their
  // page number.
  scroller->m_Pages.resize(1);
  for (size_t p = 1; p < pageCount; ++p) {
    host::SceneObject& page = world().createObject("Page" + std::to_string(p), scroller->m_PageParent.get());
    // Every further page gets the first page's own position; nothing here sets them apart.
    page.setLocalPosition(firstPage->localPosition());
    scroller->m_Pages.emplace_back(&page);
  }
  // Page dots: the first as authored, the others copies of it, centred as a row.
  if (!scroller->m_Dots.empty() && scroller->m_Dots[0]) {
    host::SceneObject* first = scroller->m_Dots[0].get();
    scroller->m_Dots.resize(1);
    for (size_t p = 1; p < pageCount; ++p) {
      host::SceneObject& dot = world().instantiate(*first, first->parent());
      dot.setName("Dot" + std::to_string(p));
      scroller->m_Dots.emplace_back(&dot);
    }
    // For 3 pages middle is 1, and a spacing of 48 puts the dots at -48, 0 and 48; for 2 pages it
    // is 0.5, giving -24 and 24.
    const float middle = static_cast<float>(pageCount - 1) * 0.5f;
    for (size_t p = 0; p < pageCount; ++p) {
      host::SceneObject* dot = scroller->m_Dots[p].get();
      // The first dot is itself moved in the first pass, which does no harm because only its y and
      // z are taken from here.
      const host::Vec3 at = first->localPosition();
      dot->setLocalPosition({(static_cast<float>(p) - middle) * m_DotSpacing, at.y, at.z});
    }
  }

  CGenericClickList* titleClicks = _manager ? _manager->m_TitleClickList.get() : nullptr;
  CGenericClickList* mainClicks = _manager ? _manager->m_MainClickList.get() : nullptr;
  const auto columns = static_cast<size_t>(std::max<int32_t>(m_ToolColumns, 1));
  for (size_t id = 0; id < tools.size(); ++id) {
    CToolEntry& entry = *tools[id];
    entry.m_ToolId = static_cast<int32_t>(id);
    const size_t pageIndex = id / perPage;
    // The last page may be short. With 9 tools at 4 to a page, id 8 is on page 2 with min(4, 9 -
    // 8) = 1 tool, so it gets the large template.
    const size_t onPage = std::min(perPage, tools.size() - pageIndex * perPage);
    const size_t cell = id % perPage;
    host::SceneObject* page = scroller->m_Pages[pageIndex].get();
    const host::SceneObject& model = onPage == 1 ? *m_OneToolTemplate.get() : *m_ToolTemplate.get();
    host::SceneObject& copy = world().instantiate(model, page);
    copy.setName(entry.object().name());
    copy.setActive(true);
    if (onPage == 1) {
      copy.setLocalPosition({0.0f, 0.0f, 0.0f});
    } else {
      // Cells fill row by row. With the default settings cell 3 is column 1, row 1, at x = -250 +
      // 500 = 250 and y = 350 - 400 = -50.
      const float column = static_cast<float>(cell % columns), row = static_cast<float>(cell / columns);
      copy.setLocalPosition({m_FirstToolPosition.x + m_ToolSpacing.x * column,
                             m_FirstToolPosition.y + m_ToolSpacing.y * row, m_FirstToolPosition.z});
    }
    host::SceneObject* tile = copy.findChild("Tile");
    if (CSprite* icon = tile ? tile->getComponent<CSprite>() : nullptr) {
      icon->m_Misc.m_Filename = entry.m_Icon;
      // Only messages to "Clicked" get the id, so other messages on the icon keep their arguments.
      // Press and release are both covered, because the template may send from either.
      for (MessageList* list : {&icon->m_ButtonData.m_OnClick, &icon->m_ButtonData.m_OnRelease})
        for (MessageData& m : *list)
          if (m.m_Method == "Clicked") m.m_Arguments = std::to_string(id);
      if (titleClicks) titleClicks->Add(tile);
    } else {
      problems.push_back(model.name() + " has no \"Tile\" with a CSprite for the icon");
    }
    if (host::SceneObject* name = copy.findChild("Name"))
      if (CBaseBitmapFont* text = name->getComponent<CBaseBitmapFont>())
        text->m_Settings.m_UnmodifiedText = entry.m_TitleName;
    if (host::SceneObject* description = copy.findChild("Description"))
      if (CBaseBitmapFont* text = description->getComponent<CBaseBitmapFont>())
        text->m_Settings.m_UnmodifiedText = entry.m_TitleDescription;
    // Both lists grow by one entry per tool, even when the marker is not found; skipping one would
    // shift the later ids.
    m_GamesObjects.emplace_back(&entry.object());
    m_GreenDots.emplace_back(copy.findChild("Tile/Marker"));
    if (mainClicks)
      if (CGenericClickList* own = entry.m_ClickList.get(); own && own != mainClicks) mainClicks->Add(&own->object());
  }
  return problems;
}
