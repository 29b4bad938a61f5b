#pragma once
// CScreenFit: keeps the whole design screen in view on a screen of any shape.
// On a screen as narrow as the design screen's shape or narrower (a tall
// phone), the design width fills the screen (ScaleToFitWidth) and the extra
// height goes above and below; on a wider one (a tablet, a landscape window)
// the design height fills it (ScaleToFitHeight) and the design screen stands
// in a centred column with room at the sides. Each time the screen's pixel
// size changes it sets Game's scale type and has Game measure the screen
// again at once: it runs before everything else of the fixed step and of the
// frame update, so sprites, texts and anchors placed later in the same step
// see the new measures. A screen of no pixels is ignored: the last layout
// stays.

#include "host/math.h"
#include "host/registry.h"
#include "host/scene.h"

class CScreenFit : public host::Component {
  HOST_COMPONENT(CScreenFit, host::Component)

 public:
  static void describe(host::TypeBuilder<CScreenFit>& t);

  // Off: Game's authored scale type stays; the metrics are still refreshed
  // on a change of size.
  bool m_KeepDesignScreenWhole = true;
  host::Vec2 m_ScreenSize{0.0f};  // run-time: the pixel size last laid out for

  // Sets the fit for the current screen when its size has changed; true
  // when it did.
  bool Fit();

  void onFixedStep() override { Fit(); }
  void onUpdate() override { Fit(); }
};
