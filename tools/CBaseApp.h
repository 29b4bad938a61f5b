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
// The shell runs this contract itself: onEnable, onFixedStep and onDisable
// are final here, and a tool adds its own steps through the protected hooks
// (OnAppShown, OnSettingsLoaded, OnAppFixedStep, OnAppHidden and the
// settings text builders), so no tool can leave the base out. Tools with
// states of their own beyond Load and Loaded keep them in a field of their
// own and leave m_State to the shell.
//
// Sheets. The atlases the tool's entry (CToolEntry, on the same object)
// names are taken from the atlas manager when the tool is shown, before any
// of its graphics start, and given back when it is hidden (its object
// deactivated); the manager decodes them on first use and frees them a
// frame after the last user gave them back.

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

  // ---- lifecycle (the contract; final) ----
  void onEnable() final;
  void onFixedStep() final;
  void onDisable() final;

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
  // Tool steps of every fixed step, after the shell's own (so the first one
  // comes once the tool is Loaded).
  virtual void OnAppFixedStep() {}
  // Tool steps of hiding: the tool's object was deactivated (or the
  // component disabled); its sheets are given back after this.
  virtual void OnAppHidden() {}

 private:
  // Load -> registered, settings read, Loaded.
  void LoadStep();
  // The atlases of the tool's entry: taken on enable, given back on disable.
  void TakeSheets(bool _take);
  bool m_HoldsSheets = false;
};

template <>
struct host::EnumNames<CBaseApp::_State> {
  using E = CBaseApp::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{
      {{"Idle", E::Idle}, {"Load", E::Load}, {"Loaded", E::Loaded}}};
};
