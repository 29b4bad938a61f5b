/*
 * Drives the look of sprites from timers, keyframe curves, tracked positions and enable events.
 * CSpriteAnim resolves its frame images on the first fixed step, then counts down in onUpdate and
 * pushes the current frame to its sprite. CSpriteUVManipulation does its timing in the fixed step:
 * a restart is only flagged by its other methods, and the step picks it up, moves two timers and
 * writes the resulting rectangle. The remaining components hold almost no state and write straight
 * to the objects they reference. References may be unset, so they are tested before use.
 */
#include "graphics/CSpriteAnim.h"

#include "core/Util.h"
#include "graphics/CAtlasManager.h"
#include "host/text.h"

namespace {
// The result is null when there is no atlas manager, and callers also treat a null image as "not
// found", so test it before reading metadata.
std::shared_ptr<CImageData> ImageNamed(const std::string& _file) {
  const CAtlasManager* atlas = CAtlasManager::Instance();
  if (!atlas) return nullptr;
  return atlas->GetImageDataFromID(atlas->GetImageIDFromFilename(_file));
}
}  // namespace

// ---- CSpriteAnim -------------------------------------------------------------

void CSpriteAnim::CFrameData::describe(host::RecordBuilder<CFrameData>& r) {
  r.name("CFrameData").field("m_Resource", &CFrameData::m_Resource);
}

void CSpriteAnim::describe(host::TypeBuilder<CSpriteAnim>& t) {
  using A = CSpriteAnim;
  // Only the configured values and the three operations are registered; running state such as
  // m_FrameID and m_InternalTimer is not.
  t.field("m_SpriteQuad", &A::m_SpriteQuad)
      .field("m_Loop", &A::m_Loop)
      .field("m_StartOnEnable", &A::m_StartOnEnable)
      .field("m_ResetOnEnable", &A::m_ResetOnEnable)
      .field("m_FrameTime", &A::m_FrameTime)
      .field("m_FrameData", &A::m_FrameData)
      .field("m_OnFinishMessages", &A::m_OnFinishMessages)
      .op("Play", &A::Play)
      .op("Reset", &A::Reset)
      .op("Pause", &A::Pause);
}

// Shows frame 0 at once and gives it a full m_FrameTime, because the timer is refilled here rather
// than left at what remained.
void CSpriteAnim::Play() {
  m_FrameID = 0;
  m_InternalTimer = m_FrameTime;
  m_Started = true;
  ShowFrame();
}

// Without ",play" the started flag and the timer keep their values, so a running animation carries
// on from the chosen frame and a stopped one just shows it.
void CSpriteAnim::Reset(std::string _arguments) {
  m_FrameID = 0;
  const std::string text = host::toLower(_arguments);
  if (!text.empty()) {
    const std::vector<std::string> f = host::split(text, ',');
    const int32_t frame = host::toInt32(f[0]);
    // m_ActualFrameCount is 0 until Initialise has run, so an early call is checked against the
    // list itself. With 5 frames, "4" passes and "5" throws. The negative test comes first, which
    // keeps the cast to size_t valid.
    if (frame < 0 || (m_ActualFrameCount > 0 && frame >= m_ActualFrameCount) ||
        (m_ActualFrameCount == 0 && static_cast<size_t>(frame) >= m_FrameData.size()))
      throw host::ParseError("frame " + f[0] + " is not among the " + std::to_string(m_FrameData.size()) + " frames");
    m_FrameID = frame;
    if (f.size() > 1 && host::trim(f[1]) == "play") {
      m_Started = true;
      m_InternalTimer = m_FrameTime;
    }
  }
  ShowFrame();
}

// Only the flag changes: frame and remaining time are kept, so resuming continues partway through
// the frame. Any other text does nothing.
void CSpriteAnim::Pause(std::string _arguments) {
  const std::string text = host::toLower(_arguments);
  if (text == "enable") m_Started = false;
  if (text == "disable") m_Started = true;
}

