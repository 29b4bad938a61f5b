#include "tools/CSpinTheWheel.h"

#include <algorithm>
#include <cmath>

#include "core/Util.h"
#include "host/random.h"
#include "host/text.h"
#include "tools/CGameManager.h"
#include "widgets/WidgetSupport.h"

namespace {

float Wrap360(float _degrees) {
  float d = std::fmod(_degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d >= 360.0f ? 0.0f : d;
}

constexpr float kPi = 3.14159265358979f;

}  // namespace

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
      .field("m_SegmentNumbers", &W::m_SegmentNumbers)
      .field("m_ResultFormat", &W::m_ResultFormat)
      .field("m_ExactFlick", &W::m_ExactFlick)
      .field("m_LabelRadius", &W::m_LabelRadius)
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
      .op("SpinWithRandomFlick", &W::SpinWithRandomFlick);
}

// ---- layout ---------------------------------------------------------------------

CSpinTheWheel::Layout CSpinTheWheel::ComputeLayout(int32_t _count) {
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
  l.firstAngle = 2.5f - l.div / 4.0f;
  return l;
}

int32_t CSpinTheWheel::ClampedCount() const {
  const CSlider* slider = m_Slider.get();
  if (!slider) return std::max<int32_t>(1, m_SegmentCount);
  const float lo = std::max(1.0f, std::floor(slider->m_MinMaxValues.x));
  const float hi = std::max(lo, std::floor(slider->m_MinMaxValues.y));
  const float v = slider->Value();
  if (!(v >= lo)) return static_cast<int32_t>(lo);  // also a value that is no number
  if (v >= hi) return static_cast<int32_t>(hi);
  return static_cast<int32_t>(v);
}

int32_t CSpinTheWheel::StripsNeeded() const {
  int32_t hi = m_SegmentCount;
  if (const CSlider* slider = m_Slider.get()) hi = std::max<int32_t>(1, static_cast<int32_t>(slider->m_MinMaxValues.y));
  hi = std::min<int32_t>(hi, 360);  // a strip under 1 degree wide is no wheel
  int32_t needed = kStripStock;
  for (int32_t c = 1; c <= hi; ++c) needed = std::max(needed, c * ComputeLayout(c).stripsPerSegment);
  return needed;
}

void CSpinTheWheel::BuildWheelSegments() {
  host::SceneObject* center = m_WheelCenter.get();
  host::SceneObject* prefab = m_SegmentPrefab.get();
  if (!center || !prefab) {
    widgets::LogProblem(*this, std::string("[ Missing Wheel Reference ] ") + (!center ? "m_WheelCenter" : "m_SegmentPrefab") +
                                   " is none; no strips");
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
      widgets::LogProblem(*this, "[ Missing Strip Sprite ] the template " + prefab->path() + " has no CSprite; no strips");
      world().destroy(copy);
      return;
    }
    sprite->m_ZOrder = 0.05f * static_cast<float>(n);
    m_Segments.push_back(sprite);
    if (fade) fade->m_GraphicObjects.push_back(sprite);
  }
  // Two numbers per segment of the largest count.
  host::SceneObject* numberTemplate = m_NumberPrefab.get();
  if (!numberTemplate) return;
  int32_t hi = m_SegmentCount;
  if (const CSlider* slider = m_Slider.get()) hi = std::max<int32_t>(1, static_cast<int32_t>(slider->m_MinMaxValues.y));
  hi = std::min<int32_t>(hi, 360);
  for (auto n = static_cast<int32_t>(m_SegmentNumbers.size()) + 1; n <= 2 * hi; ++n) {
    host::SceneObject& copy = world().instantiate(*numberTemplate, center);
    copy.setName("Number_" + std::to_string(n));
    CBaseBitmapFont* label = copy.getComponent<CBaseBitmapFont>();
    if (!label) {
      widgets::LogProblem(*this, "[ Missing Number Text ] the template " + numberTemplate->path() + " has no CBaseBitmapFont");
      world().destroy(copy);
      return;
    }
    m_SegmentNumbers.push_back(label);
    if (fade) fade->m_GraphicObjects.push_back(label);
  }
}

