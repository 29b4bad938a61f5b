#include "tools/CTitle.h"

#include <cmath>

#include "core/BuildDate.h"
#include "host/input.h"
#include "host/prefs.h"
#include "host/text.h"
#include "host/version.h"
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
      .op("Clicked", &CTitle::Clicked)
      .op("Show", &CTitle::Show);
}

std::string CTitle::VersionText() {
  return std::string("v") + host::version::kText + "." + BuildDate::ToString();
}

void CTitle::onEnable() {
  m_Choosing = false;
  m_EnabledFrame = world().time().frameCount;
  if (CBaseBitmapFont* label = m_VersionLabel.get()) label->SetText(VersionText());
  m_SelectedAppId = ReadStoredAppId();
  ShowMarker();
}

int32_t CTitle::ReadStoredAppId() {
  if (m_SavedSettingsVar.empty()) return 0;
  host::Preferences& prefs = host::Preferences::shared();
  if (!prefs.hasKey(m_SavedSettingsVar)) {
    prefs.setString(m_SavedSettingsVar, "0");
    prefs.save();
    return 0;
  }
  const std::string stored = prefs.getString(m_SavedSettingsVar);
  const std::optional<int32_t> id = host::parseInt32(host::trim(stored));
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
  for (const host::ObjectRef& dot : m_GreenDots)
    if (host::SceneObject* o = dot.get()) o->setActive(false);
  if (m_SelectedAppId >= 0 && static_cast<size_t>(m_SelectedAppId) < m_GreenDots.size())
    if (host::SceneObject* o = m_GreenDots[static_cast<size_t>(m_SelectedAppId)].get()) o->setActive(true);
}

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
  if (const CSwiper* swiper = m_SwiperComp.get(); swiper && std::fabs(swiper->m_DragInfo.m_Distance.x) >= kSwipeDistance)
    return;
  if (m_Choosing) return;
  // Checked before anything changes: a bad id from an icon leaves the title as it is.
  const int32_t id = host::toInt32(host::trim(_arguments));
  if (id < 0 || static_cast<size_t>(id) >= m_GamesObjects.size() || !m_GamesObjects[static_cast<size_t>(id)]) {
    widgets::LogProblem(*this, "[ No Such Tool ] icon names tool " + _arguments + " of " +
                                   std::to_string(m_GamesObjects.size()));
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
  m_SelectedAppId = id;
  host::SceneObject* tool = m_GamesObjects[static_cast<size_t>(id)].get();
  tool->setActive(false);
  tool->setActive(true);
  if (!m_SavedSettingsVar.empty()) widgets::StoreText(m_SavedSettingsVar, std::to_string(id));
}
