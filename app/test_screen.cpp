/*
 * Builds a complete screen in code instead of from a scene file, with a button that draws a random
 * number. The helpers each make one object with one graphic and return it, so the builder can set
 * further fields or keep it. A click on the button sends "Draw" to CTestScreen, which passes the
 * new number to the ball, the digits, the text and the speech. Game and CNumberValue are looked up
 * during the build, so they have to be in the world beforehand to take part.
 */
#include "app/test_screen.h"

#include <array>
#include <string>

#include "audio/CNumberValue.h"
#include "core/Game.h"
#include "core/Util.h"
#include "graphics/CAtlasManager.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CFontManager.h"
#include "graphics/CSprite.h"

namespace app {
namespace {

// Design pixels from the top-left of the 1080 x 1920 screen, as the art was
// drawn, to world units (the interface camera sits at the screen's centre).
host::Vec3 at(float x, float y, float z = 0.0f) { return {x - 540.0f, 960.0f - y, z}; }

// With a null parent the object stays at the top level. Otherwise the position is relative to the
// parent; the group objects here are never moved, so the results of at() can be used unchanged at
// any depth.
CSprite& sprite(host::World& world, host::SceneObject* parent, const std::string& name, const std::string& image,
                host::Vec3 position, float scale = 1.0f) {
  host::SceneObject& o = world.createObject(name);
  if (parent) o.setParent(parent, false);
  o.setLocalPosition(position);
  CSprite& s = o.addComponent<CSprite>();
  s.m_Misc.m_Filename = image;
  s.m_Scale = scale;
  s.m_ZOrder = position.z;  // a graphic places itself at its z order
  return s;
}

// The size goes into m_AddToSize, so a caller passes the growth and not the final size: the header
// passes 888 by 28, the draw button 560 by 0.
CSprite& frame(host::World& world, host::SceneObject* parent, const std::string& name, const std::string& image,
               host::Vec3 position, host::Vec2 size, float corner) {
  CSprite& s = sprite(world, parent, name, image, position);
  s.m_Misc.m_SliceCornerSize = corner;
  s.m_Misc.m_AddToSize = size;
  return s;
}

// The space multiplier set here is a starting value; a caller can replace it through the returned
// reference, as the title does.
CBaseBitmapFont& text(host::World& world, host::SceneObject* parent, const std::string& name, const std::string& font,
                      const std::string& value, host::Vec3 position, host::Color colour = {1.0f, 1.0f, 1.0f, 1.0f}) {
  host::SceneObject& o = world.createObject(name);
  if (parent) o.setParent(parent, false);
  o.setLocalPosition(position);
  CBaseBitmapFont& t = o.addComponent<CBaseBitmapFont>();
  t.m_Settings.m_FontName = font;
  t.m_Settings.m_UnmodifiedText = value;
  t.m_ColourAndMaterial.m_Colour = colour;
  t.m_ZOrder = position.z;
  t.m_Settings.m_SpaceMultiplier = 5.0f;
  return t;
}

// The lottery's decade colours: 1-9 white, 10-19 aqua, ... 90-99 black, 100 red.
const std::array<const char*, 11> kDecadeColours = {"white", "aqua", "purple", "green", "yellow", "blue",
                                                    "red",   "orange", "grey", "black", "red"};

}  // namespace

// The draw button names its method by text, so the name registered here and the one in its message
// must stay the same.
void CTestScreen::describe(host::TypeBuilder<CTestScreen>& t) {
  t.field("m_LastNumber", &CTestScreen::m_LastNumber).op("Draw", &CTestScreen::Draw);
}

void CTestScreen::Draw() {
  m_LastNumber = Util::RandomRange(1, 101);
  const std::string number = std::to_string(m_LastNumber);
  // Whole-number division picks the colour: 7 gives entry 0, white; 42 gives entry 4, yellow; 100
  // gives entry 10, red. A wider range of numbers would need more entries from 110 on. Each target
  // is tested first, so a missing one is left out and the others still update.
  if (CSprite* ball = m_Ball.get())
    ball->UpdateResource(std::string("balls/ball_") + kDecadeColours[static_cast<size_t>(m_LastNumber / 10)] + ".png");
  if (CSprite* digits = m_BallNumber.get()) digits->UpdateResource("balls/" + number + ".png");
  if (CBaseBitmapFont* result = m_Result.get()) result->SetText(number);
  if (CNumberValue* speech = m_Speech.get()) speech->SpeakNumber(static_cast<int64_t>(m_LastNumber));
}

// Works without Game or CNumberValue too: the screen is still built, but the button is not
// registered for touches or the number is not spoken.
void buildTestScreen(host::World& world) {
  host::SceneObject& atlasObject = world.createObject("AtlasManager");
  CAtlasManager& atlas = atlasObject.addComponent<CAtlasManager>();
  // Each name serves as the sheet's key and as part of its path, so "ui" gives "atlases/ui.xml".
  for (const char* name : {"ui", "balls"}) {
    CAtlasManager::AtlasData data;
    data.m_Name = name;
    data.m_AtlasData = std::string("atlases/") + name + ".xml";
    atlas.m_AtlasData.push_back(data);
  }

  host::SceneObject& fontObject = world.createObject("FontManager");
  CFontManager& fonts = fontObject.addComponent<CFontManager>();
  CFontManager::CFontData roboto;
  roboto.m_Name = "roboto";
  roboto.m_FontXmlFile = "fonts/roboto.xml";
  roboto.m_AssetName = "roboto";
  fonts.m_InitialFontList.push_back(roboto);

  host::SceneObject& screen = world.createObject("TestScreen");
  CTestScreen& logic = screen.addComponent<CTestScreen>();
  // at(540, 960, 50) is the screen's centre, (0, 0, 50). Depth falls towards the front: 50 for the
  // background, 20 for the header, 10 for pictures and 5 for the digits and labels on them.
  sprite(world, &screen, "Background", "background/background.png", at(540, 960, 50));

  static const std::array<const char*, 9> kTools = {
      "tool_lottery", "tool_single_number", "tool_large_ball", "tool_number_set", "tool_dice",
      "tool_cards",   "tool_random_lists",  "tool_wheel",      "tool_whack_a_ball"};
  // Matched with kTools by position, so a tool added or moved in one list needs the same change in
  // the other.
  static const std::array<const char*, 9> kToolTitles = {
      "@title_lottery", "@title_number", "@title_largeball", "@title_numberset", "@title_dice",
      "@title_cards",   "@title_lists",  "@title_wheel",     "@title_whack"};
  host::SceneObject& tiles = world.createObject("Tools");
  tiles.setParent(&screen, false);
  // Fills rows of three from the left. Tile 5 is in column 2 of row 1, so x is 880 and y is 1040;
  // its icon sits 40 above that point and its label 105 below.
  for (size_t i = 0; i < kTools.size(); ++i) {
    const float x = 200.0f + 340.0f * static_cast<float>(i % 3);
    const float y = 740.0f + 300.0f * static_cast<float>(i / 3);
    sprite(world, &tiles, kTools[i], std::string("icons/") + kTools[i] + ".png", at(x, y - 40.0f, 10), 0.75f);
    text(world, &tiles, std::string("label_") + kTools[i], "Roboto_32_Regular", kToolTitles[i], at(x, y + 105.0f, 5));
  }

  static const std::array<const char*, 10> kBalls = {"white", "aqua", "purple", "green", "yellow",
                                                     "blue",  "red",  "orange", "grey",  "black"};
  host::SceneObject& balls = world.createObject("Balls");
  balls.setParent(&screen, false);
  // One ball for each decade, with a number ending in 7 on it. For i = 4, x is 490 and the yellow
  // ball carries 47. Both pictures share position and scale, so the digits stay centred on the
  // ball.
  for (size_t i = 0; i < kBalls.size(); ++i) {
    const float x = 90.0f + 100.0f * static_cast<float>(i);
    sprite(world, &balls, std::string("ball_") + kBalls[i], std::string("balls/ball_") + kBalls[i] + ".png",
           at(x, 1640, 10), 0.5f);
    sprite(world, &balls, std::string("number_") + std::to_string(i * 10 + 7),
           "balls/" + std::to_string(i * 10 + 7) + ".png", at(x, 1640, 5), 0.5f);
  }

  frame(world, &screen, "Header", "frames/header.png", at(540, 110, 20), {1080.0f - 192.0f, 220.0f - 192.0f}, 80.0f);
  CBaseBitmapFont& title =
      text(world, &screen, "Title", "Roboto_64_Bold", "Randomiser Toolbox", at(540, 130, 5), {0.12f, 0.1f, 0.25f, 1.0f});
  title.m_Settings.m_SpaceMultiplier = 13.0f;  // a space's advance is authored per text, in design pixels

  // The three parts start out agreeing on 42, whose decade is yellow. m_LastNumber is not set to
  // it; that happens at the first Draw.
  CSprite& ball = sprite(world, &screen, "Ball", "balls/ball_yellow.png", at(400, 400, 10), 0.9f);
  CSprite& ballNumber = sprite(world, &screen, "BallNumber", "balls/42.png", at(400, 400, 5), 0.9f);
  CBaseBitmapFont& result = text(world, &screen, "Result", "Roboto_96_Bold", "42", at(720, 440, 5));

  CSprite& button = frame(world, &screen, "DrawButton", "frames/button_primary.png", at(540, 1800, 10), {560.0f, 0.0f}, 64.0f);
  button.m_ButtonData.m_ButtonType = CQuadButton::_ButtonType::Single;
  button.m_ButtonData.m_AudioSettings.m_Audio = "click";
  // Ties the click to this one CTestScreen: the message holds the component and the method's
  // registered name, and it is copied into the button's click list.
  ComponentMessenger::MessageData draw;
  draw.m_Script = &logic;
  draw.m_Method = "Draw";
  button.m_ButtonData.m_OnClick.push_back(draw);
  // The button is put straight among Game's receivers, because this screen has no click list to
  // lead there.
  if (Game* game = world.findFirst<Game>()) game->m_ProcessGenericClicks.push_back(&button.object());
  text(world, &screen, "DrawLabel", "Roboto_48_Bold", "@draw", at(540, 1825, 5));

  // Set at the end, when all the targets exist. Draw reads them on a click, so the order among
  // these lines does not matter.
  logic.m_Ball = &ball;
  logic.m_BallNumber = &ballNumber;
  logic.m_Result = &result;
  logic.m_Speech = world.findFirst<CNumberValue>();
}

}  // namespace app
