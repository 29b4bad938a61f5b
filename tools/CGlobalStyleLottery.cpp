/*
 * Runs the lottery tool around its ball machine: it rules on whether a draw may happen, files each
 * earlier number in a pooled strip, and keeps the range, machine and caller choices as one stored
 * text. m_PreviousBallId ties the drawing side together, since speech, the strip and the caller's
 * line all work from it. m_LastRange is the fallback whenever the edit boxes give no usable range.
 * On loading, ApplySettingsText has to run before OnSettingsLoaded, which passes the machine type
 * on and writes back a text that needed repair.
 */
#include "tools/CGlobalStyleLottery.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "audio/CNumberValue.h"
#include "core/CPoolManager.h"
#include "core/Game.h"
#include "core/Util.h"
#include "host/text.h"
#include "tools/CDrawnBallPrefab.h"
#include "tools/CGameManager.h"
#include "widgets/WidgetSupport.h"

void CGlobalStyleLottery::describe(host::TypeBuilder<CGlobalStyleLottery>& t) {
  using L = CGlobalStyleLottery;
  // m_State, FadeAppOff and CheckAndSaveSavedSettings come from CBaseApp.
  t.field("m_PreviousBallId", &L::m_PreviousBallId)
      .field("m_BallManager", &L::m_BallManager)
      .field("m_DrawnBallsComp", &L::m_DrawnBallsComp)
      .field("m_MinimumEditBox", &L::m_MinimumEditBox)
      .field("m_MaximumEditBox", &L::m_MaximumEditBox)
      .field("m_SwipeComp", &L::m_SwipeComp)
      .field("m_DrawBallOnButton", &L::m_DrawBallOnButton)
      .field("m_DrawBallOffButton", &L::m_DrawBallOffButton)
      .field("m_ResetButtonOn", &L::m_ResetButtonOn)
      .field("m_ResetButtonOff", &L::m_ResetButtonOff)
      .field("m_MachineToggle", &L::m_MachineToggle)
      .field("m_CallerToggle", &L::m_CallerToggle)
      .field("m_CallerSwitch", &L::m_CallerSwitch)
      .field("m_CallerLabel", &L::m_CallerLabel)
      .field("m_BingoLingo", &L::m_BingoLingo)
      .field("m_MachineType", &L::m_MachineType)
      .field("m_CallerOn", &L::m_CallerOn)
      .op("IsButtonAllowed", &L::IsButtonAllowed)
      .op("SpeakBallNumber", &L::SpeakBallNumber)
      .op("ResetUIAfterReset", &L::ResetUIAfterReset)
      .op("ResetStrip", &L::ResetStrip)
      .op("SetMachine", &L::SetMachine)
      .op("SetCaller", &L::SetCaller);
}

// A missing control is logged under its field name and the caller carries on, so one unset
// reference does not stop the other controls from switching.
void CGlobalStyleLottery::SetActive(const host::ObjectRef& _object, bool _active, const char* _field) {
  if (host::SceneObject* o = _object.get()) o->setActive(_active);
  else widgets::LogProblem(*this, std::string("[ Missing Control ] ") + _field + " is none");
}

// ---- the range ------------------------------------------------------------------

