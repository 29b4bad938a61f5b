/*
 * Drives a wheel tool from stored count to announced winner. The slider's count becomes a layout
 * of thin strips, and UpdateSegments poses, colours and builds those strips before it places the
 * numbers. A release, tap or key ends in Spin, which hands the turn to the rotation animator;
 * FinishedSpinning then fixes the resting pose and works out the winner. Numbers, ticks and winner
 * share FirstEdge, so they agree with the strips as drawn. m_WheelState holds back layouts and new
 * spins during a turn, and m_HaveWeLoaded keeps the wheel transparent and unsaved until AppLoaded
 * runs.
 */
#include "tools/CSpinTheWheel.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "core/Util.h"
#include "host/random.h"
#include "host/text.h"
#include "tools/CGameManager.h"
#include "widgets/WidgetSupport.h"

namespace {

// Brings an angle into 0 up to but not including 360. The last test matters for tiny negative
// input: -0.000001 + 360 rounds to 360 in a float, which has to come back as 0.
float Wrap360(float _degrees) {
  float d = std::fmod(_degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d >= 360.0f ? 0.0f : d;
}

constexpr float kPi = 3.14159265358979f;

}  // namespace

// Run-time state such as m_SegmentCount and m_Winner is registered next to the settings. The strip
// list, the tick bookkeeping and m_LayoutPending are not.
void CSpinTheWheel::describe(host::TypeBuilder<CSpinTheWheel>& t) {
  using W = CSpinTheWheel;
  t.field("m_WheelCenter", &W::m_WheelCenter)
      .field("m_SegmentPrefab", &W::m_SegmentPrefab)
      .field("m_Slider", &W::m_Slider)
      .field("m_Swiper", &W::m_Swiper)
      .field("m_FadeComp", &W::m_FadeComp)
      .field("m_WheelRotationComp", &W::m_WheelRotationComp)
      .field("m_ResultLabel", &W::m_ResultLabel)
      .field("m_Highlight", &W::m_Highlight)
      .field("m_NumberPrefab", &W::m_NumberPrefab)
      .field("m_NumberColour", &W::m_NumberColour)
      .field("m_WinnerColour", &W::m_WinnerColour)
      .field("m_NumberOnLightColour", &W::m_NumberOnLightColour)
      .field("m_WinnerOnLightColour", &W::m_WinnerOnLightColour)
      .field("m_SegmentNumbers", &W::m_SegmentNumbers)
      .field("m_ResultFormat", &W::m_ResultFormat)
      .field("m_ExactFlick", &W::m_ExactFlick)
      .field("m_ExactFlickCheckBox", &W::m_ExactFlickCheckBox)
      .field("m_LabelRadius", &W::m_LabelRadius)
      .field("m_StripRadius", &W::m_StripRadius)
      .field("m_TickAudio", &W::m_TickAudio)
      .field("m_TickSound", &W::m_TickSound)
      .field("m_OnWinnerMessages", &W::m_OnWinnerMessages)
      .field("m_OnTickMessages", &W::m_OnTickMessages)
      .field("m_WheelState", &W::m_WheelState)
      .field("m_SegmentCount", &W::m_SegmentCount)
      .field("m_AngleDivision", &W::m_AngleDivision)
      .field("m_AngleStripCount", &W::m_AngleStripCount)
      .field("m_LeftOverAngle", &W::m_LeftOverAngle)
      .field("m_HaveWeLoaded", &W::m_HaveWeLoaded)
      .field("m_StartAngle", &W::m_StartAngle)
      .field("m_Winner", &W::m_Winner)
      .op("ReleasedSwipe", &W::ReleasedSwipe)
      .op("FinishedSpinning", &W::FinishedSpinning)
      .op("UpdateSegments", &W::UpdateSegments)
      .op("BuildWheelSegments", &W::BuildWheelSegments)
      .op("AppLoaded", &W::AppLoaded)
      .op("SpinWithRandomFlick", &W::SpinWithRandomFlick)
      .op("ExactFlickChanged", &W::ExactFlickChanged);
}

// ---- layout ---------------------------------------------------------------------

CSpinTheWheel::Layout CSpinTheWheel::ComputeLayout(int32_t _count) {
  // Splits a segment into strips of at most 5 drawn degrees. Eight segments: div 45, no remainder,
  // 9 strips, step 2.5. Seven segments: div 51.43, remainder 1.43, so 10 + 1 = 11 strips with step
  // 51.43 / 11 / 2 = 2.34.
  Layout l;
  l.count = std::max<int32_t>(1, _count);
  l.div = 360.0f / static_cast<float>(l.count);
  l.leftOver = std::fmod(l.div, 5.0f);
  int32_t d = static_cast<int32_t>(l.div / 5.0f);
  if (l.leftOver != 0.0f) {
    d += 1;
    l.step = (l.div / static_cast<float>(d)) * 0.5f;
  } else {
    l.step = 2.5f;
  }
  l.stripsPerSegment = d;
  // Strip angles are drawn doubled, so the first strip is drawn at 5 - div / 2 and reaches back
  // one pitch. With a pitch of 5 the segment's edge lies at -div / 2, which centres segment 0 on
  // the wheel's up; a narrower pitch shifts it by 5 - pitch, about 0.3 degrees for seven segments.
  l.firstAngle = 2.5f - l.div / 4.0f;
  return l;
}

int32_t CSpinTheWheel::ClampedCount() const {
  const CSlider* slider = m_Slider.get();
  // Without a slider the last count stays in force, raised to at least 1 because ComputeLayout
  // divides by it.
  if (!slider) return std::max<int32_t>(1, m_SegmentCount);
  const float lo = std::max(1.0f, std::floor(slider->m_MinMaxValues.x));
  const float hi = std::max(lo, std::floor(slider->m_MinMaxValues.y));
  const float v = slider->Value();
  if (!(v >= lo)) return static_cast<int32_t>(lo);  // also a value that is no number
  // Tested before the cast, so a huge value never reaches the conversion to int32_t. Values
  // between the limits are cut, not rounded: 7.9 gives 7.
  if (v >= hi) return static_cast<int32_t>(hi);
  return static_cast<int32_t>(v);
}

int32_t CSpinTheWheel::StripsNeeded() const {
  int32_t hi = m_SegmentCount;
  if (const CSlider* slider = m_Slider.get()) hi = std::max<int32_t>(1, static_cast<int32_t>(slider->m_MinMaxValues.y));
  hi = std::min<int32_t>(hi, 360);  // a strip under 1 degree wide is no wheel
  int32_t needed = kStripStock;
  // Every count has to be tried because the need does not rise steadily: 72 segments take 72
  // strips (div 5, one each), but 71 take 142, as div 5.07 needs two each.
  for (int32_t c = 1; c <= hi; ++c) needed = std::max(needed, c * ComputeLayout(c).stripsPerSegment);
  return needed;
}

// Tops up the stock of strips and number labels without rebuilding what is there. Both loops start
// after the present size, so a repeated call adds nothing unless the slider's maximum has grown.
void CSpinTheWheel::BuildWheelSegments() {
  host::SceneObject* center = m_WheelCenter.get();
  host::SceneObject* prefab = m_SegmentPrefab.get();
  if (!center || !prefab) {
    widgets::LogProblem(*this, std::string("[ Missing Wheel Reference ] ") +
                                   (!center ? "m_WheelCenter" : "m_SegmentPrefab") + " is none; no strips");
    return;
  }
  const int32_t needed = StripsNeeded();
  CLegacyArrayFade* fade = m_FadeComp.get();
  for (auto n = static_cast<int32_t>(m_Segments.size()) + 1; n <= needed; ++n) {
    host::SceneObject& copy = world().instantiate(*prefab, center);
    copy.setName("Segment_" + std::to_string(n));
    copy.setLocalPosition(host::Vec3(0.0f));
    CSprite* sprite = copy.getComponent<CSprite>();
    if (!sprite) {
      widgets::LogProblem(*this,
                          "[ Missing Strip Sprite ] the template " + prefab->path() + " has no CSprite; no strips");
      // The copy is already in the scene under the wheel, so it is removed before giving up.
      // Strips made earlier stay in the list.
      world().destroy(copy);
      return;
    }
    sprite->m_ZOrder = 0.05f * static_cast<float>(n);
    m_Segments.push_back(sprite);
    // Added one by one as they are made, so strips from a later top-up join the fade's list as
    // well.
    if (fade) fade->m_GraphicObjects.push_back(sprite);
  }
  // A number per segment of the largest count.
  host::SceneObject* numberTemplate = m_NumberPrefab.get();
  if (!numberTemplate) return;
  int32_t hi = m_SegmentCount;
  if (const CSlider* slider = m_Slider.get()) hi = std::max<int32_t>(1, static_cast<int32_t>(slider->m_MinMaxValues.y));
  hi = std::min<int32_t>(hi, 360);
  for (auto n = static_cast<int32_t>(m_SegmentNumbers.size()) + 1; n <= hi; ++n) {
    host::SceneObject& copy = world().instantiate(*numberTemplate, center);
    copy.setName("Number_" + std::to_string(n));
    CBaseBitmapFont* label = copy.getComponent<CBaseBitmapFont>();
    if (!label) {
      widgets::LogProblem(*this,
                          "[ Missing Number Text ] the template " + numberTemplate->path() + " has no CBaseBitmapFont");
      world().destroy(copy);
      return;
    }
    m_SegmentNumbers.push_back(label);
    if (fade) fade->m_GraphicObjects.push_back(label);
  }
}

void CSpinTheWheel::UpdateSegments() {
  // The strips are built at the wheel's angle when they are laid out, so a
  // count chosen while the wheel turns is laid out when it stops.
  if (m_WheelState == _State::Spinning) {
    m_LayoutPending = true;
    return;
  }
  m_LayoutPending = false;
  if (m_Segments.size() < static_cast<size_t>(StripsNeeded())) BuildWheelSegments();
  // A smaller count uses fewer strips than the one before. All are switched off first, and the
  // loop below switches on just those this layout needs.
  for (const host::Ref<CSprite>& s : m_Segments)
    if (CSprite* sprite = s.get()) sprite->object().setActive(false);

  m_SegmentCount = ClampedCount();
  const Layout l = ComputeLayout(m_SegmentCount);
  m_AngleDivision = l.div;
  m_LeftOverAngle = l.leftOver;
  m_AngleStripCount = l.stripsPerSegment;

  const std::vector<CGameManager::CBallColourValues>* colours = nullptr;
  if (CGameManager* manager = CGameManager::Instance()) colours = &manager->m_BallColourValues;
  // The drawn pitch of the strips is twice the layout's step. The wedge fills
  // the upper right quarter of the strip's image, so its half-width over the
  // strip's length is the tangent of the angle it covers.
  const float pitch = 2.0f * l.step;
  // With a radius of 420 and a pitch of 5 degrees the exact strip is 840 x tan(5) = 73.5 wide;
  // with the hair, 840 x tan(6.5) = 95.7. The pitch never exceeds 5 degrees, so the tangent stays
  // small.
  const float exactWidth = 2.0f * m_StripRadius * std::tan(pitch * kPi / 180.0f);
  const float hairWidth = 2.0f * m_StripRadius * std::tan((pitch + kStripHair) * kPi / 180.0f);

  const float wheel = WheelAngle();
  float angle = l.firstAngle;
  for (int32_t i = 0; i < l.count; ++i) {
    host::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    if (colours && !colours->empty()) {
      size_t entry = static_cast<size_t>(i) % colours->size();
      // When the list wraps so that the last segment would take the first
      // one's colour, the two neighbours would look like one segment: the
      // last takes the next entry instead.
      if (i > 0 && i + 1 == l.count && entry == 0 && colours->size() > 2) entry = 1;
      // Three colours on four segments give entries 0, 1, 2, 1. With two colours the swap is not
      // made, since entry 1 is already the colour of the segment before the last.
      colour = (*colours)[entry].m_Colour;
    }
    // Strips laid out before AppLoaded start fully transparent; the layout AppLoaded asks for
    // makes them opaque.
    colour.a = m_HaveWeLoaded ? 1.0f : 0.0f;
    for (int32_t k = 0; k < l.stripsPerSegment; ++k) {
      const size_t s = static_cast<size_t>(i) * static_cast<size_t>(l.stripsPerSegment) + static_cast<size_t>(k);
      if (s < m_Segments.size()) {
        // 36 segments start at exactly 0 (2.5 - 10 / 4). As angle itself is changed, the strips
        // after it carry the same tiny shift and keep their spacing.
        if (angle == 0.0f) angle = 0.0001f;
        if (CSprite* sprite = m_Segments[s].get()) {
          host::SceneObject& o = sprite->object();
          // A world angle of exactly 0 would leave the mesh turn of an
          // earlier build in place (only an angle above 0 sets it).
          float turned = angle;
          if (Wrap360(turned + wheel) == 0.0f) turned += 0.0001f;
          // Has to come before ForceUpdate below, because the mesh takes in the object's world
          // angle at the moment it is built.
          o.setLocalEulerAngles(host::Vec3(0.0f, 0.0f, turned));
          sprite->m_Rotation = 0.0f;
          sprite->m_Misc.m_SetAsActualSize = true;
          sprite->m_Misc.m_AddToSize = host::Vec2(k == 0 ? exactWidth : hairWidth, 2.0f * m_StripRadius);
          sprite->SetColour(colour, -1.0f);
          o.setActive(true);
          // Built now, at the wheel's present angle, like every other strip.
          sprite->ForceUpdate();
        }
      }
      // Advances even when a strip is missing, so the strips after it keep their places.
      angle += l.step;
    }
  }
  // Runs after the strips are built and coloured: the positions come from the first strip's mesh,
  // and light or dark digits are chosen from the strip colours.
  PlaceNumbers(l);
  // The layout made while settings load runs with the flag still false, so it does not store the
  // count again.
  if (m_HaveWeLoaded) CheckAndSaveSavedSettings();
}

// Finds the starting edge from what is drawn. A spin changes just the object's world angle, so the
// edge moves with the wheel; a relayout also takes the wheel's angle into the mesh, which a
// formula from the layout alone would miss. The last term steps back over the first strip's width.
// Eight segments at wheel angle 0: -17.5 - 5 = -22.5, returned as 337.5.
float CSpinTheWheel::FirstEdge() const {
  const Layout l = ComputeLayout(m_SegmentCount);
  const CSprite* first = m_Segments.empty() ? nullptr : m_Segments[0].get();
  // With no strip to read, the edge is computed as if the mesh had been built at wheel angle 0.
  if (!first) return Wrap360(2.0f * l.firstAngle + WheelAngle() - 2.0f * l.step);
  // The mesh is turned anticlockwise by 360 - (rotation + offset); the
  // object's world angle comes on top.
  const float meshTurn = 360.0f - (first->m_Rotation + first->m_InternalQuadData.m_RotationOffset);
  return Wrap360(meshTurn + first->object().eulerAngles().z - 2.0f * l.step);
}

void CSpinTheWheel::PlaceNumbers(const Layout& _layout) {
  // Number i sits at the middle of segment i, upright towards the rim; the
  // numbers are children of the wheel, so the edge is taken relative to it.
  const float edge = FirstEdge() - WheelAngle();
  const float arc = m_LabelRadius * _layout.div * kPi / 180.0f;
  // Narrow segments get smaller numbers: about 70 units of arc for a full-size one.
  const float size = std::min(1.0f, arc / 70.0f);
  for (size_t j = 0; j < m_SegmentNumbers.size(); ++j) {
    CBaseBitmapFont* label = m_SegmentNumbers[j].get();
    if (!label) continue;
    const auto segment = static_cast<int32_t>(j);
    if (segment >= _layout.count) {
      label->object().setActive(false);
      continue;
    }
    // Eight segments with the edge at 337.5 put number 1 at 337.5 + 22.5 = 360, straight up at (0,
    // 380). The x below is negated because angles run anticlockwise.
    const float middle = edge + (static_cast<float>(segment) + 0.5f) * _layout.div;
    const float rad = middle * kPi / 180.0f;  // anticlockwise from the wheel's up
    host::SceneObject& o = label->object();
    o.setActive(true);
    o.setLocalPosition(host::Vec3(-std::sin(rad) * m_LabelRadius, std::cos(rad) * m_LabelRadius, 0.0f));
    o.setLocalEulerAngles(host::Vec3(0.0f, 0.0f, middle));
    o.setLocalScale(host::Vec3(size, size, 1.0f));
    // Each label gets its plain colour and size here, which wipes a winner's mark;
    // FinishedSpinning therefore calls MarkWinner after any pending layout.
    label->SetColour(NumberColour(segment, false), m_HaveWeLoaded ? 1.0f : 0.0f);
    label->SetText(std::to_string(segment + 1));
  }
}

// Counts how many whole segments lie between the first edge and the pointer. Eight segments with
// the edge at 100: 360 - 100 = 260, 260 / 45 = 5.78, so index 5, shown as number 6.
int32_t CSpinTheWheel::SegmentAtPointer(const Layout& _layout, float _firstEdge) {
  // The pointer is at 0; it lies (0 - edge) degrees anticlockwise past the first edge.
  double a = std::fmod(-static_cast<double>(_firstEdge), 360.0);
  if (a < 0.0) a += 360.0;
  // The small addition keeps a quotient that rounding left just under a whole number from falling
  // into the segment before. At the far end it can reach count, which the next line wraps to 0.
  auto i = static_cast<int32_t>(std::floor(a / static_cast<double>(_layout.div) + 1e-9));
  if (i >= _layout.count) i = i % _layout.count;
  return i < 0 ? 0 : i;
}

// ---- spinning -------------------------------------------------------------------

float CSpinTheWheel::FlickSpeed(float _time) {
  // Under 0.25 s the speed is 0.75, then it falls with time: 0.5 s gives 0.5, and from 0.75 s on
  // the lower clamp holds it at 0.25.
  float speed = _time < 0.25f ? 0.75f : 1.0f - std::min(_time, 1.0f);
  return std::clamp(speed, 0.25f, 1.0f);
}

void CSpinTheWheel::ReleasedSwipe() {
  const CSwiper* swiper = m_Swiper.get();
  if (!swiper) {
    widgets::LogProblem(*this, "[ Missing Swiper ] m_Swiper is none; no spin");
    return;
  }
  if (swiper->m_DragInfo.m_Length < kTapLength) {
    SpinWithRandomFlick();
    return;
  }
  Spin(swiper->m_DragInfo.m_Time, swiper->m_DragInfo.m_Length);
}

// A time of 0.1 s means speed 0.75, so the flick turns the wheel 337.5 to 675 degrees before any
// extra turn.
void CSpinTheWheel::SpinWithRandomFlick() { Spin(0.1f, host::Random::range(300.0f, 600.0f)); }

void CSpinTheWheel::Spin(float _time, float _length) {
  // Every way to start a spin passes here, so a release or key press during a turn is ignored.
  if (m_WheelState == _State::Spinning || !IsLoaded()) return;
  CRotateTransformAnimate* rotation = m_WheelRotationComp.get();
  if (!rotation) {
    widgets::LogProblem(*this, "[ Missing Rotation ] m_WheelRotationComp is none; no spin");
    return;
  }
  const float speed = FlickSpeed(_time);
  // A flick of 400 units in 0.5 s gives 1.5 x 0.5 x 400 = 300 degrees. The scale below is
  // negative, which turns the wheel clockwise.
  float turn = 1.5f * speed * _length;
  if (!m_ExactFlick) turn += host::Random::range(0.0f, 360.0f);
  rotation->m_Speed = speed;
  rotation->m_Scale = -turn;
  // Starts the animation from the resting angle; without it the wheel would jump at the start of
  // each spin.
  rotation->m_OffsetAngle = m_StartAngle;
  rotation->Play("");
  m_WheelState = _State::Spinning;
  // -1 makes the first fixed step only note the segment under the pointer, without a tick.
  m_LastTickSegment = -1;
  if (m_Highlight) m_Highlight->setActive(false);
  MarkWinner(-1);
  ShowResult("");
}

float CSpinTheWheel::WheelAngle() const {
  const host::SceneObject* center = m_WheelCenter.get();
  return center ? Wrap360(center->eulerAngles().z) : m_StartAngle;
}

void CSpinTheWheel::FinishedSpinning() {
  // Set first, since UpdateSegments would otherwise put the pending layout off again.
  m_WheelState = _State::Loaded;
  // The animator sends its finish list before it applies its last pose, so
  // the resting pose is put on the wheel here and read back from it.
  host::SceneObject* center = m_WheelCenter.get();
  if (CRotateTransformAnimate* rotation = m_WheelRotationComp.get(); rotation && center) {
    // The resting angle is the curve's end value times the scale, added to the animator's base
    // angles and the start offset. m_OriginalScale is used here as those base angles.
    const float end = rotation->m_Animate.evaluate(rotation->m_MaxTime) * rotation->m_Scale;
    host::Vec3 angles = rotation->m_OriginalScale;
    angles.z += end + rotation->m_OffsetAngle;
    if (rotation->m_UseLocalRotation) center->setLocalEulerAngles(angles);
    else center->setEulerAngles(angles);
  }
  m_StartAngle = WheelAngle();
  // Laid out before the winner is worked out, so the result refers to the segments now visible, at
  // the angle the wheel stopped at.
  if (m_LayoutPending) UpdateSegments();

  const Layout l = ComputeLayout(m_SegmentCount);
  const int32_t segment = SegmentAtPointer(l, FirstEdge());
  m_Winner = segment + 1;
  if (host::SceneObject* highlight = m_Highlight.get()) highlight->setActive(true);
  MarkWinner(segment);
  std::string text = CBaseBitmapFont::Localise(m_ResultFormat);
  const std::string number = std::to_string(m_Winner);
  // Replaces the first {0}, so "Segment {0}" becomes "Segment 7"; a format without the marker gets
  // the number added at its end.
  if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, number);
  else text += " " + number;
  ShowResult(text);
  // Sent last, when state, winner, marks and label are all set, so a receiver finds the finished
  // result.
  Util::ProcessMessages(m_OnWinnerMessages, number);
}

