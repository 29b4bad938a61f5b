// The back key's message list: sent once per press while its screen is up,
// not for the press that showed the screen, not while a page over it is open.

#include <gtest/gtest.h>

#include "message_fixture.h"
#include "widgets/CBackKeyMessages.h"

namespace message_test {
namespace {

TEST_F(MessageTest, TheBackKeySendsItsListOncePerPressWhileItsScreenIsUp) {
  // Another screen's back key shows this one, earlier in the same frame's
  // updates: that press is not this screen's.
  CBackKeyMessages& other = world.createObject("Other").addComponent<CBackKeyMessages>();
  host::SceneObject& page = world.createObject("Page");
  page.setActive(false);
  host::SceneObject& screen = world.createObject("Screen");
  screen.setActive(false);
  CBackKeyMessages& back = screen.addComponent<CBackKeyMessages>();
  back.m_OnBackMessages.push_back(To(*recorder, "Nothing"));
  back.m_BlockingObjects.push_back(&page);
  MessageData show;
  show.m_Script = &back;
  show.m_Type = _ObjectFunction::Enable;
  other.m_OnBackMessages.push_back(show);
  screen.setActive(true);  // shown and left once before, as screens are
  frames(1);
  screen.setActive(false);
  frames(1);

  auto press = [&] {
    input->keyDown(host::Key::Back);
    frames(1);
    input->keyUp(host::Key::Back);
    frames(2);  // held keys and later frames send nothing more
  };
  press();
  ASSERT_TRUE(screen.activeSelf());
  EXPECT_TRUE(recorder->calls.empty());
  other.object().setActive(false);

  press();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Nothing"}));
  page.setActive(true);  // a page over the screen takes the key
  press();
  EXPECT_EQ(recorder->calls.size(), 1u);
  page.setActive(false);
  press();
  EXPECT_EQ(recorder->calls.size(), 2u);
}

}  // namespace
}  // namespace message_test