host::Vec2 CGlobalStyleLottery::GetMinMaxBallValues() {
  const CEditBox* minBox = m_MinimumEditBox.get();
  const CEditBox* maxBox = m_MaximumEditBox.get();
  // A box being edited shows a blank text until the keyboard is done: the
  // range stays the last one that read.
  if ((minBox && minBox->m_IsFocus) || (maxBox && maxBox->m_IsFocus)) return m_LastRange;
  const std::optional<int32_t> min = minBox ? host::parseInt32(minBox->Text()) : std::nullopt;
  const std::optional<int32_t> max = maxBox ? host::parseInt32(maxBox->Text()) : std::nullopt;
  // One unreadable box rejects the pair. Mixing a fresh minimum with an old maximum would give a
  // range the user never entered.
  if (!min || !max) {
    // Read every step by the machine: said once per text, not once per step.
    const std::string texts =
        (minBox ? minBox->Text() : std::string("(no box)")) + "," + (maxBox ? maxBox->Text() : std::string("(no box)"));
    // Only a text pair that differs from the last reported one is logged: \"x,90\" read a hundred
    // times gives one line, and \"y,90\" after it gives another.
    if (texts != m_ReportedRange) {
      m_ReportedRange = texts;
      widgets::LogProblem(*this, "[ Bad Range ] the range boxes hold \"" + texts + "\"; keeping " +
                                     host::formatShortest(m_LastRange.x) + "-" + host::formatShortest(m_LastRange.y));
    }
    return m_LastRange;
  }
  // Clamping comes before ordering, and each end is clamped by itself. Boxes holding 120 and 5
  // become 99 and 5, then swap to the range 5-99.
  int32_t low = std::clamp(*min, kLowest, kHighest);
  int32_t high = std::clamp(*max, kLowest, kHighest);
  if (low > high) std::swap(low, high);
  m_LastRange = {static_cast<float>(low), static_cast<float>(high)};
  return m_LastRange;
}

// ---- drawing ----------------------------------------------------------------------

void CGlobalStyleLottery::IsButtonAllowed() {
  Game* game = Game::Instance();
  if (!game) return;
  // The wired references win; the singletons stand in only when a reference is not set.
  const CBallManager* machine = m_BallManager ? m_BallManager.get() : CBallManager::Instance();
  const CDrawnBalls* drawn = m_DrawnBallsComp ? m_DrawnBallsComp.get() : CDrawnBalls::Instance();
  // A machine still filling has no game yet: the draw waits, and the reset
  // control stays as it is.
  if (!machine || !drawn || machine->m_State != CBallManager::_State::Playing) {
    // The refusal has to be reported as well as the pass, because the answer reaches the game only
    // through PassedRules, not through a return value.
    game->PassedRules(false);
    return;
  }
  if (drawn->AnyUsableBallsLeft()) {
    game->PassedRules(true);
    return;
  }
  game->PassedRules(false);
  // Only a game in play with no usable ball left gets this far, so the reset control lights up for
  // a finished game and not for a machine that is still filling.
  SetActive(m_ResetButtonOn, true, "m_ResetButtonOn");
  SetActive(m_ResetButtonOff, false, "m_ResetButtonOff");
}

void CGlobalStyleLottery::SpeakBallNumber() {
  // The test is for below zero because 0 is a real ball; -1 means nothing has been drawn yet.
  if (m_PreviousBallId < 0) return;
  if (CNumberValue* speech = CNumberValue::Instance()) speech->SpeakNumber(m_PreviousBallId);
}

// Files the ball before this one, not the one just drawn. After a reset, drawing 7 adds nothing to
// the strip; drawing 42 next files 7 and makes 42 the latest number.
void CGlobalStyleLottery::UpdateDrawnBallUI(int32_t _ballId) {
  if (m_PreviousBallId >= 0) {
    CPoolManager* pool = CPoolManager::Instance();
    // Each step down to the entry may yield null, and any null skips the filing while the new
    // number is still recorded below.
    CPoolItem* item = pool ? pool->GetNextAvaibleItemFromGroup("drawnBall") : nullptr;
    host::SceneObject* entry = item ? item->m_Object.get() : nullptr;
    if (entry) {
      if (CDrawnBallPrefab* look = entry->getComponent<CDrawnBallPrefab>()) {
        const CGameManager* gm = CGameManager::Instance();
        look->SetValue(gm ? gm->GetColourFromNumber(m_PreviousBallId) : host::Color{}, m_PreviousBallId);
      }
      entry->setActive(true);
      const float x = entry->localPosition().x;
      // From x = 2000 on, the strip scrolls so that the newest entry stays in view. An entry at x
      // = 2300 gives a minimum of -1000 - 300 = -1300 and an offset of -(2300 - 1000) = -1300, so
      // the strip rests exactly on its new limit. At x = 2000 both are -1000, the start position,
      // so scrolling begins without a jump.
      if (x >= kScrollThreshold) {
        if (CSwiper* swiper = m_SwipeComp.get()) {
          swiper->m_MinPosition = {-kScrollView - (x - kScrollThreshold), 0.0f, 0.0f};
          swiper->SetOffsetPosition(host::Vec3{-(x - kScrollView), 0.0f, 0.0f});
        } else {
          widgets::LogProblem(*this, "[ Missing Swiper ] m_SwipeComp is none; the strip is not scrolled");
        }
      }
    }
    // No free entry (or no pool): the strip shows what it has; the draw goes on.
  }
  // Must follow the filing above, which still needs the old number; set earlier, the new ball
  // would go into the strip while it is also the latest.
  m_PreviousBallId = _ballId;
  ShowCallerLine(_ballId);
}

