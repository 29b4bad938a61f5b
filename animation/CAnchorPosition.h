#pragma once
// CAnchorPosition: pins its object to a screen edge or corner, so one scene
// layout fits every screen shape. The screen is Game's calculated screen:
// W = m_CalcPixelWidth wide, O = m_OrthographicSize (half the height) high,
// the interface camera looking at its centre.
//
//   TopLeft / TopRight      (∓W/2 ± t.x, O − t.y)
//   BottomLeft              (−W/2 + t.x, −(O + t.y))
//   BottomRight             (W/2 + t.x, −(O + t.y))
//   BottomCenter            (2 t.x, −O + t.y, previous z + t.z)
//   TopCenter               (−t.x, O − t.y)
//   RightCenter/LeftCenter  (±(W/2 − t.x), −t.y)
//   ScreenPosition          own world position + t
//   WorldSpace              own world position
//   any other anchor        the coordinates computed before
//
// where t is the offset. The bottom anchors are not mirror images of the top
// ones: their offsets carry the signs shown. Coordinates that an anchor
// leaves alone keep the value of the previous placement (zero before the
// first).
//
// With m_SingleUpdate it places once after each enabling and then stops,
// except that a change of the screen's measures (a resized window, a turned
// phone) places it again: the layout always follows the current screen.

#include <cstdint>
#include <vector>

#include "graphics/GraphicsEnums.h"
#include "host/math.h"
#include "host/registry.h"
#include "host/scene.h"

class CAnchorPosition : public host::Component {
  HOST_COMPONENT(CAnchorPosition, host::Component)

 public:
  static void describe(host::TypeBuilder<CAnchorPosition>& t);

  // An offset kept per kind of phone; counted when enabled, not used for
  // placement.
  struct CPhoneTypeOffset {
    host::Vec3 m_Offset{0.0f};
    static void describe(host::RecordBuilder<CPhoneTypeOffset>& _record);
  };

  bool m_SingleUpdate = true;
  bool m_ResetOnEnable = false;  // not read
  host::Vec3 m_OffsetPosition{0.0f};
  _ORIGIN m_Anchor = _ORIGIN::WorldSpace;
  std::vector<CPhoneTypeOffset> m_PhoneTypeOffsets;
  bool m_Updated = false;
  int32_t m_PhoneTypeCount = 0;
  host::Vec3 m_AnchorPosition{0.0f};
  host::Vec3 m_TempOffset{0.0f};

  // Places the object again at once (and lets a single update run again).
  void UpdatePosition();

  // The anchor position for an anchor, offset, screen and the previous
  // result; `own` is the object's world position.
  static host::Vec3 Compute(_ORIGIN _anchor, const host::Vec3& _offset, float _width, float _orthoSize,
                            const host::Vec3& _previous, const host::Vec3& _own);

  void onEnable() override;
  void onFixedStep() override;

 private:
  void Place();
  host::Vec2 m_PlacedScreen{-1.0f};  // (W, O) of the last placement
};