void CSpinTheWheel::MarkWinner(int32_t _segment) {
  const int32_t count = std::max<int32_t>(1, m_SegmentCount);
  const float arc = m_LabelRadius * (360.0f / static_cast<float>(count)) * kPi / 180.0f;
  const float size = std::min(1.0f, arc / 70.0f);
  for (size_t j = 0; j < m_SegmentNumbers.size() && j < static_cast<size_t>(count); ++j) {
    CBaseBitmapFont* label = m_SegmentNumbers[j].get();
    if (!label) continue;
    const bool winner = static_cast<int32_t>(j) == _segment;
    const host::Color target = NumberColour(static_cast<int32_t>(j), winner);
    const float scale = winner ? size * 1.4f : size;
    host::SceneObject& o = label->object();
    // Scale and colour are written only where they differ. The label's present alpha is kept, so
    // marking a winner does not undo a fade.
    if (o.localScale().x != scale) o.setLocalScale(host::Vec3(scale, scale, 1.0f));
    host::Color wanted = target;
    wanted.a = label->m_ColourAndMaterial.m_Colour.a;
    if (!(label->m_ColourAndMaterial.m_Colour == wanted)) label->SetColour(wanted, -1.0f);
  }
}

host::Color CSpinTheWheel::NumberColour(int32_t _segment, bool _winner) const {
  // Index of the segment's first strip, which stands for the whole segment because its strips
  // share one colour.
  const size_t strip = static_cast<size_t>(_segment) * static_cast<size_t>(std::max<int32_t>(1, m_AngleStripCount));
  bool light = false;
  if (strip < m_Segments.size())
    if (const CSprite* sprite = m_Segments[strip].get()) {
      const host::Color& c = sprite->m_ColourAndMaterial.m_Colour;
      // Weighted brightness: yellow gives 0.886 and counts as light, pure red gives 0.299 and
      // counts as dark. A segment without a strip counts as dark.
      light = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.6f;
    }
  if (light) return _winner ? m_WinnerOnLightColour : m_NumberOnLightColour;
  return _winner ? m_WinnerColour : m_NumberColour;
}