void CGlobalStyleLottery::ResetStrip() {
  if (CPoolManager* pool = CPoolManager::Instance()) pool->HideAll("drawnBall");
  if (CSwiper* swiper = m_SwipeComp.get()) {
    const host::Vec3 start{kStripStart, 0.0f, 0.0f};
    // Equal limits leave the strip no room to travel. UpdateDrawnBallUI lowers the minimum once
    // the entries reach the scroll threshold.
    swiper->m_MinPosition = start;
    swiper->m_MaxPosition = start;
    swiper->SetOffsetPosition(start);
  }
}

// Puts the controls back to the start of a game. The strip is not touched here; ResetStrip does
// that separately.
void CGlobalStyleLottery::ResetUIAfterReset() {
  SetActive(m_ResetButtonOn, false, "m_ResetButtonOn");
  SetActive(m_ResetButtonOff, true, "m_ResetButtonOff");
  SetActive(m_DrawBallOnButton, true, "m_DrawBallOnButton");
  SetActive(m_DrawBallOffButton, false, "m_DrawBallOffButton");
  if (CBallManager* machine = m_BallManager.get()) machine->ShowAllowedBalls();
  // Forgetting the last number keeps the next game's first draw from filing a ball of the finished
  // game. Passing -1 on then hides the caller's line, as it lies outside the numbers that have
  // one.
  m_PreviousBallId = -1;
  ShowCallerLine(-1);
}

// ---- the caller ---------------------------------------------------------------

bool CGlobalStyleLottery::EnglishNow() {
  const CLocalization* localization = CLocalization::Instance();
  // Without a localisation object the app counts as English, so the caller stays available.
  return !localization || localization->GetCurrentLanguage() == kCallerLanguage;
}

bool CGlobalStyleLottery::CallerShown() const { return m_CallerOn && EnglishNow(); }

void CGlobalStyleLottery::UpdateCallerUI() {
  // Only the switch's visibility follows the language. m_CallerOn is left alone, so the user's
  // choice is back in force when the language returns to English.
  if (host::SceneObject* callerSwitch = m_CallerSwitch.get()) callerSwitch->setActive(EnglishNow());
  ShowCallerLine(m_PreviousBallId);
}

void CGlobalStyleLottery::ShowCallerLine(int32_t _ballId) {
  CBaseBitmapFont* label = m_CallerLabel.get();
  if (!label) return;
  const CBingoLingo* lingo = m_BingoLingo.get();
  // Lines are looked up for 1 to 90 only, although the range may draw 0 and 91-99; for those the
  // label is hidden instead of keeping the previous ball's line.
  const bool show = CallerShown() && lingo && _ballId >= 1 && _ballId <= 90;
  label->object().setActive(show);
  if (show) label->SetText(lingo->GetMessageFromValue(_ballId));
}

void CGlobalStyleLottery::SetCaller(std::string _arguments) {
  // Any text other than \"1\", the empty one included, switches the caller off.
  m_CallerOn = host::trim(_arguments) == "1";
  UpdateCallerUI();
  CheckAndSaveSavedSettings();
}

