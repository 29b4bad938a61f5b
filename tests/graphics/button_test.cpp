// Quad buttons driven by real touches: the scripted input feeds the touch
// controller, Game dispatches "ProcessGenericClicks", the sprite hit-tests
// and clicks its button.

#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace {

using Type = CQuadButton::_ButtonType;

// Counts what the buttons' lists send it; answers rules.
class Counter : public host::Component {
  HOST_COMPONENT(Counter, host::Component)

 public:
  static void describe(host::TypeBuilder<Counter>& t) {
    t.op("Clicked", &Counter::Clicked)
        .op("Released", &Counter::Released)
        .op("Sprite", &Counter::Sprite)
        .op("Allow", &Counter::Allow)
        .op("Refuse", &Counter::Refuse);
  }
  void Clicked() { ++clicks; }
  void Released() { ++releases; }
  void Sprite() { ++spriteMessages; }
  void Allow(host::SceneObject* _asking) {
    asking = _asking;
    Game::Instance()->PassedRules(true);
  }
  void Refuse(host::SceneObject* _asking) { asking = _asking; }

  int clicks = 0;
  int releases = 0;
  int spriteMessages = 0;
  host::SceneObject* asking = nullptr;
};

MessageData To(Counter& _counter, const char* _method) {
  MessageData m;
  m.m_Script = &_counter;
  m.m_Method = _method;
  return m;
}

class ButtonTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    makeAtlas(OneImageAtlas("btn.png", 100, 100));
    counter = &world.createObject("Counter").addComponent<Counter>();
    game->m_ClickSettings.m_OnClickedSpriteMessages.push_back(To(*counter, "Sprite"));
  }

  // A 100 x 100 button centred on world (200, 300), past the quarter second
  // a freshly shown button ignores touches.
  CSprite& makeButton(Type _type, const char* _name = "Button") {
    CSprite& sprite = makeSprite(_name, "btn.png");
    sprite.object().setPosition({200.0f, 300.0f, 0.0f});
    sprite.m_ButtonData.m_ButtonType = _type;
    sprite.m_ButtonData.m_OnClick.push_back(To(*counter, "Clicked"));
    sprite.m_ButtonData.m_OnRelease.push_back(To(*counter, "Released"));
    game->m_ProcessGenericClicks.push_back(&sprite.object());
    frames(15);
    return sprite;
  }

  void press() {
    input->press(0, screenAt(200.0f, 300.0f));
    frames(1);
  }
  void release() {
    input->release(0);
    frames(1);
  }

  Counter* counter = nullptr;
};

TEST_F(ButtonTest, ASingleButtonClicksOnThePressReleasesOnTheReleaseAndIsDebounced) {
  CSprite& button = makeButton(Type::Single);
  press();
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(counter->spriteMessages, 1);  // Game's clicked-sprite list follows the click
  EXPECT_EQ(game->m_ClickSettings.OnClickedSprite(), &button);
  frames(5);  // held: no further clicks
  release();
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(counter->releases, 1);

  // A second press 0.1 s after the first is refused; 0.3 s after, it clicks.
  struct Case {
    int framesBetweenPresses;
    int clicks;
  };
  for (const Case c : {Case{5, 1}, Case{15, 2}}) {
    frames(20);
    counter->clicks = 0;
    press();
    release();
    frames(c.framesBetweenPresses - 2);
    press();
    release();
    EXPECT_EQ(counter->clicks, c.clicks) << c.framesBetweenPresses;
  }
}

