// The slider driven by real touches on its bar, set from texts, and loading
// its stored value on the fixed step.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/graphics_fixture.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/text.h"
#include "widgets/CSlider.h"

namespace {

class SliderRecorder : public host::Component {
  HOST_COMPONENT(SliderRecorder, host::Component)

 public:
  static void describe(host::TypeBuilder<SliderRecorder>& t) { t.op("Changed", &SliderRecorder::Changed); }
  void Changed() { ++changes; }
  int changes = 0;
};

// A bar 200 x 20 and a disc 20 x 20 on one sheet.
std::string SliderAtlas() {
  const auto image = [](int id, const char* file, int w, int h) {
    const std::string size = std::to_string(w) + "," + std::to_string(h);
    return "<Image id=\"" + std::to_string(id) + "\" size=\"" + size + "\" trim=\"" + size +
           "\" trimAmounts=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" file=\"" + file +
           "\" pivot=\"0.5,0.5\" border=\"0\" uv=\"0,0,1,1\"/>";
  };
  return "<Settings><Sheets count=\"1\"><Sheet index=\"0\" texture=\"\">" + image(0, "bar.png", 200, 20) +
         image(1, "disc.png", 20, 20) + "</Sheet></Sheets></Settings>";
}

class SliderTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    game->m_LogSettings.m_LogTypes = 0;  // the label has no fonts here; its complaints are not the point
    makeAtlas(SliderAtlas());
    recorder = &world.createObject("Recorder").addComponent<SliderRecorder>();
  }

  CSlider& makeSlider(const std::string& _key = "", float _value = 0.0f, float _max = 100.0f) {
    CSprite& bar = makeSprite("Bar", "bar.png");
    CSprite& disc = makeSprite("Disc", "disc.png");
    disc.object().setLocalPosition({0.0f, 5.0f, 0.0f});
    CBaseBitmapFont& label = world.createObject("Label").addComponent<CBaseBitmapFont>();
    host::SceneObject& o = world.createObject("Slider");
    o.setActive(false);  // configured before it is enabled, as a scene configures it
    CSlider& slider = o.addComponent<CSlider>();
    slider.m_SliderBar = &bar;
    slider.m_SliderDisc = &disc;
    slider.m_Label = &label;
    slider.m_SliderPadding = {10.0f, 10.0f};
    slider.m_SavedSettingVar = _key;
    slider.m_ActualValue = _value;
    slider.m_MinMaxValues.y = _max;
    MessageData changed;
    changed.m_Script = recorder;
    changed.m_Method = "Changed";
    slider.m_OnValueChangeMessages.push_back(changed);
    game->m_ProcessGenericClicks.push_back(&o);
    o.setActive(true);
    frames(10);
    return slider;
  }

  void tap(float _x) {
    input->press(0, screenAt(_x, 0.0f));
    frames(1);
    input->release(0);
    frames(1);
  }

  SliderRecorder* recorder = nullptr;
};

TEST_F(SliderTest, ATouchOnTheBarSetsTheValueOverTheWholeRangeAndMovesTheDisc) {
  CSlider& slider = makeSlider("", 20.0f);
  EXPECT_FLOAT_EQ(slider.m_SliderDisc->m_Offset.x, 200.0f * (0.2f - 0.5f));
  EXPECT_FLOAT_EQ(slider.m_SliderDisc->m_Offset.y, 5.0f);  // the disc keeps its height
  struct Case {
    float x;
    float value;
  };
  // The span is max + 1 - min: the middle reads 50 (50.5 truncated) and the
  // last stretch of the bar reads 100; the padding still counts, clamped.
  const Case cases[] = {{-100.0f, 0.0f}, {0.0f, 50.0f},    {99.0f, 100.0f},
                        {-105.0f, 0.0f}, {105.0f, 100.0f}, {150.0f, 100.0f} /* outside: unchanged */,
                        {-50.0f, 25.0f}};
  for (const Case c : cases) {
    SCOPED_TRACE(c.x);
    const float before = slider.Value();
    const int changes = recorder->changes;
    tap(c.x);  // the release, with the controller's positions already zero, moves nothing
    EXPECT_FLOAT_EQ(slider.Value(), c.value);
    EXPECT_FLOAT_EQ(slider.m_SliderDisc->m_Offset.x, 200.0f * (c.value / 100.0f - 0.5f));
    EXPECT_EQ(slider.m_Label->m_Settings.m_UnmodifiedText, host::formatShortest(c.value));
    EXPECT_EQ(recorder->changes, changes + (c.value != before ? 1 : 0));
  }
  // Dragging along the bar follows the finger; holding still sends nothing more.
  input->press(0, screenAt(-100.0f, 0.0f));
  frames(1);
  input->move(0, screenAt(40.0f, 0.0f));
  frames(1);
  EXPECT_FLOAT_EQ(slider.Value(), 70.0f);
  const int changes = recorder->changes;
  frames(5);
  EXPECT_EQ(recorder->changes, changes);
  input->release(0);
  frames(1);

  slider.object().sendMessage("Enable", std::string("FALSE"));
  tap(-100.0f);
  EXPECT_FLOAT_EQ(slider.Value(), 70.0f);
}

