// The lottery: draws without repeats over a range, the all-drawn rule and
// the reset, the strip and its scrolling, uniform draws, lifetime counts
// and their repair, the machine's motion in the globe and the box, the
// stored settings, and the bingo calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/CPoolManager.h"
#include "data/CMetaData.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/log.h"
#include "tools/CBall.h"
#include "tools/CBallManager.h"
#include "tools/CBingoLingo.h"
#include "tools/CDrawnBallPrefab.h"
#include "tools/CDrawnBalls.h"
#include "tools/CGlobalStyleLottery.h"
#include "tools_fixture.h"
#include "widgets/CEditBox.h"
#include "widgets/CSwiper.h"

namespace tools_test {
namespace {

using host::Vec3;

// The lottery as a scene lays it out: a pool with the "ball" group (100
// balls of three sprites) and the "drawnBall" strip (16 tiles), the key
// store, and the tool holding the range boxes, the strip's swiper, the
// draw and reset looks, the machine (a globe and a box) and the board
// (made from a tile template).
class LotteryTest : public ToolSceneTest {
 protected:
  static constexpr int kStripEntries = 16;

  void SetUp() override {
    ToolSceneTest::SetUp();
    world.createObject("MetaData").addComponent<CMetaData>();

    host::SceneObject& templates = world.createObject("[Templates]");
    templates.setActive(false);
    host::SceneObject& ball = world.createObject("Ball", &templates);
    CBall& look = ball.addComponent<CBall>();
    look.m_Background = &Sprite("Background", &ball);
    look.m_Number = &Sprite("Number", &ball);
    look.m_Shine = &Sprite("Shine", &ball);
    host::SceneObject& tile = world.createObject("Tile", &templates);
    tile.addComponent<CSprite>();
    CDrawnBallPrefab& tileLook = tile.addComponent<CDrawnBallPrefab>();
    tileLook.m_Background = tile.getComponent<CSprite>();
    tileLook.m_Value = &world.createObject("Value", &tile).addComponent<CBaseBitmapFont>();

    toolObject = &world.createObject("Lottery");
    toolObject->setActive(false);
    tool = &toolObject->addComponent<CGlobalStyleLottery>();
    tool->m_SavedSettingVar = "lottery";
    minBox = &EditBox("Min", toolObject, "1");
    maxBox = &EditBox("Max", toolObject, "90");
    tool->m_MinimumEditBox = minBox;
    tool->m_MaximumEditBox = maxBox;
    host::SceneObject& strip = world.createObject("Strip", toolObject);
    swiper = &world.createObject("Swiper", toolObject).addComponent<CSwiper>();
    swiper->m_ObjectToUpdate = &strip;
    tool->m_SwipeComp = swiper;
    drawOn = &world.createObject("DrawOn", toolObject);
    drawOff = &world.createObject("DrawOff", toolObject);
    resetOn = &world.createObject("ResetOn", toolObject);
    resetOff = &world.createObject("ResetOff", toolObject);
    tool->m_DrawBallOnButton = drawOn;
    tool->m_DrawBallOffButton = drawOff;
    tool->m_ResetButtonOn = resetOn;
    tool->m_ResetButtonOff = resetOff;

    host::SceneObject& machineObject = world.createObject("Machine", toolObject);
    machine = &machineObject.addComponent<CBallManager>();
    machine->m_SavedSettingVarToUse = "lottery_counts";
    machine->m_OnEnableMessages.push_back(To(machine, "Reset"));
    machine->m_OnAllBallsDrawnMessages.push_back(Note("all drawn"));
    host::SceneObject& bigBall = world.createObject("BigBall", &machineObject);
    CBall& bigLook = bigBall.addComponent<CBall>();
    bigLook.m_Background = &Sprite("Background", &bigBall);
    bigLook.m_Number = &Sprite("Number", &bigBall);
    for (CBallManager::_Type type : {CBallManager::_Type::Globe, CBallManager::_Type::Bounce}) {
      CBallManager::CTypeData data;
      data.m_Type = type;
      const bool globe = type == CBallManager::_Type::Globe;
      data.m_SpawnPoint =
          &Point(globe ? "GlobeSpawn" : "BoxSpawn", &machineObject, globe ? Vec3{0, 500, 0} : Vec3{0, 300, 0});
      data.m_CenterPoint =
          &Point(globe ? "GlobeCentre" : "BoxFloor", &machineObject, globe ? Vec3{0, 300, 0} : Vec3{0, -200, 0});
      data.m_RadiusOrFloor = 250.0f;
      data.m_BounceMultiplier = 1.05f;
      data.m_Speed = 60.0f;
      data.m_3DBallData.m_3DBallPrefab = &bigBall;
      data.m_3DBallData.m_BallLook = &bigLook;
      machine->m_TypeData.push_back(data);
    }
    tool->m_BallManager = machine;

    host::SceneObject& board = world.createObject("Board", toolObject);
    drawn = &board.addComponent<CDrawnBalls>();
    drawn->m_DrawnBallParent = &board;
    drawn->m_BoardTilePrefab = &tile;
    tool->m_DrawnBallsComp = drawn;

    host::SceneObject& poolObject = world.createObject("Pool");
    pool = &poolObject.addComponent<CPoolManager>();
    host::SceneObject& lists = world.createObject("PoolLists");
    CPoolPrefabList& list = lists.addComponent<CPoolPrefabList>();
    list.m_Prefabs = {{"ball", CBallManager::kBallCount, &ball, &machineObject},
                      {"drawnBall", kStripEntries, &tile, &strip}};
    frame(0.0f);   // the pool and the key store start
    frame(0.02f);  // the key store loads; the list hands its groups over
  }