void CSpinTheWheel::ShowResult(const std::string& _text) {
  if (CBaseBitmapFont* label = m_ResultLabel.get()) label->SetText(_text);
}

// Compares the segment under the pointer with that of the step before. However many edges pass
// within one step, there is one tick and one message.
void CSpinTheWheel::OnAppFixedStep() {
  if (m_WheelState != _State::Spinning) return;
  // A tick as each segment edge passes the pointer, higher the faster the wheel turns.
  const float edge = FirstEdge();
  const int32_t segment = SegmentAtPointer(ComputeLayout(m_SegmentCount), edge);
  if (segment != m_LastTickSegment) {
    if (m_LastTickSegment >= 0) {
      float turned = std::fabs(edge - m_LastTickAngle);
      // Takes the short way round the wrap: from 359 to 1 the difference is 358, which becomes 2
      // degrees.
      if (turned > 180.0f) turned = 360.0f - turned;
      const float dt = Game::Instance() ? Game::Instance()->m_FrameTime : 0.0f;
      const float degreesPerSecond = dt > 0.0f ? turned / dt : 0.0f;
      if (CAudioLibrary* audio = m_TickAudio.get(); audio && !m_TickSound.empty())
        audio->PlayModifyPitch(m_TickSound, std::min(degreesPerSecond / 90.0f, 8.0f));
      Util::ProcessMessages(m_OnTickMessages, static_cast<host::Component*>(this));
    }
    m_LastTickSegment = segment;
  }
  // Updated on every step, not just on a tick, so the speed is measured over a single step. The
  // pitch is 1 at 90 degrees per second and stops rising at 720.
  m_LastTickAngle = edge;
}

