#pragma once
// The test screen: the first screen the app shows until the title screen
// and its tools arrive. It lays out the real art (background, header,
// tool tiles, balls, controls) and text, so a window or a headless
// screenshot shows at a glance that atlases, fonts, sprites, texts, buttons
// and sound work together.

#include "host/scene.h"

namespace app {

void buildTestScreen(host::World& world);

}  // namespace app