  host::SceneObject& Point(const std::string& _name, host::SceneObject* _parent, Vec3 _at) {
    host::SceneObject& o = world.createObject(_name, _parent);
    o.setPosition(_at);
    return o;
  }
  CEditBox& EditBox(const std::string& _name, host::SceneObject* _parent, const std::string& _text) {
    CEditBox& box = world.createObject(_name, _parent).addComponent<CEditBox>();
    box.m_TextSettings.m_Type = CEditBox::_Type::NumbersOnly;
    box.m_TextSettings.m_MinMaxValues = {0.0f, 99.0f};
    box.m_TextSettings.m_Text = _text;
    return box;
  }

  // Shown, loaded, and the machine filled: a game is on.
  void ShowAndFill() {
    ASSERT_NO_FATAL_FAILURE(ShowLoaded(*tool));
    for (int i = 0; i < 400 && machine->m_State != CBallManager::_State::Playing; ++i) Steps(1);
    ASSERT_EQ(machine->m_State, CBallManager::_State::Playing);
  }
  void SetRange(int _min, int _max) {
    minBox->SetText(std::to_string(_min));
    maxBox->SetText(std::to_string(_max));
    machine->ResetBallsAfterMinMaxUpdate();
  }
  // The draw control as the scene wires it: the rule, then the draw.
  bool PressDraw() {
    MessageList rules{To(tool, "IsButtonAllowed")};
    if (!Util::CheckRules(rules, nullptr)) return false;
    machine->object().sendMessage("Show3DBall");
    return true;
  }
  host::SceneObject* BallObject(int _n) const { return machine->m_BallItems.at(static_cast<size_t>(_n)).m_Ball.get(); }
  float TileAlpha(int _n) const { return drawn->m_Balls.at(static_cast<size_t>(_n))->m_ColourAndMaterial.m_Colour.a; }
  // The strip entries shown, by their labels, in pool order.
  std::vector<std::string> StripLabels() const {
    std::vector<std::string> out;
    for (const CPoolItem& item : pool->FindGroup("drawnBall")->m_PoolPrefabArray)
      if (item.m_Object->activeSelf())
        out.push_back(item.m_Object->getComponent<CDrawnBallPrefab>()->m_Value->m_Settings.m_UnmodifiedText);
    return out;
  }

