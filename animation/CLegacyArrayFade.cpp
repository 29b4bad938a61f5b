/*
 * Fades a list of graphics over time, and blanks single objects on request. The fade commands
 * mainly set state, timer and delay through StartFade; onFixedStep then counts down the delay,
 * advances the timer, handles completion, samples the curve that m_State selects and passes the
 * alpha to the live graphics. SetInitialAlpha and CObjectFadeManager bypass the curves and
 * regenerate each graphic at once through BlankGraphic. Message lists can call back into the
 * component, so state and list may differ after a send.
 */
#include "animation/CLegacyArrayFade.h"

#include <algorithm>
#include <exception>

#include "animation/AnimationSupport.h"
#include "core/Util.h"
#include "host/text.h"

namespace {

using Fade = CLegacyArrayFade;

// Every object under _root, depth first in child order: each child, then its
// own descendants. Unlike Util::GetAllChildren every object qualifies, so a
// graphic under a plain grouping object is still found.
void CollectDescendants(host::SceneObject& _root, std::vector<host::SceneObject*>& _out) {
  for (size_t i = 0; i < _root.childCount(); ++i) {
    host::SceneObject* child = _root.child(i);
    if (!child) continue;
    _out.push_back(child);
    CollectDescendants(*child, _out);
  }
}

// Sets a graphic's alpha the way the fade manager and SetInitialAlpha do:
// through its own maximum alpha, then regenerated and updated.
void BlankGraphic(CBaseGraphic& _graphic, float _alpha) {
  _graphic.ModifyColourAndAlpha(_alpha, _graphic.m_ColourAndMaterial.m_MaxAlpha);
  _graphic.Generate();
  _graphic.ForceUpdate();
}

}  // namespace

// ClearAndScan is overloaded, so its entry needs the cast to choose the text form, the one a named
// message can call.
void CLegacyArrayFade::describe(host::TypeBuilder<CLegacyArrayFade>& t) {
  t.field("m_DefaultArgs", &Fade::m_DefaultArgs)
      .field("m_State", &Fade::m_State)
      .field("m_FadeOnAnim", &Fade::m_FadeOnAnim)
      .field("m_FadeOffAnim", &Fade::m_FadeOffAnim)
      .field("m_FadeTypeOnEnable", &Fade::m_FadeTypeOnEnable)
      .field("m_Loop", &Fade::m_Loop)
      .field("m_RunOnCreate", &Fade::m_RunOnCreate)
      .field("m_FromCurrentAlpha", &Fade::m_FromCurrentAlpha)
      .field("m_AlphaOffOnDisable", &Fade::m_AlphaOffOnDisable)
      .field("m_MaxTime", &Fade::m_MaxTime)
      .field("m_TimerThroughAnim", &Fade::m_TimerThroughAnim)
      .field("m_AnimStarted", &Fade::m_AnimStarted)
      .field("m_SpeedMultiplier", &Fade::m_SpeedMultiplier)
      .field("m_FadeInOffsetTime", &Fade::m_FadeInOffsetTime)
      .field("m_FadeOutOffsetTime", &Fade::m_FadeOutOffsetTime)
      .field("m_ScanFromParent", &Fade::m_ScanFromParent)
      .field("m_UseQuad", &Fade::m_UseQuad)
      .field("m_InternalOffsetTimer", &Fade::m_InternalOffsetTimer)
      .field("m_GraphicObjects", &Fade::m_GraphicObjects)
      .field("m_OnEnable", &Fade::m_OnEnable)
      .field("m_OnDisable", &Fade::m_OnDisable)
      .field("m_OnFadeIn", &Fade::m_OnFadeIn)
      .field("m_OnFadeOut", &Fade::m_OnFadeOut)
      .field("m_BaseGraphic", &Fade::m_BaseGraphic)
      .op("Fade", &Fade::Fade)
      .op("FadeOn", &Fade::FadeOn)
      .op("FadeOff", &Fade::FadeOff)
      .op("Stop", &Fade::Stop)
      .op("Reset", &Fade::Reset)
      .op("ResetAndPlay", &Fade::ResetAndPlay)
      .op("SetFade", &Fade::SetFade)
      .op("SetInitialAlpha", &Fade::SetInitialAlpha)
      .op("GetMaxTime", &Fade::GetMaxTime)
      .op("ScanChildrenAndPropagateArrays", &Fade::ScanChildrenAndPropagateArrays)
      .op("ScanRemoveNullObjects", &Fade::ScanRemoveNullObjects)
      .op("ClearArray", &Fade::ClearArray)
      .op("ClearAndScan", static_cast<void (Fade::*)(std::string)>(&Fade::ClearAndScan));
}