// Runs once, and onUpdate idles until it has. The frame count is fixed here, so frames added to
// the list later are not played.
void CSpriteAnim::Initialise() {
  m_Initialised = true;
  m_ActualFrameCount = static_cast<int32_t>(m_FrameData.size());
  const CSprite* sprite = m_SpriteQuad.get();
  // Stays zero when the sprite or its image is missing; the frame offsets are then taken from the
  // origin.
  host::Vec4 reference{0.0f};
  if (sprite)
    if (std::shared_ptr<CImageData> image = ImageNamed(sprite->m_Misc.m_Filename))
      reference = image->m_MetaData.m_TrimPosition;
  if (sprite) m_OriginalPosition = sprite->m_Offset;
  for (CFrameData& frame : m_FrameData) {
    frame.m_ImageData = ImageNamed(frame.m_Resource);
    if (!frame.m_ImageData) {
      host::logWarning("CSpriteAnim: " + object().path() + " has no atlas image \"" + frame.m_Resource + "\"");
      // The frame stays in the list with the offset it had, so the numbering of later frames does
      // not shift.
      continue;
    }
    const host::Vec4& trim = frame.m_ImageData->m_MetaData.m_TrimPosition;
    // Distance from this frame's trim position to that of the sprite's initial image. ShowFrame
    // negates it: with reference x 10 and trim x 14, m_Offset.x is -4 and the sprite moves by +4.
    frame.m_Offset = {reference.x - trim.x, reference.w - trim.w};
  }
}

void CSpriteAnim::ShowFrame() {
  CSprite* sprite = m_SpriteQuad.get();
  // Covers an empty frame list too, where Play and Reset still set m_FrameID to 0.
  if (!sprite || m_FrameID < 0 || static_cast<size_t>(m_FrameID) >= m_FrameData.size()) return;
  const CFrameData& frame = m_FrameData[static_cast<size_t>(m_FrameID)];
  sprite->m_Offset.x = -frame.m_Offset.x;
  sprite->m_Offset.y = -frame.m_Offset.y;
  if (sprite->m_Misc.m_Filename != frame.m_Resource) sprite->UpdateResource(frame.m_Resource, true);
}

// Without m_StartOnEnable the started flag is left alone, so an animation that was paused stays
// paused.
void CSpriteAnim::onEnable() {
  m_InternalTimer = m_FrameTime;
  if (m_StartOnEnable) m_Started = true;
  if (m_ResetOnEnable) m_FrameID = 0;
}

void CSpriteAnim::onFixedStep() {
  if (!m_Initialised) Initialise();
}

void CSpriteAnim::onUpdate() {
  if (!m_Started || !m_Initialised || m_ActualFrameCount == 0) return;
  m_InternalTimer -= world().time().frameTime;
  if (m_InternalTimer > 0.0f) return;
  // The overshoot is dropped, so one update advances at most one frame: with a frame time of 0.1,
  // an update of 0.25 still moves a single step. A frame time of 0 advances on every update.
  m_InternalTimer = m_FrameTime;
  ++m_FrameID;
  if (m_FrameID >= m_ActualFrameCount) {
    if (m_Loop) {
      m_FrameID = 0;
    } else {
      m_FrameID = m_ActualFrameCount - 1;
      // Cleared before the messages go out, so a Play they trigger is not undone here.
      m_Started = false;
      Util::ProcessMessages(m_OnFinishMessages, this);
      return;
    }
  }
  ShowFrame();
}

void CSpriteAnim::dumpVisible(host::DumpFields& out) const { out.push_back({"frame", static_cast<double>(m_FrameID)}); }

// ---- CSpriteUVManipulation ---------------------------------------------------