TEST_F(SliderTest, SetValueReadsTheTextTheSameInEveryLocaleStoresItAndSetsTheDoubleClickTime) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;  // a comma-decimal locale

  CSlider& slider = makeSlider("rate", 10.0f);
  slider.object().sendMessage("SetValue", std::string("33.7"));
  EXPECT_FLOAT_EQ(slider.Value(), 33.0f);  // whole numbers
  EXPECT_EQ(host::Preferences::shared().getString("rate"), "33");

  slider.m_WholeNumbers = false;
  slider.object().sendMessage("SetValue", std::string("33.7"));
  EXPECT_FLOAT_EQ(slider.Value(), 33.7f);
  EXPECT_EQ(slider.m_Label->m_Settings.m_UnmodifiedText, "33.7");
  EXPECT_EQ(host::Preferences::shared().getString("rate"), "33.7");
  EXPECT_NEAR(game->m_ClickSettings.m_DoubleClickTimer, 1.25f - 33.7f * 0.011f, 1e-5f);

  host::ScopedLogCapture log;
  for (const char* bad : {"abc", "33,7", "", "12x"}) slider.object().sendMessage("SetValue", std::string(bad));
  EXPECT_TRUE(log.contains("SetValue"));
  EXPECT_FLOAT_EQ(slider.Value(), 33.7f);
  EXPECT_EQ(host::Preferences::shared().getString("rate"), "33.7");

  slider.object().sendMessage("SetValue", std::string("500"));  // kept to the range
  EXPECT_FLOAT_EQ(slider.Value(), 100.0f);

  // Set from a number, the value waits for the next redraw to be shown and reported.
  const int changes = recorder->changes;
  slider.SetValue(12.5f);
  EXPECT_EQ(recorder->changes, changes);
  slider.object().sendMessage("UpdateSliderDisc");
  EXPECT_EQ(recorder->changes, changes + 1);
  EXPECT_EQ(slider.m_Label->m_Settings.m_UnmodifiedText, "12.5");

  std::setlocale(LC_ALL, previous.c_str());
  if (!german) GTEST_SKIP() << "no de_DE.UTF-8 locale: the locale half was not shown";
}

TEST_F(SliderTest, AStoredValueIsLoadedAtTheFirstStepsAndTheDoubleClickTimeNeverGoesNegative) {
  struct Case {
    const char* stored;
    float max;
    float value;
    float doubleClick;
    const char* storedAfter;
  };
  const Case cases[] = {
      {"50", 100.0f, 50.0f, 0.7f, "50"},
      {"200", 200.0f, 200.0f, 0.0f, "200"},                    // 1.25 - 2.2 would be negative
      {"150", 100.0f, 100.0f, 0.15f, "100"},                   // outside the range: clamped, and stored so
      {"junk", 100.0f, 40.0f, 1.25f - 40.0f * 0.011f, "40"},   // logged; the value stays and replaces the bad text
      {nullptr, 100.0f, 40.0f, 1.25f - 40.0f * 0.011f, "40"},  // nothing stored: the value is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    host::Preferences::shared().deleteKey("rate");
    if (c.stored) host::Preferences::shared().setString("rate", c.stored);
    host::ScopedLogCapture log;
    CSlider& slider = makeSlider("rate", 40.0f, c.max);
    EXPECT_FLOAT_EQ(slider.Value(), c.value);
    EXPECT_NEAR(game->m_ClickSettings.m_DoubleClickTimer, c.doubleClick, 1e-5f);
    EXPECT_EQ(host::Preferences::shared().getString("rate"), c.storedAfter);
    EXPECT_EQ(log.contains("junk"), c.stored && std::string(c.stored) == "junk");
    world.destroy(slider.object());
    frames(1);
  }
}

}  // namespace