// ---- commands -------------------------------------------------------------------

void CLegacyArrayFade::Fade(std::string _arguments) {
  const std::string command = host::toLower(_arguments);
  if (command == "on") {
    FadeOn();
  } else if (command == "off") {
    FadeOff();
  } else if (command == "instanton") {
    // FadeOn comes first because it rewinds the timer and may measure the length that the next
    // line jumps to. A fade-in delay still has to run out before the completing step.
    FadeOn();
    m_TimerThroughAnim = m_MaxTime;
  } else if (command == "instantoff") {
    m_TimerThroughAnim = 0.0f;
    SetInitialAlpha(0.0f);
  }
}

void CLegacyArrayFade::FadeOn() { StartFade(_State::FadeOn, m_FadeInOffsetTime); }

void CLegacyArrayFade::FadeOff() { StartFade(_State::FadeOff, m_FadeOutOffsetTime); }

void CLegacyArrayFade::StartFade(_State _state, float _delay) {
  m_TimerThroughAnim = 0.0f;
  m_State = _state;
  m_InternalOffsetTimer = _delay;
  // Must follow the assignment of m_State, which tells GetMaxTime which curve to measure. A length
  // already above 0 is kept, whether it was set in the scene or by an earlier fade.
  if (m_MaxTime <= 0.0f) GetMaxTime();
  // A running fade is simply replaced; with a delay it holds until the
  // per-step countdown starts it.
  if (m_InternalOffsetTimer <= 0.0f) m_AnimStarted = true;
}

void CLegacyArrayFade::Stop(std::string /*_arguments*/) { m_AnimStarted = false; }

void CLegacyArrayFade::Reset(std::string _arguments) {
  // onFixedStep turns this flag into a FadeOn at the first step that finds no fade running.
  m_RunOnCreate = true;
  m_TimerThroughAnim = 0.0f;
  m_InternalOffsetTimer = m_FadeInOffsetTime;
  m_State = _State::None;
  const float alpha = _arguments == "alphaoff" ? 0.0f : 1.0f;
  for (const host::Ref<CBaseGraphic>& ref : m_GraphicObjects) {
    CBaseGraphic* graphic = ref.get();
    if (!graphic) continue;
    graphic->SetAlpha(alpha);
    graphic->InternalQuadData().RebuildMesh(false, true);
  }
}

void CLegacyArrayFade::ResetAndPlay() {
  Reset("");
  Fade("on");
}

void CLegacyArrayFade::SetFade(std::string _arguments) {
  // Only the alpha changes. Timer and state stay, so a fade that is running can replace this value
  // at its next step.
  const float alpha = host::toFloat(_arguments);
  for (const host::Ref<CBaseGraphic>& ref : m_GraphicObjects) {
    CBaseGraphic* graphic = ref.get();
    if (!graphic) continue;
    graphic->SetAlpha(alpha);
    graphic->InternalQuadData().RebuildMesh(false, true);
  }
}

void CLegacyArrayFade::SetInitialAlpha(float _alpha) {
  for (size_t i = 0; i < m_GraphicObjects.size(); ++i) {
    // Taken afresh each time: regenerating one graphic may change the list.
    CBaseGraphic* graphic = i < m_GraphicObjects.size() ? m_GraphicObjects[i].get() : nullptr;
    try {
      // Thrown so that an empty entry and a failing graphic share one log path. The try sits
      // inside the loop, so one failure does not keep the later graphics from being set.
      if (!graphic) throw host::MissingReference("empty entry");
      BlankGraphic(*graphic, _alpha);
    } catch (const std::exception&) {
      Util::Log(
          this,
          "ERROR: Trying to fade object ( " + std::to_string(i) + " ) " + (graphic ? animation::TextForm(graphic) : ""),
          &object(), Logging::_LogType::General);
    }
  }
}