void CSpriteUVManipulation::describe(host::TypeBuilder<CSpriteUVManipulation>& t) {
  using U = CSpriteUVManipulation;
  t.field("m_Quad", &U::m_Quad)
      .field("m_UAnimate", &U::m_UAnimate)
      .field("m_VAnimate", &U::m_VAnimate)
      .field("m_Loop", &U::m_Loop)
      .field("m_RunOnCreate", &U::m_RunOnCreate)
      .field("m_RunOnEnable", &U::m_RunOnEnable)
      .field("m_PlayBackwards", &U::m_PlayBackwards)
      .field("m_UseTextureOffset", &U::m_UseTextureOffset)
      .field("m_Speed", &U::m_Speed)
      .field("m_Scale", &U::m_Scale)
      .field("m_StartUV", &U::m_StartUV)
      .field("m_ImageRelative", &U::m_ImageRelative)
      .field("m_OnFinishedMessages", &U::m_OnFinishedMessages)
      .op("Play", &U::Play)
      .op("Reset", &U::Reset)
      .op("Pause", &U::Pause);
}

// Takes the latest key time of each curve. A curve without keys gets length 0.
void CSpriteUVManipulation::ComputeLengths() {
  m_MaxHorizontalTime = 0.0f;
  m_MaxVerticalTime = 0.0f;
  for (const host::Keyframe& k : m_UAnimate.keys())
    if (k.time >= m_MaxHorizontalTime) m_MaxHorizontalTime = k.time;
  for (const host::Keyframe& k : m_VAnimate.keys())
    if (k.time >= m_MaxVerticalTime) m_MaxVerticalTime = k.time;
  m_UV = m_StartUV;
}

// Every call goes back to forward play unless the text is "back". With other text the timers are
// untouched, so play continues from where Pause left it.
void CSpriteUVManipulation::Play(std::string _arguments) {
  m_PlayBackwards = false;
  ComputeLengths();
  const std::string text = host::toLower(_arguments);
  if (text == "reset") {
    // The timers are rewound by the next fixed step, which consumes this flag.
    m_RunOnCreate = true;
    m_UV = m_StartUV;
  } else if (text == "back") {
    m_PlayBackwards = true;
    m_TimerThroughHorizontalAnim = m_MaxHorizontalTime;
    m_TimerThroughVerticalAnim = m_MaxVerticalTime;
  }
  m_AnimStarted = true;
}

// Requests a restart instead of performing it: the next fixed step rewinds the timers and starts
// the animation, in the direction m_PlayBackwards holds.
void CSpriteUVManipulation::Reset(std::string /*_arguments*/) {
  m_RunOnCreate = true;
  m_UV = m_StartUV;
}

void CSpriteUVManipulation::Pause(std::string /*_arguments*/) { m_AnimStarted = false; }

void CSpriteUVManipulation::onStart() {
  if (m_RunOnCreate) Reset("");
}

void CSpriteUVManipulation::onEnable() {
  if (m_RunOnEnable) Reset("");
}

void CSpriteUVManipulation::Apply() {
  const float a = m_UAnimate.evaluate(m_TimerThroughHorizontalAnim) * m_Scale;
  const float b = m_VAnimate.evaluate(m_TimerThroughVerticalAnim) * m_Scale;
  // The same shift goes to both corners, so the window moves without changing size. m_Scale
  // stretches the travel, not the rectangle.
  m_UV = m_StartUV + host::Vec4(a, b, a, b);
  CSprite* sprite = m_Quad.get();
  if (!sprite) return;
  if (m_UseTextureOffset) {
    if (host::MeshDrawer* drawer = sprite->m_Components.m_Renderer.get()) {
      // A material of the drawer's own, so the sheet's shared material is untouched.
      if (drawer->material && !m_OwnMaterial) {
        drawer->material = drawer->material->clone();
        m_OwnMaterial = true;
      }
      // Only the left and bottom of m_UV count in this mode; the quad's own UVs are not touched.
      if (drawer->material) drawer->material->textureOffset = {m_UV.x, m_UV.y};
    }
    return;
  }
  UIQuadObject& quad = sprite->m_InternalQuadData;
  if (quad.QuadCount() == 0) return;
  host::Vec4 uv = m_UV;
  if (m_ImageRelative) {
    const std::shared_ptr<CImageData> image = ImageNamed(sprite->m_Misc.m_Filename);
    if (!image) return;
    const host::Vec4& r = image->m_MetaData.m_UV;
    const float w = r.z - r.x;
    const float h = r.w - r.y;
    // Maps fractions into the image's part of the sheet. For an image at (0.5, 0.25, 0.75, 0.5), a
    // window of (0.5, 0, 1, 1) becomes (0.625, 0.25, 0.75, 0.5), its right half.
    uv = {r.x + m_UV.x * w, r.y + m_UV.y * h, r.x + m_UV.z * w, r.y + m_UV.w * h};
  }
  // SetUV is given left, top, right, bottom, while the vector holds left, bottom, right, top,
  // hence the swapped w and y.
  quad.SetUV(0, uv.x, uv.w, uv.z, uv.y);
  quad.RebuildMesh(false, true);
}

