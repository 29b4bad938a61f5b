/*
 * Runs a tool from being shown to being hidden: takes its sheets, loads its settings at the first
 * fixed step, and gives the sheets back at the end. m_State steers this: onEnable sets Load,
 * LoadStep turns it into Loaded, and saving is refused in between. The derived tool joins in
 * through hooks called at fixed points, and its settings travel as one text between its controls
 * and the preferences.
 */
#include "tools/CBaseApp.h"

#include <exception>

#include "core/Util.h"
#include "graphics/CAtlasManager.h"
#include "host/log.h"
#include "host/prefs.h"
#include "tools/CGameManager.h"
#include "tools/CToolEntry.h"
#include "widgets/WidgetSupport.h"

void CBaseApp::describe(host::TypeBuilder<CBaseApp>& t) {
  t.field("m_AppName", &CBaseApp::m_AppName)
      .field("m_AppDescription", &CBaseApp::m_AppDescription)
      .field("m_SavedSettingVar", &CBaseApp::m_SavedSettingVar)
      .field("m_CommonUIComp", &CBaseApp::m_CommonUIComp)
      .field("m_AppFadeComp", &CBaseApp::m_AppFadeComp)
      .field("m_OnShowMessages", &CBaseApp::m_OnShowMessages)
      .field("m_OnHideMessages", &CBaseApp::m_OnHideMessages)
      .field("m_LoadAdvertTimer", &CBaseApp::m_LoadAdvertTimer)
      .field("m_State", &CBaseApp::m_State)
      .op("FadeAppOff", &CBaseApp::FadeAppOff)
      .op("CheckAndSaveSavedSettings", &CBaseApp::CheckAndSaveSavedSettings);
}

void CBaseApp::onEnable() {
  TakeSheets(true);
  // Set on every enable, so a tool that is shown again reads its stored settings again.
  m_State = _State::Load;
  OnAppShown();
  UpdateUI();
  Util::ProcessMessages(m_OnShowMessages, static_cast<host::Component*>(nullptr));
}

void CBaseApp::onFixedStep() {
  if (m_State == _State::Load) LoadStep();
  OnAppFixedStep();
}

void CBaseApp::onDisable() {
  // The hook runs first, while the sheets are still held. m_State is left alone, so a loaded tool
  // can still save its settings from this hook.
  OnAppHidden();
  TakeSheets(false);
}

void CBaseApp::TakeSheets(bool _take) {
  // Makes repeated calls harmless and pairs each take with one release. A take that stopped early
  // leaves the flag false, so the later release does nothing.
  if (_take == m_HoldsSheets) return;
  const CToolEntry* entry = object().getComponent<CToolEntry>();
  CAtlasManager* atlases = CAtlasManager::Instance();
  if (!entry || entry->m_Sheets.empty()) return;
  if (!atlases) {
    if (_take) widgets::LogProblem(*this, "[ No Atlas Manager ] the tool's sheets cannot be loaded");
    return;
  }
  // Both directions walk the entry's list as it is now, so the list must not change while the
  // sheets are held, or the releases would not match the takes.
  for (const CAtlasManager::AtlasData& sheet : entry->m_Sheets) {
    if (_take) atlases->AcquireAtlas(sheet);
    else atlases->ReleaseAtlas(sheet.m_Name);
  }
  m_HoldsSheets = _take;
}

void CBaseApp::LoadStep() {
  if (CGameManager* manager = CGameManager::Instance()) {
    manager->m_CurrentApp = this;
  } else {
    // Without a manager the back control cannot reach this tool, but the
    // tool itself still works: load rather than stay in Load for good.
    widgets::LogProblem(*this, "[ No Game Manager ] the tool is not registered as the current tool");
  }
  LoadSavedSettings();
  // Still in Load here, so a control that asks for a save while the hook sets it up writes
  // nothing.
  OnSettingsLoaded();
  m_State = _State::Loaded;
}

void CBaseApp::LoadSavedSettings() {
  if (m_SavedSettingVar.empty()) return;
  host::Preferences& prefs = host::Preferences::shared();
  // Taken before anything is applied: the controls still hold their authored
  // values, which is what a bad stored text falls back to.
  const std::string authored = BuildSettingsText();
  // On a first run the authored text is stored and then read back below, so new and returning
  // users go through the same ApplySettingsText path.
  if (!prefs.hasKey(m_SavedSettingVar)) {
    prefs.setString(m_SavedSettingVar, authored);
    prefs.save();
  }
  const std::string stored = prefs.getString(m_SavedSettingVar);
  try {
    ApplySettingsText(stored);
    return;
  } catch (const std::exception& e) {
    widgets::LogProblem(*this, "[ Bad Stored Settings ] key \"" + m_SavedSettingVar + "\" holds \"" + stored + "\" (" +
                                   e.what() + "); using the authored settings \"" + authored + "\"");
  }
  try {
    ApplySettingsText(authored);
  } catch (const std::exception& e) {
    // The controls have not been touched by a text that failed to read, so
    // they keep their authored values either way; the fault is the content's.
    widgets::LogProblem(*this, "[ Bad Authored Settings ] \"" + authored + "\" (" + e.what() + ")");
  }
  // Reached only after the stored text failed. The authored text replaces it even if applying that
  // text failed too.
  prefs.setString(m_SavedSettingVar, authored);
  prefs.save();
}

void CBaseApp::CheckAndSaveSavedSettings() {
  if (m_State != _State::Loaded || m_SavedSettingVar.empty()) return;
  widgets::StoreText(m_SavedSettingVar, BuildSettingsText());
}

void CBaseApp::UpdateUI() {
  CCommonUI* common = m_CommonUIComp.get();
  if (!common) return;
  if (CBaseBitmapFont* header = common->m_Header.get()) header->SetText(m_AppName);
  if (CBaseBitmapFont* description = common->m_Description.get()) description->SetText(m_AppDescription);
}

void CBaseApp::FadeAppOff() {
  // Without a fade component this does nothing, and the tool stays shown.
  if (CLegacyArrayFade* fade = m_AppFadeComp.get()) fade->Fade("off");
}