  CGlobalStyleLottery* tool = nullptr;
  CEditBox* minBox = nullptr;
  CEditBox* maxBox = nullptr;
  CSwiper* swiper = nullptr;
  host::SceneObject* drawOn = nullptr;
  host::SceneObject* drawOff = nullptr;
  host::SceneObject* resetOn = nullptr;
  host::SceneObject* resetOff = nullptr;
  CBallManager* machine = nullptr;
  CDrawnBalls* drawn = nullptr;
  CPoolManager* pool = nullptr;
};

// ---- a game -------------------------------------------------------------------

TEST_F(LotteryTest, RangeFiveToSevenDrawsEachOnceThenRefusesAndLightsTheReset) {
  FixedSeed seed(5);
  ShowAndFill();
  SetRange(5, 7);
  for (int n = 0; n < 100; ++n) EXPECT_EQ(BallObject(n)->activeSelf(), n >= 5 && n <= 7) << n;
  EXPECT_TRUE(resetOff->activeSelf());
  EXPECT_FALSE(resetOn->activeSelf());

  std::vector<int32_t> draws;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PressDraw()) << "draw " << i;
    draws.push_back(tool->m_PreviousBallId);
    EXPECT_FALSE(BallObject(draws.back())->activeSelf()) << "the drawn ball leaves the tumble";
    EXPECT_EQ(recorder->events.size(), i == 2 ? 1u : 0u) << "the all-drawn list goes with the third draw only";
  }
  EXPECT_EQ(std::set<int32_t>(draws.begin(), draws.end()), (std::set<int32_t>{5, 6, 7}));
  EXPECT_EQ(drawn->m_InGameDrawnBalls, draws);
  EXPECT_TRUE(drawn->m_BallsAllowed.empty());
  for (int n = 0; n < 100; ++n) EXPECT_FLOAT_EQ(TileAlpha(n), n >= 5 && n <= 7 ? 1.0f : 0.2f) << n;
  // The strip holds the earlier two, the big ball the latest.
  EXPECT_EQ(StripLabels(), (std::vector<std::string>{std::to_string(draws[0]), std::to_string(draws[1])}));
  EXPECT_EQ(machine->m_TypeData[0].m_3DBallData.m_BallLook->m_Value, draws[2]);
  EXPECT_FALSE(resetOn->activeSelf()) << "the reset lights when a draw is refused";

  EXPECT_FALSE(PressDraw());
  EXPECT_EQ(drawn->m_InGameDrawnBalls.size(), 3u);
  EXPECT_TRUE(resetOn->activeSelf());
  EXPECT_FALSE(resetOff->activeSelf());

  // Reset: a new game over the same range, the board faint and the strip empty.
  machine->ResetBallsAfterMinMaxUpdate();
  EXPECT_EQ(drawn->m_BallsAllowed.size(), 3u);
  EXPECT_TRUE(drawn->m_InGameDrawnBalls.empty());
  EXPECT_EQ(tool->m_PreviousBallId, -1);
  EXPECT_TRUE(StripLabels().empty());
  EXPECT_TRUE(resetOff->activeSelf());
  EXPECT_TRUE(drawOn->activeSelf());
  for (int n = 5; n <= 7; ++n) {
    EXPECT_FLOAT_EQ(TileAlpha(n), 0.2f);
    EXPECT_TRUE(BallObject(n)->activeSelf());
  }
  EXPECT_TRUE(PressDraw());
}

TEST_F(LotteryTest, TheDrawWaitsWhileTheMachineFillsWithoutLightingTheReset) {
  tool->object().setActive(true);
  Steps(3);
  ASSERT_EQ(machine->m_State, CBallManager::_State::Spawning);
  EXPECT_FALSE(PressDraw());
  EXPECT_TRUE(resetOff->activeSelf());
  EXPECT_FALSE(resetOn->activeSelf());
  // One ball each time 0.025 s has gathered, at most one a step: 100 balls in 200 steps.
  Steps(196);
  EXPECT_EQ(machine->m_State, CBallManager::_State::Spawning);
  Steps(2);
  EXPECT_EQ(machine->m_State, CBallManager::_State::Playing);
  EXPECT_EQ(machine->m_BallItems.size(), 100u);
  EXPECT_TRUE(PressDraw());
}

TEST_F(LotteryTest, RangesAreClampedAndAMinimumAboveTheMaximumDrawsBetweenThem) {
  ShowAndFill();
  struct Case {
    const char* min;
    const char* max;
    Vec3 want;
  };
  for (const Case& c : {Case{"7", "5", {5, 7, 0}}, Case{"-20", "150", {0, 99, 0}}, Case{"99", "99", {99, 99, 0}},
                        Case{"x", "4", {99, 99, 0}}}) {  // no number: the last range that read
    minBox->SetText(c.min);
    maxBox->SetText(c.max);
    const host::Vec2 range = tool->GetMinMaxBallValues();
    EXPECT_EQ(range.x, c.want.x) << c.min << "-" << c.max;
    EXPECT_EQ(range.y, c.want.y) << c.min << "-" << c.max;
  }
  // A game over 7-5 draws exactly 5, 6 and 7.
  SetRange(7, 5);
  std::set<int32_t> seen;
  while (PressDraw()) seen.insert(tool->m_PreviousBallId);
  EXPECT_EQ(seen, (std::set<int32_t>{5, 6, 7}));
}