void CSpriteUVManipulation::onFixedStep() {
  if (m_RunOnCreate) {
    m_RunOnCreate = false;
    ComputeLengths();
    m_AnimStarted = true;
    m_TimerThroughHorizontalAnim = m_PlayBackwards ? m_MaxHorizontalTime : 0.0f;
    m_TimerThroughVerticalAnim = m_PlayBackwards ? m_MaxVerticalTime : 0.0f;
    m_UV = m_StartUV;
  } else if (!m_AnimStarted) {
    return;
  }
  const float d = world().time().fixedStep * m_Speed;
  // Moves one timer and returns true once it rests at its end. A finished timer is clamped again
  // on each step, so it keeps returning true while the longer curve runs on. Looping never returns
  // true, so no finish messages are sent then.
  auto advance = [&](float& timer, float length) {
    if (!m_PlayBackwards) {
      timer += d;
      if (timer >= length) {
        if (m_Loop) {
          timer = 0.0f;
        } else {
          timer = length;
          return true;
        }
      }
    } else {
      timer -= d;
      if (timer <= 0.0f) {
        if (m_Loop) {
          timer = length;
        } else {
          timer = 0.0f;
          return true;
        }
      }
    }
    return false;
  };
  // Both calls are made before the results are combined; inside the && a false first result would
  // skip the second timer.
  const bool h = advance(m_TimerThroughHorizontalAnim, m_MaxHorizontalTime);
  const bool v = advance(m_TimerThroughVerticalAnim, m_MaxVerticalTime);
  if (h && v) {
    m_AnimStarted = false;
    Util::ProcessMessages(m_OnFinishedMessages, this);
  }
  Apply();
}

// ---- CUVModifier -------------------------------------------------------------

void CUVModifier::describe(host::TypeBuilder<CUVModifier>& t) {
  t.field("m_ObjectToTrack", &CUVModifier::m_ObjectToTrack)
      .field("m_OffsetMultiplier", &CUVModifier::m_OffsetMultiplier)
      .field("m_Material", &CUVModifier::m_Material);
}

// The clone is made once and reused. Without a drawer or material it returns before the flag is
// set, so a material assigned later still gets its clone.
void CUVModifier::SetOffset(const host::Vec2& _offset) {
  host::MeshDrawer* drawer = m_Material.get();
  if (!drawer || !drawer->material) return;
  if (!m_OwnMaterial) {
    drawer->material = drawer->material->clone();
    m_OwnMaterial = true;
  }
  drawer->material->textureOffset = _offset;
}

void CUVModifier::onEnable() { SetOffset({0.0f, 0.0f}); }