void CGlobalStyleLottery::SetMachine(std::string _arguments) {
  const std::string_view text = host::trim(_arguments);
  // The member is set before the save, because BuildSettingsText takes the machine from it and not
  // from the ball manager.
  m_MachineType = text == "1" || text == "Bounce" ? CBallManager::_Type::Bounce : CBallManager::_Type::Globe;
  if (CBallManager* machine = m_BallManager.get())
    machine->SetType(m_MachineType == CBallManager::_Type::Bounce ? "Bounce" : "Globe");
  CheckAndSaveSavedSettings();
}

// ---- showing and hiding -------------------------------------------------------

void CGlobalStyleLottery::OnAppShown() {
  // Showing the tool starts from a clean state: no previous number, and the reset control unlit.
  m_PreviousBallId = -1;
  SetActive(m_ResetButtonOn, false, "m_ResetButtonOn");
  SetActive(m_ResetButtonOff, true, "m_ResetButtonOff");
  if (CLocalization* localization = CLocalization::Instance()) {
    bool listed = false;
    // The tool may be shown many times but must be listed once; a second entry would have the
    // localisation object hold the same listener twice.
    for (const host::ComponentRef& ref : localization->m_LocalizedObjectComps)
      if (ref.get() == this) listed = true;
    if (!listed) localization->m_LocalizedObjectComps.push_back(host::ComponentRef(this));
  }
  UpdateCallerUI();
}

void CGlobalStyleLottery::OnSettingsLoaded() {
  // Writes back only when ApplySettingsText met something missing, clamped, surplus or unreadable,
  // and only when there is a variable to store under. The flag is then cleared so that one repair
  // leads to one write.
  if (m_RewriteSettings && !m_SavedSettingVar.empty()) widgets::StoreText(m_SavedSettingVar, BuildSettingsText());
  m_RewriteSettings = false;
  // ApplySettingsText changes only m_MachineType; the machine itself learns its type here.
  if (CBallManager* machine = m_BallManager.get())
    machine->SetType(m_MachineType == CBallManager::_Type::Bounce ? "Bounce" : "Globe");
  UpdateCallerUI();
}

void CGlobalStyleLottery::FadeAppOff() {
  CBaseApp::FadeAppOff();
  Util::ProcessMessages(m_OnHideMessages, static_cast<host::Component*>(nullptr));
  if (CPoolManager* pool = CPoolManager::Instance()) pool->HideAll("drawnBall");
  // The strip entries and the record of drawn numbers are dropped together, so neither outlasts
  // the other when the tool is hidden.
  if (CDrawnBalls* drawn = m_DrawnBallsComp.get()) drawn->ClearInGameDrawnBallsArray();
  if (CSwiper* swiper = m_SwipeComp.get()) {
    swiper->m_MinPosition = {kStripStart, 0.0f, 0.0f};
    swiper->m_MaxPosition = {kStripStart, 0.0f, 0.0f};
  }
}

// ---- the stored settings --------------------------------------------------------

void CGlobalStyleLottery::CheckAndSaveSavedSettings() {
  CBaseApp::CheckAndSaveSavedSettings();
  // A save can follow a change of range, so the machine is asked again which balls to show.
  if (CBallManager* machine = m_BallManager.get()) machine->ShowAllowedBalls();
}

// Gives \"min,max,machine,caller\", for example \"1,90,0,0\". Each box falls back by itself, and
// the ends are not put in order: boxes with 50 and 10 are stored as \"50,10\", and
// GetMinMaxBallValues orders them when they are read.
std::string CGlobalStyleLottery::BuildSettingsText() const {
  // Read without logging: the range as the machine uses it.
  const auto read = [](const host::Ref<CEditBox>& _box, int32_t _fallback) {
    const CEditBox* box = _box.get();
    const std::optional<int32_t> value = box ? host::parseInt32(box->Text()) : std::nullopt;
    return value ? std::clamp(*value, kLowest, kHighest) : _fallback;
  };
  const int32_t min = read(m_MinimumEditBox, static_cast<int32_t>(m_LastRange.x));
  const int32_t max = read(m_MaximumEditBox, static_cast<int32_t>(m_LastRange.y));
  return std::to_string(min) + "," + std::to_string(max) + "," +
         (m_MachineType == CBallManager::_Type::Bounce ? "1" : "0") + "," + (m_CallerOn ? "1" : "0");
}