void CSpinTheWheel::UpdateSegments() {
  // A sprite builds its mesh turned by its object's angle at the time, on
  // top of the object's own turn (see the strip's m_Rotation below); the
  // wheel's angle must not change between laying out and building, so a
  // count chosen while the wheel turns is laid out when it stops.
  if (m_WheelState == _State::Spinning) {
    m_LayoutPending = true;
    return;
  }
  m_LayoutPending = false;
  if (m_Segments.size() < static_cast<size_t>(StripsNeeded())) BuildWheelSegments();
  for (const host::Ref<CSprite>& s : m_Segments)
    if (CSprite* sprite = s.get()) sprite->object().setActive(false);

  m_SegmentCount = ClampedCount();
  const Layout l = ComputeLayout(m_SegmentCount);
  m_AngleDivision = l.div;
  m_LeftOverAngle = l.leftOver;
  m_AngleStripCount = l.stripsPerSegment;

  const std::vector<CGameManager::CBallColourValues>* colours = nullptr;
  if (CGameManager* manager = CGameManager::Instance()) colours = &manager->m_BallColourValues;
  // The strip image's wedge is kStripImageAngle wide; each strip is widened to its step and a hair.
  // The last strip of a segment ends exactly at the segment's edge, so every
  // edge is where SegmentAtPointer puts it; the others overlap the next strip.
  const float imageTan = std::tan(kStripImageAngle * kPi / 180.0f);
  const float overlapScale = std::tan((l.step + kStripHair) * kPi / 180.0f) / imageTan;
  const float edgeScale = std::tan(l.step * kPi / 180.0f) / imageTan;

  const float wheel = WheelAngle();
  float angle = l.firstAngle;
  for (int32_t i = 0; i < l.count; ++i) {
    host::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    if (colours && !colours->empty()) colour = (*colours)[static_cast<size_t>(i) % colours->size()].m_Colour;
    colour.a = m_HaveWeLoaded ? 1.0f : 0.0f;
    for (int32_t k = 0; k < l.stripsPerSegment; ++k) {
      const size_t s = static_cast<size_t>(i) * static_cast<size_t>(l.stripsPerSegment) + static_cast<size_t>(k);
      if (s < m_Segments.size()) {
        if (angle == 0.0f) angle = 0.0001f;
        if (CSprite* sprite = m_Segments[s].get()) {
          host::SceneObject& o = sprite->object();
          // The mesh is built turned by the strip's world angle (an offset of
          // 360 - that angle, taken when it is above 0); a rotation of the
          // same angle cancels it, so the strip shows at its object's angle.
          float turned = angle;
          float world = Wrap360(turned + wheel);
          if (world == 0.0f) {
            turned += 0.0001f;
            world = Wrap360(turned + wheel);
          }
          sprite->m_Rotation = world;
          o.setLocalEulerAngles(host::Vec3(0.0f, 0.0f, turned));
          const host::Vec3 scale = o.localScale();
          o.setLocalScale(host::Vec3(k + 1 == l.stripsPerSegment ? edgeScale : overlapScale, scale.y, scale.z));
          sprite->SetColour(colour, -1.0f);
          o.setActive(true);
        }
      }
      angle += l.step;
    }
  }
  PlaceNumbers(l);
  if (m_HaveWeLoaded) CheckAndSaveSavedSettings();
}