void CLegacyArrayFade::SetInitialColour(const host::Color& _colour) {
  for (const host::Ref<CBaseGraphic>& ref : m_GraphicObjects)
    if (CBaseGraphic* graphic = ref.get()) graphic->SetColour(_colour, -1.0f);
}

void CLegacyArrayFade::GetMaxTime() {
  // Starting from 0 makes the result the length of the selected curve alone, since GrowMaxTime by
  // itself never lowers a value. In the other states it stays 0.
  m_MaxTime = 0.0f;
  if (m_State == _State::FadeOff) animation::GrowMaxTime(m_FadeOffAnim, m_MaxTime);
  else if (m_State == _State::FadeOn) animation::GrowMaxTime(m_FadeOnAnim, m_MaxTime);
}

// ---- the list -------------------------------------------------------------------

void CLegacyArrayFade::ScanChildrenAndPropagateArrays() {
  host::SceneObject* root = &object();
  // A nonzero generation means a root was once set. This separates "never set", which scans the
  // own object, from "set but gone", which stops.
  if (m_ScanFromParent.id().generation != 0) {
    root = m_ScanFromParent.get();
    // Scanning the own object instead would gather graphics nobody asked for.
    if (!root) {
      animation::Report(*this, "[ Missing Scan Root ] m_ScanFromParent of " + animation::TextForm(this) +
                                   " names an object that no longer exists");
      return;
    }
  }
  std::vector<host::SceneObject*> objects;
  CollectDescendants(*root, objects);
  // CollectDescendants leaves out its root, so the own object is added here, last. It is included
  // even when the scan starts at another root.
  objects.push_back(&object());
  for (host::SceneObject* o : objects) {
    CBaseGraphic* graphic = o->getComponent<CBaseGraphic>();
    // Existing entries stay and duplicates are skipped, so repeated scans only add what is new.
    if (graphic && !AlreadyInArray(graphic)) m_GraphicObjects.emplace_back(graphic);
  }
}

void CLegacyArrayFade::ScanRemoveNullObjects() {
  // Runs from the back so that erasing does not shift entries still to be checked: with two
  // neighbouring empty entries at 1 and 2, index 2 goes first and index 1 is still the other one.
  for (size_t i = m_GraphicObjects.size(); i-- > 0;)
    if (!m_GraphicObjects[i]) m_GraphicObjects.erase(m_GraphicObjects.begin() + static_cast<std::ptrdiff_t>(i));
}

void CLegacyArrayFade::ClearArray() { m_GraphicObjects.clear(); }

void CLegacyArrayFade::ClearAndScan(_FadeTypeOnEnable _type) {
  ClearArray();
  ScanChildrenAndPropagateArrays();
  if (_type == _FadeTypeOnEnable::FadeOn) Fade("on");
  else if (_type == _FadeTypeOnEnable::FadeOff) Fade("off");
}

void CLegacyArrayFade::ClearAndScan(std::string _arguments) {
  const std::string_view text = host::trim(_arguments);
  if (auto named = host::enumFromName<_FadeTypeOnEnable>(text)) {
    ClearAndScan(*named);
    return;
  }
  // Not a member name, so it is read as a number: "1" means the same as "FadeOff". A number
  // without a member, such as 7, throws before the list is cleared.
  const int32_t value = host::toInt32(text);
  if (host::enumInfo<_FadeTypeOnEnable>().nameOf(value).empty())
    throw host::ParseError("\"" + std::string(text) + "\" is not a fade type on enable");
  ClearAndScan(static_cast<_FadeTypeOnEnable>(value));
}