void CGlobalStyleLottery::ApplySettingsText(const std::string& _settings) {
  const std::vector<std::string> fields = host::split(_settings, ',');
  // Taken before anything below is changed, so it holds the values the tool had on entry. It has
  // four fields in every case, which makes fallback[0] to fallback[3] valid indexes.
  const std::string authored = BuildSettingsText();
  const std::vector<std::string> fallback = host::split(authored, ',');
  const auto bad = [&](size_t _field, const char* _what) {
    widgets::LogProblem(*this, "[ Bad Stored Setting ] \"" + m_SavedSettingVar + "\" field " + std::to_string(_field) +
                                   " (" + _what + ") in \"" + _settings + "\" does not read; using \"" +
                                   fallback[_field] + "\"");
    m_RewriteSettings = true;
  };
  // The range: a whole number each, clamped to 0-99.
  int32_t range[2] = {static_cast<int32_t>(host::toInt32(fallback[0])),
                      static_cast<int32_t>(host::toInt32(fallback[1]))};
  // The two ends are judged separately. A stored \"5,250\" gives 5 and 99, and the clamped end
  // marks the text for rewriting without a log line.
  for (size_t i = 0; i < 2; ++i) {
    const std::optional<int32_t> value = i < fields.size() ? host::parseInt32(fields[i]) : std::nullopt;
    if (!value) {
      bad(i, i == 0 ? "minimum" : "maximum");
      continue;
    }
    range[i] = std::clamp(*value, kLowest, kHighest);
    if (range[i] != *value) m_RewriteSettings = true;
  }
  // The switches: "0" or "1"; a text from before they existed keeps the authored ones.
  bool flags[2] = {fallback[2] == "1", fallback[3] == "1"};
  for (size_t i = 2; i < 4; ++i) {
    // An absent switch is expected in an older text, so it is added on the rewrite but not logged
    // as bad.
    if (i >= fields.size()) {
      m_RewriteSettings = true;
      continue;
    }
    const std::string_view field = host::trim(fields[i]);
    if (field != "0" && field != "1") {
      bad(i, i == 2 ? "machine" : "caller");
      continue;
    }
    // Fields 2 and 3 land in flags 0 and 1. For \"5,90,1,x\" the machine becomes the box, while
    // the caller is logged and keeps its fallback.
    flags[i - 2] = field == "1";
  }
  // Surplus fields are ignored, and the rewrite drops them.
  if (fields.size() > 4) m_RewriteSettings = true;

  if (CEditBox* box = m_MinimumEditBox.get()) box->SetText(std::to_string(range[0]));
  if (CEditBox* box = m_MaximumEditBox.get()) box->SetText(std::to_string(range[1]));
  m_MachineType = flags[0] ? CBallManager::_Type::Bounce : CBallManager::_Type::Globe;
  m_CallerOn = flags[1];
  // The switches show the stored state; their lists then agree with it.
  const auto setToggle = [](const host::Ref<CToggle>& _toggle, bool _on) {
    CToggle* toggle = _toggle.get();
    if (!toggle) return;
    toggle->m_State = _on ? CToggle::_State::On : CToggle::_State::Off;
    toggle->Set({});
  };
  setToggle(m_MachineToggle, flags[0]);
  setToggle(m_CallerToggle, flags[1]);
  // The result is not needed: the call brings m_LastRange in line with the texts just put into the
  // boxes.
  GetMinMaxBallValues();
}