void CSpinTheWheel::onUpdate() {
  if (!IsLoaded()) return;
  const host::Input& input = world().input();
  if (input.keyDown(host::Key::Return) || input.keyDown(host::Key::Space)) SpinWithRandomFlick();
}

void CSpinTheWheel::dumpVisible(host::DumpFields& _out) const {
  _out.push_back({"segments", static_cast<double>(m_SegmentCount)});
  _out.push_back({"angle", static_cast<double>(m_StartAngle)});
  // m_Winner keeps the previous result until the wheel stops, so a turning wheel is reported as 0
  // instead.
  _out.push_back({"winner", static_cast<double>(m_WheelState == _State::Spinning ? 0 : m_Winner)});
}

// ---- showing, hiding and the stored count ----------------------------------------

void CSpinTheWheel::AppLoaded() {
  // Set before the layout, which reads it to make strips and numbers opaque and to store the
  // count.
  m_HaveWeLoaded = true;
  UpdateSegments();
}

// Clears the last result but leaves m_StartAngle alone, so the wheel comes back at the angle where
// it rested.
void CSpinTheWheel::OnAppShown() {
  m_WheelState = _State::Load;
  m_HaveWeLoaded = false;
  m_Winner = 0;
  ShowResult("");
  if (m_Highlight) m_Highlight->setActive(false);
}