void CSpinTheWheel::PlaceNumbers(const Layout& _layout) {
  // Label j shows segment (j mod count) + 1 at the middle of its range, the
  // first count on one side of the wheel and the next count opposite.
  for (size_t j = 0; j < m_SegmentNumbers.size(); ++j) {
    CBaseBitmapFont* label = m_SegmentNumbers[j].get();
    if (!label) continue;
    const auto pair = static_cast<int32_t>(j);
    if (pair >= 2 * _layout.count) {
      label->object().setActive(false);
      continue;
    }
    const int32_t segment = pair % _layout.count;
    const float middle = _layout.firstAngle + (static_cast<float>(pair) + 0.5f) * _layout.div * 0.5f;
    const float rad = (90.0f + middle) * kPi / 180.0f;  // strip angles count from the wheel's up, anticlockwise
    host::SceneObject& o = label->object();
    o.setActive(true);
    o.setLocalPosition(host::Vec3(std::cos(rad) * m_LabelRadius, std::sin(rad) * m_LabelRadius, 0.0f));
    o.setLocalEulerAngles(host::Vec3(0.0f, 0.0f, middle));
    // Narrow segments get smaller numbers: about 70 units of arc for a full-size one.
    const float arc = m_LabelRadius * _layout.div * 0.5f * kPi / 180.0f;
    const float size = std::min(1.0f, arc / 70.0f);
    o.setLocalScale(host::Vec3(size, size, 1.0f));
    label->SetColour(m_NumberColour, m_HaveWeLoaded ? 1.0f : 0.0f);
    label->SetText(std::to_string(segment + 1));
  }
}

int32_t CSpinTheWheel::SegmentAtPointer(const Layout& _layout, float _wheelAngle) {
  // The pointer is at the wheel's up; the wheel turned by _wheelAngle shows
  // there the strip angle -_wheelAngle, and each side of 180 degrees holds
  // every segment once.
  const double half = static_cast<double>(_layout.div) * 0.5;
  double a = std::fmod(-static_cast<double>(_wheelAngle) - static_cast<double>(_layout.firstAngle), 180.0);
  if (a < 0.0) a += 180.0;
  auto i = static_cast<int32_t>(std::floor(a / half + 1e-9));
  if (i >= _layout.count) i = _layout.count - 1;
  return i < 0 ? 0 : i;
}

// ---- spinning -------------------------------------------------------------------

float CSpinTheWheel::FlickSpeed(float _time) {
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

void CSpinTheWheel::SpinWithRandomFlick() { Spin(0.1f, host::Random::range(300.0f, 600.0f)); }

void CSpinTheWheel::Spin(float _time, float _length) {
  if (m_WheelState == _State::Spinning || !IsLoaded()) return;
  CRotateTransformAnimate* rotation = m_WheelRotationComp.get();
  if (!rotation) {
    widgets::LogProblem(*this, "[ Missing Rotation ] m_WheelRotationComp is none; no spin");
    return;
  }
  const float speed = FlickSpeed(_time);
  float turn = 1.5f * speed * _length;
  if (!m_ExactFlick) turn += host::Random::range(0.0f, 360.0f);
  rotation->m_Speed = speed;
  rotation->m_Scale = -turn;
  rotation->m_OffsetAngle = m_StartAngle;
  rotation->Play("");
  m_WheelState = _State::Spinning;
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
  m_WheelState = _State::Loaded;
  // The animator sends its finish list before it applies its last pose, so
  // the resting pose is put on the wheel here and read back from it.
  host::SceneObject* center = m_WheelCenter.get();
  if (CRotateTransformAnimate* rotation = m_WheelRotationComp.get(); rotation && center) {
    const float end = rotation->m_Animate.evaluate(rotation->m_MaxTime) * rotation->m_Scale;
    host::Vec3 angles = rotation->m_OriginalScale;
    angles.z += end + rotation->m_OffsetAngle;
    if (rotation->m_UseLocalRotation) center->setLocalEulerAngles(angles);
    else center->setEulerAngles(angles);
  }
  m_StartAngle = WheelAngle();
  if (m_LayoutPending) UpdateSegments();

  const Layout l = ComputeLayout(m_SegmentCount);
  const int32_t segment = SegmentAtPointer(l, m_StartAngle);
  m_Winner = segment + 1;
  if (host::SceneObject* highlight = m_Highlight.get()) highlight->setActive(true);
  MarkWinner(segment);
  std::string text = CBaseBitmapFont::Localise(m_ResultFormat);
  const std::string number = std::to_string(m_Winner);
  if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, number);
  else text += " " + number;
  ShowResult(text);
  Util::ProcessMessages(m_OnWinnerMessages, number);
}

