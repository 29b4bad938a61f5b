/*
 * Spaces the title's pages, tells the swiper its range and snap step, and moves the dot. onEnable
 * places the pages provisionally and starts Initialise, which waits for the Game instance, lays
 * the strip out and raises both run-time flags. From then on each fixed step checks for a new
 * screen width, updates the dot and, once a title exists, applies the start page a single time.
 * m_PageOffset.x is the shared page step, so LayOutPages has to run before anything relies on it.
 */
#include "tools/CPageScroller.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "host/math.h"
#include "tools/CTitle.h"

void CPageScroller::describe(host::TypeBuilder<CPageScroller>& t) {
  t.field("m_PageOffset", &CPageScroller::m_PageOffset)
      .field("m_PageParent", &CPageScroller::m_PageParent)
      .field("m_Dot", &CPageScroller::m_Dot)
      .field("m_Swiper", &CPageScroller::m_Swiper)
      .field("m_Pages", &CPageScroller::m_Pages)
      .field("m_Dots", &CPageScroller::m_Dots)
      .field("m_ToolsPerPage", &CPageScroller::m_ToolsPerPage)
      .field("Initialised", &CPageScroller::m_Initialised)
      .field("CanWeSetOffset", &CPageScroller::m_CanWeSetOffset)
      .op("ModifyPageDot", &CPageScroller::ModifyPageDot);
}

void CPageScroller::onEnable() {
  if (!m_Initialised) {
    for (size_t i = 0; i < m_Pages.size(); ++i) {
      host::SceneObject* page = m_Pages[i].get();
      if (!page) continue;
      const host::Vec3 p = page->position();
      page->setPosition({m_PageOffset.x * static_cast<float>(i), p.y + m_PageOffset.y, p.z});
    }
    startRoutine(Initialise());
  }
  if (CSwiper* swiper = m_Swiper.get()) swiper->Reset();
}

host::Routine CPageScroller::Initialise() {
  while (!Game::Instance()) co_await host::nextFrame();
  // Kept before LayOutPages overwrites m_PageOffset.x; later layouts start from this value, so the
  // step does not grow with each one.
  m_AuthoredOffset = m_PageOffset.x;
  LayOutPages();
  // Set after the first layout, which therefore finds no current page to return to and leaves the
  // swiper's offset alone.
  m_Initialised = true;
  m_CanWeSetOffset = true;
}

void CPageScroller::LayOutPages() {
  const Game* game = Game::Instance();
  if (!game) return;
  const CUIData& ui = game->m_UIData;
  const float width = std::max(static_cast<float>(ui.m_DesignedScreenWidth), ui.m_CalcPixelWidth);
  const float previous = m_PageOffset.x;
  const host::SceneObject* parent = m_PageParent.get();
  // The page the strip is on, by the step it was laid out with.
  const int32_t page = m_Initialised && parent && previous > 0.0f
                           ? static_cast<int32_t>(std::lround(-parent->position().x / previous))
                           : -1;
  // The raw width is remembered, not the larger one used for the step. onFixedStep compares it
  // with the raw width, and on a screen narrower than the design the two would otherwise differ at
  // every step.
  m_LaidOutWidth = ui.m_CalcPixelWidth;
  // An authored offset of 780 and a width of 1000 give a step of 1280. A strip at x = -2560 is
  // then on page 2, and after a change of width it is moved to twice the new step.
  m_PageOffset.x = m_AuthoredOffset + width * 0.5f;
  for (size_t i = 0; i < m_Pages.size(); ++i) {
    host::SceneObject* p = m_Pages[i].get();
    if (!p) continue;
    const host::Vec3 at = p->localPosition();
    p->setLocalPosition({m_PageOffset.x * static_cast<float>(i), at.y, at.z});
  }
  if (CSwiper* swiper = m_Swiper.get()) {
    // The size is raised to 1 before the subtraction, since an empty list would wrap round to a
    // huge unsigned number.
    const float last = static_cast<float>(std::max<size_t>(m_Pages.size(), 1) - 1);
    swiper->m_MinPosition = host::Vec3(-m_PageOffset.x * last, 0.0f, 0.0f);
    swiper->m_Snap.m_Value = -m_PageOffset.x;
    if (page >= 0 && m_PageOffset.x != previous)
      swiper->SetOffsetPosition(host::Vec3(-m_PageOffset.x * static_cast<float>(page), 0.0f, 0.0f));
  }
}

void CPageScroller::onFixedStep() {
  if (m_Initialised)
    if (const Game* game = Game::Instance();
        game && game->m_UIData.m_CalcPixelWidth > 0.0f && game->m_UIData.m_CalcPixelWidth != m_LaidOutWidth)
      LayOutPages();
  ModifyPageDot();
  if (m_CanWeSetOffset)
    if (const CTitle* title = CTitle::Instance()) ApplyStartPage(title->m_SelectedAppId);
}

void CPageScroller::ModifyPageDot() {
  if (m_Dots.empty()) return;
  const host::SceneObject* parent = m_PageParent.get();
  host::SceneObject* dot = m_Dot.get();
  if (!parent || !dot) return;
  const host::Vec3 origin = parent->position();
  size_t nearest = 0;
  float best = kNearestBound;
  for (int32_t i = 0; i < kMaxPages; ++i) {
    const host::Vec3 p{origin.x + m_PageOffset.x * static_cast<float>(i), origin.y, origin.z};
    const float distance = glm::length(p);
    // On a tie the lower page wins. With the strip at x = -1280 and a step of 1280, page 1 is at
    // distance 0 and the second dot is taken.
    if (distance < best) {
      best = distance;
      nearest = static_cast<size_t>(i);
    }
  }
  // More pages than dots: the pages beyond share the last dot.
  nearest = std::min(nearest, m_Dots.size() - 1);
  const host::SceneObject* target = m_Dots[nearest].get();
  if (!target) return;
  const host::Vec3 d = dot->position();
  dot->setPosition({target->position().x, d.y, d.z});
}

int32_t CPageScroller::PageOfTool(int32_t _selectedAppId) const {
  // Both limits guard the arithmetic: at least 1 avoids a division by zero, and a last page of at
  // least 0 keeps the clamp's range valid. With 12 tools per page, id 13 is on page 1; a negative
  // id opens page 0.
  const int32_t perPage = std::max<int32_t>(m_ToolsPerPage, 1);
  const int32_t lastPage = std::max<int32_t>(static_cast<int32_t>(m_Pages.size()) - 1, 0);
  return std::clamp(std::max<int32_t>(_selectedAppId, 0) / perPage, 0, lastPage);
}

void CPageScroller::ApplyStartPage(int32_t _selectedAppId) {
  if (!m_CanWeSetOffset) return;
  if (CSwiper* swiper = m_Swiper.get())
    swiper->SetOffsetPosition(host::Vec3(-m_PageOffset.x * static_cast<float>(PageOfTool(_selectedAppId)), 0.0f, 0.0f));
  // Cleared even without a swiper, so the jump is not tried again at every step.
  m_CanWeSetOffset = false;
}