void CSpinTheWheel::OnSettingsLoaded() {
  m_WheelState = _State::Loaded;
  // The wheel is turned before its strips are laid out, because their meshes take in its angle.
  if (host::SceneObject* center = m_WheelCenter.get())
    center->setLocalEulerAngles(host::Vec3(0.0f, 0.0f, m_StartAngle));
  BuildWheelSegments();
  UpdateSegments();
}

void CSpinTheWheel::FadeAppOff() {
  CBaseApp::FadeAppOff();
  Util::ProcessMessages(m_OnHideMessages, static_cast<host::Component*>(nullptr));
}

// Gives a text such as "7,1"; without the check box the flag is left out, a form ApplySettingsText
// also accepts.
std::string CSpinTheWheel::BuildSettingsText() const {
  const CSlider* slider = m_Slider.get();
  std::string text = slider ? host::formatShortest(slider->Value()) : std::string();
  if (const CCheckBox* box = m_ExactFlickCheckBox.get()) text += box->Checked() ? ",1" : ",0";
  return text;
}

void CSpinTheWheel::ApplySettingsText(const std::string& _settings) {
  // Both fields are read before either is applied; a throw makes the shell
  // fall back to the authored settings and rewrite the store. A text of the
  // count alone leaves the exact-flick box as authored.
  const std::vector<std::string> fields = host::split(_settings, ',');
  const float value = host::toFloat(host::trim(fields.at(0)));
  if (!std::isfinite(value))
    throw host::ParseError("the stored segment count \"" + _settings + "\" is no finite number");
  std::string exact;
  if (fields.size() > 1) {
    exact = host::trim(fields[1]);
    if (exact != "0" && exact != "1")
      throw host::ParseError("the stored exact-flick flag \"" + exact + "\" is not 0 or 1");
  }
  if (CSlider* slider = m_Slider.get()) slider->SetValue(value);
  // exact is empty only when the text had a single field; a trailing comma with nothing after it
  // has already thrown above.
  if (CCheckBox* box = m_ExactFlickCheckBox.get(); box && !exact.empty()) box->SetToggle(exact);
  ExactFlickChanged();
}

void CSpinTheWheel::ExactFlickChanged() {
  // Without a check box m_ExactFlick keeps its present value.
  if (const CCheckBox* box = m_ExactFlickCheckBox.get()) m_ExactFlick = box->Checked();
  CheckAndSaveSavedSettings();
}