bool CLegacyArrayFade::AlreadyInArray(const CBaseGraphic* _graphic) const {
  // Without this, null would match any empty entry, since the reference of a vanished graphic also
  // gives null.
  if (!_graphic) return false;
  return std::any_of(m_GraphicObjects.begin(), m_GraphicObjects.end(),
                     [_graphic](const host::Ref<CBaseGraphic>& ref) { return ref.get() == _graphic; });
}

// ---- lifecycle ------------------------------------------------------------------

void CLegacyArrayFade::onEnable() {
  Util::ProcessMessages(m_OnEnable, this);
  // Comes after the list, so a fade chosen here replaces one that a message has just started on
  // this component.
  if (m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOn) Fade("on");
  else if (m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOff) Fade("off");
}

void CLegacyArrayFade::onDisable() {
  Util::ProcessMessages(m_OnDisable, this);
  if (m_AlphaOffOnDisable) SetInitialAlpha(0.0f);
  // The state stays: an interrupted fade never completes and sends nothing.
  m_AnimStarted = false;
}

void CLegacyArrayFade::SendFadeInList() {
  // Record by record, each on its own: a record that cannot be sent is
  // reported and the rest of the list still goes out.
  for (size_t i = 0; i < m_OnFadeIn.size(); ++i) {
    // Sent in place (Util::SendRecord): an operation may change the list meanwhile.
    const bool single = m_OnFadeIn[i].m_MessageType == _MessageType::Single;
    try {
      const MessageData& record = m_OnFadeIn[i];
      // Only an enabled record without a target is treated as an error; a disabled one goes on to
      // SendRecord.
      if (record.m_Enabled && !record.m_Script) throw host::MissingReference("no target");
      // A record with arguments is sent without sender and object; one without arguments carries
      // this component and its own sending object.
      if (!record.m_Arguments.empty()) Util::SendRecord(m_OnFadeIn, i, nullptr, nullptr);
      else Util::SendRecord(m_OnFadeIn, i, this, record.m_SendingObject.get());
    } catch (const std::exception&) {
      Util::Log(this, "[ Error, Null Object on FadeIn ] ( " + object().name() + " )", &object(),
                Logging::_LogType::General);
      // A record without a target still counts as sent for a Single record.
      if (single && i < m_OnFadeIn.size()) m_OnFadeIn[i].m_Enabled = false;
    }
  }
}

void CLegacyArrayFade::onFixedStep() {
  const float step = world().time().fixedStep;

  // Runs before the countdown, so a fade started here uses up its first step of delay, or of time
  // if it has none, in this same step.
  if (m_RunOnCreate && !m_AnimStarted) {
    FadeOn();
    m_RunOnCreate = false;
  }
  if (!m_UseQuad && !m_GraphicObjects.empty()) m_UseQuad = true;

  // A delay of 0.05 at a step of 0.02 leaves 0.03, then 0.01, then falls below 0: the fade starts
  // in the third step and also advances in it.
  if (m_InternalOffsetTimer > 0.0f) {
    m_InternalOffsetTimer -= step;
    if (m_InternalOffsetTimer <= 0.0f) m_AnimStarted = true;
  }
  if (!m_AnimStarted) return;

  // At a step of 0.02 and a multiplier of 2, a length of 0.5 takes 13 steps; the last would reach
  // 0.52 and is cut to 0.5.
  m_TimerThroughAnim += step * m_SpeedMultiplier;
  // At most the length, then at least 0: a negative length rests at 0.
  m_TimerThroughAnim = std::max(std::min(m_TimerThroughAnim, m_MaxTime), 0.0f);

  // The resting state is set before the list is sent, so a message that starts another fade keeps
  // its new state and timer, and the sampling below already uses them. The graphics still have the
  // previous step's alpha while the messages run.
  if (m_TimerThroughAnim >= m_MaxTime) {
    m_AnimStarted = false;
    if (m_State == _State::FadeOff) {
      m_State = _State::StaticOff;
      Util::ProcessMessages(m_OnFadeOut, this);
    } else if (m_State == _State::FadeOn) {
      m_State = _State::StaticOn;
      SendFadeInList();
    }
    // The rewind precedes the sampling, so this step shows the curve's start. The next rounds run
    // in the resting state, which picks the same curve but matches neither branch above, so they
    // send no list.
    if (m_Loop) {
      m_AnimStarted = true;
      m_TimerThroughAnim = 0.0f;
    }
  }

  float alpha = 0.0f;
  // The resting states count too, because completion has already switched to them and the curve's
  // end value must still be applied.
  if (m_State == _State::FadeOff || m_State == _State::StaticOff) alpha = m_FadeOffAnim.evaluate(m_TimerThroughAnim);
  else if (m_State == _State::FadeOn || m_State == _State::StaticOn) alpha = m_FadeOnAnim.evaluate(m_TimerThroughAnim);

  // The count is fixed before the loop, so graphics added meanwhile wait for the next step; the
  // second test covers a list that shrinks.
  const size_t count = m_GraphicObjects.size();
  for (size_t i = 0; i < count && i < m_GraphicObjects.size(); ++i) {
    CBaseGraphic* graphic = m_GraphicObjects[i].get();
    if (!graphic) continue;
    m_BaseGraphic = graphic;
    // With m_FromCurrentAlpha and a graphic at 0.3, a curve value of 0.8 is skipped and 0.2 is
    // applied.
    if (!m_FromCurrentAlpha || alpha <= graphic->m_ColourAndMaterial.m_Colour.a)
      graphic->ModifyColourAndAlpha(alpha, graphic->m_ColourAndMaterial.m_MaxAlpha);
  }
}

