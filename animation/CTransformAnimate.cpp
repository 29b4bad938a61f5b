/*
 * Moves a target along two curves, one for x and one for y, as offsets from a stored base
 * position. Play resets the state and arms the run; onFixedStep waits out the delay, reads the
 * base if that has not been done, advances both times and calls ApplyPose. Each curve has its own
 * time and length, and a run without looping ends when both have arrived. Finish marks the end and
 * sends the list, whereas Stop and ResetToStart go back to time 0 without sending it.
 */
#include "animation/CTransformAnimate.h"

#include <algorithm>

#include "animation/AnimationSupport.h"
#include "core/Game.h"
#include "core/Util.h"
#include "host/text.h"

void CTransformAnimate::describe(host::TypeBuilder<CTransformAnimate>& t) {
  using A = CTransformAnimate;
  t.field("m_Object", &A::m_Object)
      .field("m_VerticalAnimate", &A::m_VerticalAnimate)
      .field("m_HorizontalAnimate", &A::m_HorizontalAnimate)
      .field("m_Loop", &A::m_Loop)
      .field("m_RunOnCreate", &A::m_RunOnCreate)
      .field("m_RunOnEnable", &A::m_RunOnEnable)
      .field("m_PlayBackwards", &A::m_PlayBackwards)
      .field("m_EnableMessages", &A::m_EnableMessages)
      .field("m_UseLocalPosition", &A::m_UseLocalPosition)
      .field("m_AutoSetPosition", &A::m_AutoSetPosition)
      .field("m_PositionScaling", &A::m_PositionScaling)
      .field("m_ScaleScaling", &A::m_ScaleScaling)
      .field("m_Speed", &A::m_Speed)
      .field("m_Scale", &A::m_Scale)
      .field("m_TimeOffset", &A::m_TimeOffset)
      .field("m_TimeTillStart", &A::m_TimeTillStart)
      .field("m_MaxHorizontalTime", &A::m_MaxHorizontalTime)
      .field("m_MaxVerticalTime", &A::m_MaxVerticalTime)
      .field("m_TimerThroughHorizontalAnim", &A::m_TimerThroughHorizontalAnim)
      .field("m_TimerThroughVerticalAnim", &A::m_TimerThroughVerticalAnim)
      .field("m_Transform", &A::m_Transform)
      .field("m_OriginalTransform", &A::m_OriginalTransform)
      .field("m_AnimStarted", &A::m_AnimStarted)
      .field("m_InternalTimer", &A::m_InternalTimer)
      .field("m_Finished", &A::m_Finished)
      .field("m_Rules", &A::m_Rules)
      .field("m_OnFinishedAnim", &A::m_OnFinishedAnim)
      .field("m_Initialised", &A::m_Initialised)
      .op("Play", &A::Play)
      .op("ResetAndPlay", &A::ResetAndPlay)
      .op("Reset", &A::Reset)
      .op("Stop", &A::Stop)
      .op("ResetToStart", &A::ResetToStart)
      .op("SetScale", &A::SetScale)
      .op("UpdateOriginalPosition", &A::UpdateOriginalPosition)
      .op("GetMaxTime", &A::GetMaxTime);
}

host::SceneObject* CTransformAnimate::Target() {
  return animation::ResolveTarget(m_Object, *this, m_ReportedMissingTarget, "m_Object");
}

// ApplyPose writes in the space chosen by the same switch, so changing m_UseLocalPosition after
// this read would mix local and world coordinates until the base is read again.
void CTransformAnimate::ReadBasePosition(host::SceneObject& _target) {
  m_OriginalTransform = m_UseLocalPosition ? _target.localPosition() : _target.position();
}

void CTransformAnimate::UpdateMaxTimes() {
  animation::GrowMaxTime(m_HorizontalAnimate, m_MaxHorizontalTime);
  animation::GrowMaxTime(m_VerticalAnimate, m_MaxVerticalTime);
}

// ---- operations -----------------------------------------------------------------

