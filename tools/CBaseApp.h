#pragma once
// The base of every tool: what the tool shell expects of a tool, so each
// tool only says how its settings read and write.
//
// Life cycle. A tool is shown by activating its object: it enters Load,
// calls OnAppShown(), shows its name in the common frame (UpdateUI) and
// sends m_OnShowMessages. At its first fixed step in
// Load it becomes CGameManager's current tool, loads its settings and enters
// Loaded. Its settings are one comma-separated text under m_SavedSettingVar,
// built by BuildSettingsText() from its controls and given back to them by
// ApplySettingsText(); CheckAndSaveSavedSettings writes them only while
// Loaded, so the controls setting themselves up while the tool loads never
// overwrite what was stored. FadeAppOff() hides the tool.
//
// A stored text that the tool cannot read (an edited or damaged store, or a
// store from a build whose settings had another shape) is logged and
// replaced by the controls' authored values, which are written back: the
// tool always reaches Loaded, and the store never keeps a text that fails
// on every start.
//
// A derived tool that overrides onEnable or onFixedStep calls CBaseApp's
// first; tools with states of their own beyond Load and Loaded keep them in
// a field of their own and leave m_State to the shell.

#include <cstdint>
#include <string>

#include "animation/CLegacyArrayFade.h"
#include "core/ComponentMessenger.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CCommonUI.h"

class CBaseApp : public host::Component {
  HOST_COMPONENT(CBaseApp, host::Component)

 public:
  static void describe(host::TypeBuilder<CBaseApp>& t);

  enum class _State : int32_t { Idle = 0, Load = 1, Loaded = 2 };

  // ---- settings (run-time state marked) ----
  std::string m_AppName;
  std::string m_AppDescription;
  std::string m_SavedSettingVar;  // preference key of the tool's settings; empty: the tool keeps none
  host::Ref<CCommonUI> m_CommonUIComp;
  host::Ref<CLegacyArrayFade> m_AppFadeComp;
  MessageList m_OnShowMessages;
  MessageList m_OnHideMessages;
  float m_LoadAdvertTimer = 0.0f;
  _State m_State = _State::Idle;  // run-time

  // ---- operations ----
  virtual void FadeAppOff();
  // The common header shows the tool's name and description.
  void UpdateUI();
  // Stores the controls' settings, in Loaded only.
  virtual void CheckAndSaveSavedSettings();
  // Reads the stored settings into the controls, storing the controls'
  // values first when the key is absent; a text that does not read is
  // replaced (see above).
  void LoadSavedSettings();

  bool IsLoaded() const { return m_State == _State::Loaded; }

  // ---- lifecycle ----
  void onEnable() override;
  void onFixedStep() override;

 protected:
  // The settings text of the controls as they are now. A tool without
  // settings keeps the empty text.
  virtual std::string BuildSettingsText() const { return {}; }
  // Gives a settings text to the controls. Throws (host::ParseError,
  // std::out_of_range) when the text does not read; it should read every
  // field before setting any control, so a bad text leaves them as they were.
  virtual void ApplySettingsText(const std::string& _settings) { (void)_settings; }
  // Tool steps of showing: after entering Load, before the show list is sent.
  virtual void OnAppShown() {}
  // Tool steps of loading: after the settings are read, before Loaded.
  virtual void OnSettingsLoaded() {}
};

template <>
struct host::EnumNames<CBaseApp::_State> {
  using E = CBaseApp::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{
      {{"Idle", E::Idle}, {"Load", E::Load}, {"Loaded", E::Loaded}}};
};