TEST_F(LotteryTest, TheTwelfthStripEntryMovesTheSwiper) {
  FixedSeed seed(3);
  ShowAndFill();
  SetRange(0, 99);
  ASSERT_TRUE(PressDraw());  // the first draw adds no entry
  for (int entry = 1; entry <= 11; ++entry) {
    ASSERT_TRUE(PressDraw());
    EXPECT_EQ(swiper->m_MinPosition.x, -1000.0f) << "entry " << entry;
  }
  ASSERT_TRUE(PressDraw());  // entry 12: pool index 11, x = 2134
  EXPECT_FLOAT_EQ(swiper->m_MinPosition.x, -1134.0f);
  EXPECT_FLOAT_EQ(swiper->OffsetPosition().x, -1134.0f);
  EXPECT_EQ(StripLabels().size(), 12u);
}

TEST_F(LotteryTest, LeavingTheToolStopsTheMachineAndClearsTheGame) {
  ShowAndFill();
  SetRange(1, 10);
  ASSERT_TRUE(PressDraw());
  ASSERT_TRUE(PressDraw());
  const Vec3 before = BallObject(3)->position();
  Steps(5);
  EXPECT_NE(BallObject(3)->position(), before) << "the balls tumble while the lottery is shown";

  tool->FadeAppOff();
  EXPECT_TRUE(drawn->m_InGameDrawnBalls.empty());
  EXPECT_TRUE(drawn->m_BallsAllowed.empty());
  EXPECT_TRUE(StripLabels().empty());
  // Another tool is current: the machine does nothing, even while its object still runs.
  CountTool& other = makeTool("Other", "other");
  show(other);
  Steps(1);
  ASSERT_EQ(manager->m_CurrentApp.get(), &other);
  const Vec3 parked = BallObject(3)->position();
  Steps(20);
  EXPECT_EQ(BallObject(3)->position(), parked);
}

// ---- uniform draws ------------------------------------------------------------

TEST_F(LotteryTest, DrawsAreUniformOverTheAllowedNumbers) {
  FixedSeed seed(11);
  // Range 5-6: 5 first about half the time (4000 games: 2000 +- 4.5 sigma).
  int fiveFirst = 0;
  for (int round = 0; round < 4000; ++round) {
    drawn->ResetBallsAllowedArray(5, 6);
    drawn->m_InGameDrawnBalls.clear();
    if (drawn->GetUsableBall() == 5) ++fiveFirst;
  }
  EXPECT_NEAR(fiveFirst, 2000, 150);
  // Range 1-3 without repeats: all six orders, each about a sixth of the time.
  std::map<std::vector<int32_t>, int> orders;
  for (int round = 0; round < 1200; ++round) {
    drawn->ResetBallsAllowedArray(1, 3);
    drawn->m_InGameDrawnBalls.clear();
    while (drawn->AnyUsableBallsLeft()) drawn->GetUsableBall();
    ++orders[drawn->m_InGameDrawnBalls];
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) EXPECT_NEAR(count, 200, 60);
  EXPECT_EQ(drawn->GetUsableBall(), -1) << "an empty game draws nothing";
}

// ---- lifetime counts -------------------------------------------------------------

TEST_F(LotteryTest, LifetimeCountsAreSavedAfterEachDrawAndReadAtTheNextStart) {
  FixedSeed seed(9);
  ShowAndFill();
  EXPECT_EQ(prefs().getString("balls0"), "0,0,0,0,0,0,0,0,0,0") << "the ten keys exist from the first start";
  EXPECT_EQ(prefs().getString("balls90"), "0,0,0,0,0,0,0,0,0,0");
  SetRange(12, 13);
  ASSERT_TRUE(PressDraw());
  ASSERT_TRUE(PressDraw());
  machine->ResetBallsAfterMinMaxUpdate();
  ASSERT_TRUE(PressDraw());
  const int32_t again = tool->m_PreviousBallId;
  EXPECT_EQ(prefs().getString("balls10"), again == 12 ? "0,0,2,1,0,0,0,0,0,0" : "0,0,1,2,0,0,0,0,0,0");

  // A restart: the store is read from its file by a new board.
  host::Preferences::resetShared();
  drawn->m_Initialised = false;
  drawn->m_DrawnBallTotals.clear();
  Steps(1);
  ASSERT_TRUE(drawn->m_Initialised);
  EXPECT_EQ(drawn->Total(12) + drawn->Total(13), 3);
  EXPECT_EQ(drawn->Total(again), 2);
}