void CTransformAnimate::Play(std::string _arguments) {
  if (m_ScaleScaling) {
    if (const Game* game = Game::Instance()) {
      if (game->m_UIData.m_DesignedScreenHeight > 0) {
        // Done once and then switched off, since each further Play would multiply again. A pixel
        // height of 1536 over a designed height of 768 turns an m_Scale of 1 into 2. It comes
        // before the rule check, so a Play that the rules refuse still adjusts the scale.
        m_Scale *= game->m_UIData.m_PixelHeight / static_cast<float>(game->m_UIData.m_DesignedScreenHeight);
        m_ScaleScaling = false;
      } else {
        // Kept for the next Play, when the screen metrics may be known.
        animation::Report(*this, "[ Scale Scaling ] the designed screen height is " +
                                     std::to_string(game->m_UIData.m_DesignedScreenHeight) +
                                     "; the scale is left as it is");
      }
    }
  }

  // A refused Play leaves a run in progress as it is.
  if (!Util::CheckRules(m_Rules)) return;

  // The new base is wherever the object stands now, so repeated plays add up: a slide of 100 from
  // base 0 ends at 100, and the next one ends at 200. Before the first read this is skipped, as
  // onFixedStep reads the base when the run starts.
  if (m_AutoSetPosition && m_Initialised)
    if (host::SceneObject* target = Target()) ReadBasePosition(*target);

  UpdateMaxTimes();
  m_TimerThroughHorizontalAnim = 0.0f;
  m_TimerThroughVerticalAnim = 0.0f;
  m_AnimStarted = false;
  // Direction and message switch go back to their defaults, so the commands below hold for this
  // Play only.
  m_PlayBackwards = false;
  m_EnableMessages = true;
  m_InternalTimer = m_TimeTillStart;
  m_Transform = host::Vec3(0.0f);

  for (const std::string& command : animation::SplitCommands(_arguments, '|')) {
    if (command == "disablemessages") {
      m_EnableMessages = false;
    } else if (command == "back") {
      m_PlayBackwards = true;
      m_TimerThroughHorizontalAnim = m_MaxHorizontalTime;
      m_TimerThroughVerticalAnim = m_MaxVerticalTime;
    }
  }

  m_Finished = false;
  m_RunOnCreate = true;
}

void CTransformAnimate::ResetAndPlay() { Play(""); }

// Runs again with the direction and message switch already set, without reloading the delay.
void CTransformAnimate::Reset(std::string /*_arguments*/) {
  m_Finished = false;
  m_RunOnCreate = true;
}

void CTransformAnimate::Stop(std::string /*_arguments*/) {
  m_PlayBackwards = false;
  m_EnableMessages = true;
  m_TimerThroughHorizontalAnim = 0.0f;
  m_TimerThroughVerticalAnim = 0.0f;
  m_AnimStarted = false;
  m_Finished = true;
  m_RunOnCreate = false;
  m_InternalTimer = m_TimeTillStart;
  m_Transform = host::Vec3(0.0f);
  // Shows the curves at time 0, which is the base position only if both curves start at 0.
  ApplyPose();
}

// Unlike Stop, this leaves m_Finished, the message switch and the delay timer as they are.
void CTransformAnimate::ResetToStart() {
  m_PlayBackwards = false;
  m_AnimStarted = false;
  m_TimerThroughHorizontalAnim = 0.0f;
  m_TimerThroughVerticalAnim = 0.0f;
  m_RunOnCreate = false;
  ApplyPose();
}

// Replaces the whole factor, including any screen adjustment that Play has already multiplied in;
// the object follows at the next pose.
void CTransformAnimate::SetScale(std::string _arguments) { m_Scale = host::toFloat(_arguments); }

// The position read includes any offset the animation has already applied. m_Initialised is not
// set, so a call before the first run does not stop the base from being read again.
void CTransformAnimate::UpdateOriginalPosition() {
  if (host::SceneObject* target = Target()) ReadBasePosition(*target);
}

// Also moves both times to m_TimeOffset, which shifts a run in progress; internal callers use
// UpdateMaxTimes to avoid that.
void CTransformAnimate::GetMaxTime() {
  UpdateMaxTimes();
  m_TimerThroughHorizontalAnim = m_TimeOffset;
  m_TimerThroughVerticalAnim = m_TimeOffset;
}

// ---- lifecycle ------------------------------------------------------------------

void CTransformAnimate::onEnable() {
  if (m_RunOnEnable) Play("");
}

void CTransformAnimate::Finish() {
  // The state moves on before the list goes out, so a list that plays this
  // animator again (slide in, then back out) is not undone afterwards.
  m_Finished = true;
  m_AnimStarted = false;
  if (m_EnableMessages) Util::ProcessMessages(m_OnFinishedAnim, this);
}