TEST_F(ButtonTest, EachTypeTurnsAPressHeldForTenFramesIntoItsOwnMessages) {
  struct Case {
    Type type;
    int clicks, releases, spriteMessages;
  };
  const Case cases[] = {
      {Type::None, 0, 0, 0},
      {Type::Single, 1, 1, 1},
      {Type::RemoteClickOnly, 1, 0, 1},  // once until reset: the release is not clicked either
      {Type::UIBlocker, 0, 0, 0},
      {Type::DoubleClick, 0, 0, 1},  // a first click opens the window and tells Game's list only
      {Type::Swipe, 10, 1, 10},
      {Type::Continuous, 10, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    CSprite& button = makeButton(c.type);
    *counter = Counter{};
    press();
    frames(9);
    release();
    EXPECT_EQ(counter->clicks, c.clicks);
    EXPECT_EQ(counter->releases, c.releases);
    EXPECT_EQ(counter->spriteMessages, c.spriteMessages);
    world.destroy(button.object());
    frames(20);  // the double-click window and the debounce run out
  }

  // After a release a swipe is debounced, a continuous button is not.
  for (const auto& [type, clicks] : {std::pair{Type::Swipe, 0}, std::pair{Type::Continuous, 1}}) {
    CSprite& button = makeButton(type);
    press();
    release();
    counter->clicks = 0;
    press();
    EXPECT_EQ(counter->clicks, clicks);
    release();
    world.destroy(button.object());
    frames(20);
  }
}

TEST_F(ButtonTest, ADoubleClickButtonClicksOnASecondPressWithinTheWindow) {
  makeButton(Type::DoubleClick);
  press();
  release();
  press();  // 0.02 s after the release
  EXPECT_EQ(counter->clicks, 1);
  release();
  EXPECT_EQ(counter->clicks, 1);

  frames(20);
  press();
  release();
  frames(15);  // the window (0.2 s after the last frame down) closes
  press();
  release();
  EXPECT_EQ(counter->clicks, 1);
}

TEST_F(ButtonTest, ATouchedBlockerSilencesTheButtonsBeneathIt) {
  CSprite& blocker = makeSprite("Blocker", "btn.png");
  blocker.object().setPosition({200.0f, 300.0f, -1.0f});
  blocker.m_ButtonData.m_ButtonType = Type::UIBlocker;
  game->m_UIData.m_UIBlockers.push_back(host::ComponentRef(&blocker));
  game->m_ProcessGenericClicks.push_back(&blocker.object());
  for (const Type type : {Type::Single, Type::DoubleClick, Type::Swipe, Type::Continuous}) {
    SCOPED_TRACE(static_cast<int>(type));
    CSprite& button = makeButton(type);
    *counter = Counter{};
    press();
    EXPECT_TRUE(game->m_UIBlockerPressed);
    frames(3);
    release();
    press();
    release();
    EXPECT_EQ(counter->clicks + counter->releases + counter->spriteMessages, 0);
    world.destroy(button.object());
    frames(20);
  }
}

TEST_F(ButtonTest, ARefusedClickSendsNothingAndLeavesTheDebounceAsItWas) {
  struct Case {
    const char* what;
    const char* rule;  // nullptr: no rule
    bool clickEnabled;
    float globalDisable;
    int clicks;
  };
  const Case cases[] = {
      {"rule refuses", "Refuse", true, 0.0f, 0},
      {"rule allows", "Allow", true, 0.0f, 1},
      {"clicks switched off", nullptr, false, 0.0f, 0},
      {"global lock", nullptr, true, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSprite& button = makeButton(Type::Single);
    *counter = Counter{};
    if (c.rule) button.m_ButtonData.m_Rules.push_back(To(*counter, c.rule));
    button.m_ButtonData.m_ClickEnabled = c.clickEnabled;
    game->m_ClickSettings.m_DisableClickTimer = c.globalDisable;
    press();
    EXPECT_EQ(counter->clicks, c.clicks);
    EXPECT_EQ(button.m_ButtonData.m_InternalClickTime > 0.0f, c.clicks > 0);
    if (c.rule) {
      EXPECT_EQ(counter->asking, &button.object());  // the rule is asked about the sprite
    }
    release();
    game->m_ClickSettings.m_DisableClickTimer = 0.0f;
    world.destroy(button.object());
    frames(20);
  }
}

TEST_F(ButtonTest, ForcedClickMessagesGoOnlyFromTypesThatClick) {
  CSprite& single = makeButton(Type::Single, "Single");
  CSprite& blocker = makeButton(Type::UIBlocker, "Blocker");
  CSprite& none = makeButton(Type::None, "None");
  blocker.object().sendMessage("ForceClickMessages", std::string());
  none.object().sendMessage("ForceClickMessages", std::string());
  EXPECT_EQ(counter->clicks, 0);
  single.object().sendMessage("ForceClickMessages", std::string());
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(counter->spriteMessages, 0);  // the list alone, no click handling
}

}  // namespace