TEST_F(LotteryTest, WithoutTheSavedSettingNameCountsAreKeptInMemoryOnly) {
  machine->m_SavedSettingVarToUse.clear();
  ShowAndFill();
  SetRange(40, 40);
  ASSERT_TRUE(PressDraw());
  EXPECT_EQ(drawn->Total(40), 1);
  EXPECT_EQ(prefs().getString("balls40"), "0,0,0,0,0,0,0,0,0,0");
}

TEST_F(LotteryTest, DamagedCountKeysAreRepairedFieldByFieldWithoutShifting) {
  struct Case {
    const char* stored;
    const char* repaired;
  };
  const Case cases[] = {
      {"1,2,3", "1,2,3,0,0,0,0,0,0,0"},                                   // too few: the rest are 0
      {"1,2,x,4,5,6,7,8,9,10", "1,2,0,4,5,6,7,8,9,10"},                   // a bad field reads 0 in its place
      {"1,2,3,4,5,6,7,8,9,10,11,12", "1,2,3,4,5,6,7,8,9,10"},             // too many: the extra go
      {"", "0,0,0,0,0,0,0,0,0,0"},                                        // empty
      {"5,-1,,7,8,9,10,11,12,13", "5,0,0,7,8,9,10,11,12,13"},             // negative and empty fields
      {"99999999999,0,0,0,0,0,0,0,0,0", "2147483647,0,0,0,0,0,0,0,0,0"},  // held at the top
  };
  for (const Case& c : cases) {
    prefs().setString("balls30", c.stored);
    prefs().setString("balls40", "4,4,4,4,4,4,4,4,4,4");
    host::ScopedLogCapture log;
    drawn->LoadTotals();
    EXPECT_EQ(prefs().getString("balls30"), c.repaired) << c.stored;
    EXPECT_EQ(prefs().getString("balls40"), "4,4,4,4,4,4,4,4,4,4") << "a whole key is left alone";
    EXPECT_EQ(drawn->Total(40), 4) << c.stored;
    EXPECT_TRUE(log.contains("balls30")) << "the repair is logged: " << c.stored;
  }
  // A count at the top stays there instead of overflowing.
  drawn->m_DrawnBallTotals[30] = 2147483647;
  drawn->UpdateDrawnBall(30);
  EXPECT_EQ(drawn->Total(30), 2147483647);
}

// ---- motion ---------------------------------------------------------------------

// Every moving ball stays inside the machine over a long run, and a seeded
// run moves exactly the same way each time: a hash of every position of a
// run is pinned, so a change to the motion or to its draws shows up here.
TEST_F(LotteryTest, BallsStayInsideTheGlobeAndTheBoxAndASeededRunRepeats) {
  struct Case {
    const char* type;
    uint64_t hash;
  };
  ShowAndFill();
  for (const Case& c : {Case{"Globe", 126737067508787836ull}, Case{"Bounce", 8880122278722694555ull}}) {
    machine->SetType(c.type);
    // Each run refills the machine from its spawn point under the same seed.
    const auto run = [&](uint64_t _seed) {
      FixedSeed seed(_seed);
      machine->Reset();
      for (int i = 0; i < 400 && machine->m_State != CBallManager::_State::Playing; ++i) Steps(1);
      EXPECT_EQ(machine->m_State, CBallManager::_State::Playing);
      const CBallManager::CTypeData& data = *machine->CurrentTypeData();
      const Vec3 centre = data.m_CenterPoint->position();
      const float h = game->m_UIData.m_CalcPixelWidth * 0.5f - 32.0f;
      float worstOutside = -1e9f;  // how far past its wall or floor a ball got; <= 0 inside
      uint64_t hash = 1469598103934665603ull;
      for (int step = 0; step < 1000; ++step) {
        Steps(1);
        for (const CBallManager::CBallData& ball : machine->m_BallItems) {
          const Vec3 p = ball.m_Ball->position();
          if (data.m_Type == CBallManager::_Type::Globe) {
            const Vec3 d = p - centre;
            worstOutside = std::max(worstOutside, std::sqrt(d.x * d.x + d.y * d.y) - data.m_RadiusOrFloor);
          } else {
            worstOutside = std::max({worstOutside, centre.y + 32.0f - p.y, std::fabs(p.x) - h});
          }
          for (float f : {p.x, p.y}) {
            hash ^= static_cast<uint64_t>(std::llround(static_cast<double>(f) * 1000.0));
            hash *= 1099511628211ull;
          }
        }
      }
      EXPECT_LE(worstOutside, 0.01f) << c.type;
      return hash;
    };
    const uint64_t first = run(21);
    EXPECT_EQ(run(21), first) << c.type;
    EXPECT_EQ(first, c.hash) << c.type;
  }
}