void CTransformAnimate::onFixedStep() {
  const float step = world().time().fixedStep;

  m_InternalTimer -= step;
  if (m_InternalTimer <= 0.0f && m_RunOnCreate) {
    if (!m_Initialised) {
      // Reading only once the delay is over means that moves made during the delay count towards
      // the base. If the target is missing, m_Initialised stays clear and the read is tried again
      // later.
      if (host::SceneObject* target = Target()) {
        ReadBasePosition(*target);
        m_Initialised = true;
      }
    }
    m_InternalTimer = 0.0f;
    if (!m_Finished) {
      UpdateMaxTimes();
      m_RunOnCreate = false;
      m_AnimStarted = true;
      // A backward run starts at the end of each curve and does not use m_TimeOffset.
      if (m_PlayBackwards) {
        m_TimerThroughHorizontalAnim = m_MaxHorizontalTime;
        m_TimerThroughVerticalAnim = m_MaxVerticalTime;
      } else {
        m_TimerThroughHorizontalAnim = m_TimeOffset;
        m_TimerThroughVerticalAnim = m_TimeOffset;
      }
    }
  }
  if (!m_AnimStarted) return;

  const float d = step * m_Speed;
  if (m_PlayBackwards) {
    m_TimerThroughHorizontalAnim -= d;
    // Going backwards, each curve wraps by itself when looping and no list is sent. With lengths
    // of 1 and 0.5 seconds the shorter curve runs twice per pass of the longer; without looping it
    // waits at 0 for the other.
    if (m_TimerThroughHorizontalAnim <= 0.0f) m_TimerThroughHorizontalAnim = m_Loop ? m_MaxHorizontalTime : 0.0f;
    m_TimerThroughVerticalAnim -= d;
    if (m_TimerThroughVerticalAnim <= 0.0f) m_TimerThroughVerticalAnim = m_Loop ? m_MaxVerticalTime : 0.0f;
    if (!m_Loop && m_TimerThroughHorizontalAnim == 0.0f && m_TimerThroughVerticalAnim == 0.0f) Finish();
  } else {
    // The clamp makes the equality test below exact. The shorter curve holds its end value until
    // the longer one arrives, and only then do both wrap together.
    m_TimerThroughHorizontalAnim = std::min(m_TimerThroughHorizontalAnim + d, m_MaxHorizontalTime);
    m_TimerThroughVerticalAnim = std::min(m_TimerThroughVerticalAnim + d, m_MaxVerticalTime);
    if (m_TimerThroughHorizontalAnim == m_MaxHorizontalTime && m_TimerThroughVerticalAnim == m_MaxVerticalTime) {
      if (m_Loop) {
        m_TimerThroughHorizontalAnim = 0.0f;
        m_TimerThroughVerticalAnim = 0.0f;
        // Sent once per forward pass, after the times are back at 0, so changes the list makes to
        // them are not overwritten here.
        if (m_EnableMessages) Util::ProcessMessages(m_OnFinishedAnim, this);
      } else {
        Finish();
      }
    }
  }
  ApplyPose();
}

void CTransformAnimate::ApplyPose() {
  host::SceneObject* target = Target();
  if (!target) return;
  // Placing before the base was ever read would move the object to its
  // offsets from the origin: read it first.
  if (!m_Initialised) {
    ReadBasePosition(*target);
    m_Initialised = true;
  }

  float x = m_HorizontalAnimate.evaluate(m_TimerThroughHorizontalAnim) * m_Scale;
  float y = m_VerticalAnimate.evaluate(m_TimerThroughVerticalAnim) * m_Scale;
  if (m_PositionScaling) {
    const Game* game = Game::Instance();
    const CUIData* ui = game ? &game->m_UIData : nullptr;
    // Without a valid designed size there is nothing to divide by, so the object stays where it
    // is, and this is reported once until a valid size is seen.
    if (!ui || ui->m_DesignedScreenWidth <= 0 || ui->m_DesignedScreenHeight <= 0) {
      if (!m_ReportedScreenSize)
        animation::Report(*this,
                          game ? "[ Position Scaling ] the designed screen size is not set; the object is not moved"
                               : "[ Position Scaling ] no Game to scale by; the object is not moved");
      m_ReportedScreenSize = true;
      return;
    }
    m_ReportedScreenSize = false;
    // A pixel width of 2048 over a designed width of 1024 turns an x offset of 50 into 100; y uses
    // the heights in the same way.
    x *= ui->m_PixelWidth / static_cast<float>(ui->m_DesignedScreenWidth);
    y *= ui->m_PixelHeight / static_cast<float>(ui->m_DesignedScreenHeight);
  }
  m_Transform = host::Vec3(x, y, 0.0f);
  // Adding to the stored base rather than the current position keeps offsets from piling up step
  // by step; z keeps its base value.
  const host::Vec3 position = m_OriginalTransform + m_Transform;
  if (m_UseLocalPosition) target->setLocalPosition(position);
  else target->setPosition(position);
}
