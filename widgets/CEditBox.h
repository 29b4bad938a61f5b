#pragma once
// CEditBox: text entry for the tools. The box shows its value in a bitmap
// font label and hands the typing to the platform's on-screen keyboard; when
// the user is done it takes the text, checks a number against its range,
// optionally remembers the value in the preference store, and passes the
// text as the argument of its finish list.
//
// States: idle -> (Edit) editing: m_IsFocus set, keyboard open ->
//   done:             the text is taken, checked and sent (SendMessages);
//   cancelled / lost: the box leaves editing with the value and the label as
//                     they were before Edit, and sends nothing.
//
// Rejected texts: a NumbersOnly box takes only a whole 32-bit decimal within
// m_MinMaxValues (surrounding spaces and one sign allowed, nothing else). Any
// box refuses "," and "|" unless m_AllowSeparators is set, because its text
// travels on as one value: into comma-separated tool settings and command
// arguments, where a separator would add fields. A rejected text restores
// the value from before editing, and the finish list still goes out, with
// that value. The refusal list goes out first, so the box can say so in
// its look.
//
// The label shows values exactly as typed or stored: never looked up as a
// localisation key.

#include <cstdint>
#include <string>

#include "core/ComponentMessenger.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "widgets/CBaseUIComponent.h"
#include "widgets/KeyboardHandle.h"

class CEditBox : public CBaseUIComponent {
  HOST_COMPONENT(CEditBox, CBaseUIComponent)

 public:
  static void describe(host::TypeBuilder<CEditBox>& t);

  // Values are stored in scenes: never renumber. Only NumbersOnly changes
  // behaviour; no type filters characters while typing.
  enum class _Type : int32_t { Default = 0, LettersAndNumbers = 1, LettersOnly = 2, NumbersOnly = 3 };

  struct CTextSettings {
    _Type m_Type = _Type::Default;
    std::string m_Text;
    host::Vec2 m_MinMaxValues{-1.0f, -1.0f};  // minimum, maximum (NumbersOnly)
  };

  // ---- settings and state ----
  bool m_ClearEdit = true;             // the label shows a space while editing
  bool m_ClearOnFinish = false;        // ... and after editing
  bool m_UnfocusOnReturn = true;       // not read
  std::string m_OnErrorDefaultValue;   // not read
  std::string m_SavedSettingVar;       // preference key of the value; empty: not stored
  int32_t m_MaxCharacters = 19;        // not read: the length is not limited
  float m_BackSpaceClickTimer = 0.1f;  // not read
  float m_DefaultClickTimer = 0.025f;  // not read
  host::Ref<CBaseBitmapFont> m_Label;
  CTextSettings m_TextSettings;
  MessageList m_OnEditMessages;
  MessageList m_OnFinishMessages;  // each message's argument becomes the final text
  // Sent when a finished text is refused, before the finish list: how the
  // box shows that it kept its last good value (a hint, a shake).
  MessageList m_OnRejectMessages;
  std::string m_OriginalText;  // the label's text when editing began
  float m_KeyClick = 0.0f;     // not read
  bool m_Initialised = false;
  widgets::KeyboardHandle m_Keyboard;
  // Accept "," and "|" in typed text: only for a box whose text is kept on
  // its own (a list entry in its own XML attribute), never one whose text
  // becomes a field of a setting or a command.
  bool m_AllowSeparators = false;

  const std::string& Text() const { return m_TextSettings.m_Text; }
  // The value the box stands for: while an edit is in progress (the text is
  // blank then) the value from before it, else the text. What a tool reads
  // when it draws or stores, so a draw during typing uses the last good value.
  const std::string& Value() const { return m_EditStarted ? m_ValueBeforeEdit : m_TextSettings.m_Text; }

  // ---- operations ----
  void Edit();
  // Sets the value, shows it and stores it; sends nothing.
  void SetText(std::string _text);
  // The label shows a single space; the value is unchanged.
  void ClearEditBox();
  // Finishes editing: checks, stores and sends the text.
  void SendMessages();

  // ---- lifecycle ----
  void onStart() override;
  void onUpdate() override;
  void onFixedStep() override;

 private:
  bool IsRejected(std::string& _why) const;
  void ShowInLabel(const std::string& _text);
  void RestoreLabel();

  // The value before the current edit, or the last accepted one: what a
  // cancel or a rejection goes back to.
  std::string m_ValueBeforeEdit;
  // What the label displayed when editing began (m_OriginalText is what it
  // was set to, perhaps a localisation key).
  std::string m_OriginalShown;
  bool m_EditStarted = false;  // the originals belong to an edit in progress
};

template <>
struct host::EnumNames<CEditBox::_Type> {
  using E = CEditBox::_Type;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{{{"Default", E::Default},
                                                                          {"LettersAndNumbers", E::LettersAndNumbers},
                                                                          {"LettersOnly", E::LettersOnly},
                                                                          {"NumbersOnly", E::NumbersOnly}}};
};