// ---- stored settings ----------------------------------------------------------

TEST_F(LotteryTest, StoredSettingsReadFieldByFieldAndAreRewrittenWhenRepaired) {
  struct Case {
    const char* stored;
    const char* after;
  };
  const Case cases[] = {
      {"5,7,1,1", "5,7,1,1"},     // read as stored
      {"5,7", "5,7,0,0"},         // from before the machine and caller existed
      {"x,7,0,1", "1,7,0,1"},     // a bad minimum: the authored one
      {"5,150,2,0", "5,99,0,0"},  // a maximum clamped, a bad machine falls back
  };
  for (const Case& c : cases) {
    prefs().setString("lottery", c.stored);
    tool->object().setActive(false);
    minBox->m_TextSettings.m_Text = "1";
    maxBox->m_TextSettings.m_Text = "90";
    tool->m_MachineType = CBallManager::_Type::Globe;
    tool->m_CallerOn = false;
    tool->object().setActive(true);
    Steps(1);
    ASSERT_TRUE(tool->IsLoaded()) << c.stored;
    EXPECT_EQ(prefs().getString("lottery"), c.after) << c.stored;
    EXPECT_EQ(minBox->Text() + "," + maxBox->Text(),
              std::string(c.after).substr(0, std::string(c.after).rfind(',', std::string(c.after).rfind(',') - 1)))
        << c.stored;
  }
  EXPECT_EQ(machine->m_Type, CBallManager::_Type::Globe);
  prefs().setString("lottery", "3,4,1,0");
  tool->object().setActive(false);
  tool->object().setActive(true);
  Steps(1);
  EXPECT_EQ(machine->m_Type, CBallManager::_Type::Bounce) << "the stored machine is the one that fills";
}

// ---- bingo calls ---------------------------------------------------------------

TEST(BingoLingoTest, TheTableCoversOneToNinetyWithTheIrregularRows) {
  host::World world;
  CBingoLingo& lingo = world.createObject("Bingo").addComponent<CBingoLingo>();
  world.runFrame(0.0f);
  EXPECT_EQ(lingo.m_BingoNumberMessages, 100);
  EXPECT_EQ(lingo.m_Messages.size(), 100u);
  EXPECT_EQ(lingo.m_NumbersMissing, "");
  std::map<int32_t, int> rows;
  int32_t previous = 0;
  for (const CBingoLingo::CData& row : lingo.m_Messages) {
    EXPECT_GE(row.m_Value, previous) << "rows ascend";
    previous = row.m_Value;
    ++rows[row.m_Value];
  }
  for (int n = 1; n <= 90; ++n) {
    const int want = n == 52                                                                               ? 3
                     : (n == 2 || n == 3 || n == 6 || n == 20 || n == 26 || n == 30 || n == 33 || n == 89) ? 2
                                                                                                           : 1;
    EXPECT_EQ(rows[n], want) << n;
  }
  struct Line {
    int32_t n;
    const char* line;
  };
  for (const Line& l :
       {Line{32, "[ 3 and 2 ( 32  ) ] Buckle my shoe"}, Line{39, "[ 3 and 39 ( 39 ) ] Thirty-nine steps"},
        Line{11, "[ Number 11 ] Legs eleven"}, Line{78, "[ 7 and 8 ( 78 ) ] 39 more steps"},
        Line{37, "[ 3 and 7 ( 37 ) ] "}, Line{88, "[ 8 and 8 ] Two Fat Ladies"},
        Line{90, "[ Number 90 ] Top of the shop"}, Line{0, ""}, Line{91, ""}})
    EXPECT_EQ(lingo.GetMessageFromValue(l.n), l.line) << l.n;
  EXPECT_FALSE(lingo.NumberExists(0));
  EXPECT_TRUE(lingo.NumberExists(90));

  // 52: each of its three lines about a third of the time.
  FixedSeed seed(52);
  std::map<std::string, int> picks;
  for (int i = 0; i < 3000; ++i) ++picks[lingo.GetMessageFromValue(52)];
  EXPECT_EQ(picks.size(), 3u);
  EXPECT_EQ(picks.count("[ 5 and 2 ] Chicken Vindaloo"), 1u);
  EXPECT_EQ(picks.count("[ 5 and 2 ( 52 ) ] Deck of Cards"), 1u);
  for (const auto& [line, count] : picks) EXPECT_NEAR(count, 1000, 120) << line;
}

}  // namespace
}  // namespace tools_test