void CSpinTheWheel::MarkWinner(int32_t _segment) {
  const int32_t count = std::max<int32_t>(1, m_SegmentCount);
  const float arc = m_LabelRadius * (180.0f / static_cast<float>(count)) * kPi / 180.0f;
  const float size = std::min(1.0f, arc / 70.0f);
  for (size_t j = 0; j < m_SegmentNumbers.size() && j < static_cast<size_t>(2 * count); ++j) {
    CBaseBitmapFont* label = m_SegmentNumbers[j].get();
    if (!label) continue;
    const bool winner = static_cast<int32_t>(j) % count == _segment;
    const host::Color target = winner ? m_WinnerColour : m_NumberColour;
    const float scale = winner ? size * 1.4f : size;
    host::SceneObject& o = label->object();
    if (o.localScale().x != scale) o.setLocalScale(host::Vec3(scale, scale, 1.0f));
    host::Color wanted = target;
    wanted.a = label->m_ColourAndMaterial.m_Colour.a;
    if (!(label->m_ColourAndMaterial.m_Colour == wanted)) label->SetColour(wanted, -1.0f);
  }
}

void CSpinTheWheel::ShowResult(const std::string& _text) {
  if (CBaseBitmapFont* label = m_ResultLabel.get()) label->SetText(_text);
}

void CSpinTheWheel::OnAppFixedStep() {
  if (m_WheelState != _State::Spinning) return;
  // A tick as each segment edge passes the pointer.
  const int32_t segment = SegmentAtPointer(ComputeLayout(m_SegmentCount), WheelAngle());
  if (segment != m_LastTickSegment) {
    if (m_LastTickSegment >= 0) Util::ProcessMessages(m_OnTickMessages, static_cast<host::Component*>(this));
    m_LastTickSegment = segment;
  }
}

void CSpinTheWheel::onUpdate() {
  if (IsLoaded() && world().input().keyDown(host::Key::Return)) SpinWithRandomFlick();
}

void CSpinTheWheel::dumpVisible(host::DumpFields& _out) const {
  _out.push_back({"segments", static_cast<double>(m_SegmentCount)});
  _out.push_back({"angle", static_cast<double>(m_StartAngle)});
  _out.push_back({"winner", static_cast<double>(m_WheelState == _State::Spinning ? 0 : m_Winner)});
}

// ---- showing, hiding and the stored count ----------------------------------------

void CSpinTheWheel::AppLoaded() {
  m_HaveWeLoaded = true;
  UpdateSegments();
}

void CSpinTheWheel::OnAppShown() {
  m_WheelState = _State::Load;
  m_HaveWeLoaded = false;
  m_Winner = 0;
  ShowResult("");
  if (m_Highlight) m_Highlight->setActive(false);
}

void CSpinTheWheel::OnSettingsLoaded() {
  m_WheelState = _State::Loaded;
  if (host::SceneObject* center = m_WheelCenter.get()) center->setLocalEulerAngles(host::Vec3(0.0f, 0.0f, m_StartAngle));
  BuildWheelSegments();
  UpdateSegments();
}

void CSpinTheWheel::FadeAppOff() {
  CBaseApp::FadeAppOff();
  Util::ProcessMessages(m_OnHideMessages, static_cast<host::Component*>(nullptr));
}

std::string CSpinTheWheel::BuildSettingsText() const {
  const CSlider* slider = m_Slider.get();
  return slider ? host::formatShortest(slider->Value()) : std::string();
}

void CSpinTheWheel::ApplySettingsText(const std::string& _settings) {
  const std::vector<std::string> fields = host::split(_settings, ',');
  // Throws on a text that is no number: the shell then falls back to the
  // authored value and rewrites the store.
  const float value = host::toFloat(host::trim(fields.at(0)));
  if (!std::isfinite(value)) throw host::ParseError("the stored segment count \"" + _settings + "\" is no finite number");
  CSlider* slider = m_Slider.get();
  if (!slider) return;
  slider->SetValue(value);
}