// ---- CObjectFadeManager ---------------------------------------------------------

void CObjectFadeManager::describe(host::TypeBuilder<CObjectFadeManager>& t) {
  t.field("m_ObjectsToFade", &CObjectFadeManager::m_ObjectsToFade)
      .field("m_ObjectCount", &CObjectFadeManager::m_ObjectCount)
      .field("quad", &CObjectFadeManager::quad)
      .field("font", &CObjectFadeManager::font)
      .op("AddObject", &CObjectFadeManager::AddObject);
}

void CObjectFadeManager::AddObject(host::SceneObject* _object) {
  if (!_object) return;
  // The list and the count must grow together: onFixedStep blanks only as many entries as are
  // counted, then clears the whole list.
  m_ObjectsToFade.emplace_back(_object);
  ++m_ObjectCount;
}

void CObjectFadeManager::onFixedStep() {
  if (m_ObjectCount <= 0) return;
  // The count is above 0 here, so the cast to an unsigned type cannot wrap.
  size_t count = static_cast<size_t>(m_ObjectCount);
  if (count > m_ObjectsToFade.size()) {
    // The count was set past the list (by a scene or a variable message):
    // blank what is there rather than read past the end.
    animation::Report(*this, "[ Object Count Past List ] " + std::to_string(m_ObjectCount) + " counted, " +
                                 std::to_string(m_ObjectsToFade.size()) + " in the list");
    count = m_ObjectsToFade.size();
  }
  for (size_t i = count; i-- > 0;) {
    host::SceneObject* target = m_ObjectsToFade[i].get();
    if (!target) continue;
    // A sprite takes precedence: the text of the same object is looked up only when there is none.
    // An object with neither is passed over.
    quad = target->getComponent<CSprite>();
    if (CSprite* sprite = quad.get()) {
      BlankGraphic(*sprite, 0.0f);
      continue;
    }
    font = target->getComponent<CBaseBitmapFont>();
    if (CBaseBitmapFont* text = font.get()) BlankGraphic(*text, 0.0f);
  }
  m_ObjectCount = 0;
  m_ObjectsToFade.clear();
}

// ---- CFadeViaVariable -----------------------------------------------------------

void CFadeViaVariable::describe(host::TypeBuilder<CFadeViaVariable>& t) {
  t.field("m_Quad", &CFadeViaVariable::m_Quad).field("m_Alpha", &CFadeViaVariable::m_Alpha);
}
