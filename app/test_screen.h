#pragma once
// The test screen: the first screen the app shows until the title screen
// and its tools arrive. It lays out the real art (background, header,
// tool tiles, balls, controls) and text, so a window or a headless
// screenshot shows at a glance that atlases, fonts, sprites, texts, buttons
// and sound work together.

#include "host/scene.h"

class CSprite;
class CBaseBitmapFont;
class CNumberValue;

namespace app {

// The screen's one action: "Draw" picks a number from 1 to 100, shows it on
// the large ball in its decade colour and says it.
class CTestScreen : public host::Component {
  HOST_COMPONENT(CTestScreen, host::Component)

 public:
  static void describe(host::TypeBuilder<CTestScreen>& t);

  host::Ref<CSprite> m_Ball;
  host::Ref<CSprite> m_BallNumber;
  host::Ref<CBaseBitmapFont> m_Result;
  host::Ref<CNumberValue> m_Speech;
  int32_t m_LastNumber = 0;

  void Draw();
};

void buildTestScreen(host::World& world);

}  // namespace app