void CUVModifier::onUpdate() {
  const host::SceneObject* tracked = m_ObjectToTrack.get();
  if (!tracked) return;
  const host::Vec3 p = tracked->position();
  // Computed from the absolute position, not accumulated: x 3 with multiplier 0.1 gives offset 0.3
  // however the object got there.
  m_UVOffsetPosition = {p.x * m_OffsetMultiplier.x, p.y * m_OffsetMultiplier.y, 0.0f};
  SetOffset({m_UVOffsetPosition.x, m_UVOffsetPosition.y});
}

// ---- CSetMaxAlpha ------------------------------------------------------------

void CSetMaxAlpha::describe(host::TypeBuilder<CSetMaxAlpha>& t) {
  t.field("m_Quads", &CSetMaxAlpha::m_Quads)
      .field("m_Fonts", &CSetMaxAlpha::m_Fonts)
      .field("m_OnEnableValue", &CSetMaxAlpha::m_OnEnableValue)
      .field("m_OnDisableValue", &CSetMaxAlpha::m_OnDisableValue)
      .op("SetAlpha", &CSetMaxAlpha::SetAlphaText);
}

void CSetMaxAlpha::SetAlphaText(std::string _arguments) { SetAlpha(host::toFloat(_arguments)); }

// Entries whose quad data has no scene object are skipped. Sprites also have their quad alpha set
// and mesh rebuilt here, while texts receive only the two values.
void CSetMaxAlpha::SetAlpha(float _value) {
  for (const host::Ref<CSprite>& ref : m_Quads) {
    CSprite* s = ref.get();
    if (!s || !s->m_InternalQuadData.m_SceneObject) continue;
    s->m_ColourAndMaterial.m_MaxAlpha = _value;
    s->m_ColourAndMaterial.m_Colour.a = _value;
    s->m_InternalQuadData.SetAlpha(_value);
    s->m_InternalQuadData.RebuildMesh(false, true);
  }
  for (const host::Ref<CBaseBitmapFont>& ref : m_Fonts) {
    CBaseBitmapFont* f = ref.get();
    if (!f || !f->m_InternalQuadData.m_SceneObject) continue;
    f->m_ColourAndMaterial.m_MaxAlpha = _value;
    f->m_ColourAndMaterial.m_Colour.a = _value;
  }
}

void CSetMaxAlpha::onEnable() {
  if (m_OnEnableValue > -1.0f) SetAlpha(m_OnEnableValue);
}

// The default value is 0, so disabling sets alpha 0 unless m_OnDisableValue is -1 or below.
void CSetMaxAlpha::onDisable() {
  if (m_OnDisableValue > -1.0f) SetAlpha(m_OnDisableValue);
}

// ---- CSetSpriteQuadInfo ------------------------------------------------------

void CSetSpriteQuadInfo::describe(host::TypeBuilder<CSetSpriteQuadInfo>& t) {
  using S = CSetSpriteQuadInfo;
  t.field("m_QuadList", &S::m_QuadList)
      .field("m_SetTransformPos", &S::m_SetTransformPos)
      .field("m_Position", &S::m_Position)
      .field("m_ResetRotation", &S::m_ResetRotation)
      .field("m_Rotation", &S::m_Rotation)
      .field("m_ResetScale", &S::m_ResetScale)
      .field("m_Scale", &S::m_Scale)
      .field("m_ResetAlpha", &S::m_ResetAlpha)
      .field("m_Alpha", &S::m_Alpha)
      .op("Reset", &S::Reset);
}

// Each flag decides whether its value is applied; an unset flag keeps what the sprite has.
void CSetSpriteQuadInfo::Reset() {
  for (const host::Ref<CSprite>& ref : m_QuadList) {
    CSprite* s = ref.get();
    if (!s) continue;
    if (m_SetTransformPos) s->object().setPosition(m_Position);
    if (m_ResetRotation) s->m_Rotation = m_Rotation;
    if (m_ResetScale) s->m_Scale = m_Scale;
    if (m_ResetAlpha) s->SetAlpha(m_Alpha);
    // Comes last, after the fields above are written, and runs even when no flag is set.
    s->UpdateObjectFromInspector(true);
  }
}
