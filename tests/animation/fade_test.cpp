/*
 * Drives the array fade component with a hand-stepped clock and checks the alpha it writes, the
 * states it passes through and the message lists it sends, then does the same for the object fade
 * manager. A test sets curves, delays or lists on the shared panel, gives a command, runs a number
 * of 0.02 s steps, then reads alpha from the sprite's colour or its built mesh, and the sent
 * messages from the recorder. Settings go in before the command that uses them, and log captures
 * open before the call whose message they look for.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "animation/CLegacyArrayFade.h"
#include "animation_fixture.h"
#include "host/log.h"

using State = CLegacyArrayFade::_State;
using OnEnable = CLegacyArrayFade::_FadeTypeOnEnable;

namespace {

// A fade-on that runs 0 -> 1 over 0.11 s: complete at the sixth 0.02 s step
// (0.12, clamped), whatever rounding the summed steps have.
constexpr float kLength = 0.11f;

// Reads the colour stored on the component, which MeshAlpha complements by reading what was built
// from it.
float AlphaOf(const CBaseGraphic& _graphic) { return _graphic.m_ColourAndMaterial.m_Colour.a; }

}  // namespace

class FadeTest : public AnimationTest {
 protected:
  // A panel object carrying the fade and a sprite, with two sprites below it.
  void SetUp() override {
    // Has to run first: it creates the world and the recorder that the lists below point to.
    AnimationTest::SetUp();
    fade = &make<CLegacyArrayFade>("Panel");
    // With None, activation starts no fade, so a test begins with no timer running and no list
    // sent.
    fade->m_FadeTypeOnEnable = OnEnable::None;
    fade->m_FadeOnAnim = host::Curve::linear(0.0f, 0.0f, kLength, 1.0f);
    fade->m_FadeOffAnim = host::Curve::linear(0.0f, 1.0f, kLength, 0.0f);
    fade->m_OnFadeIn.push_back(Call(*recorder, "Hit", "in"));
    fade->m_OnFadeOut.push_back(Call(*recorder, "Hit", "out"));
    a = &world.createObject("A", &fade->object()).addComponent<CSprite>();
    b = &world.createObject("B", &fade->object()).addComponent<CSprite>();
    fade->m_GraphicObjects = {a, b};
    // Comes after the curves, lists and graphics are set, because enabling is when the component
    // acts on its settings.
    activate(*fade);
    steps(1);  // the sprites build their meshes
  }

  // Steps until the fade rests (StaticOn/StaticOff), at most _limit; -1 if it never does.
  int StepsToRest(int _limit = 40) {
    // The state is looked at after each step, so the result counts from 1, and a fade already at
    // rest before the call also gives 1. The default limit of 40 steps is 0.8 s, far beyond the
    // 0.11 s curve.
    for (int i = 1; i <= _limit; ++i) {
      steps(1);
      if (fade->m_State == State::StaticOn || fade->m_State == State::StaticOff) return i;
    }
    return -1;
  }

  // Takes the first vertex colour for the whole mesh. The -1 for a sprite with no mesh or no
  // colours lies outside the alpha range, so it can't pass for a faded value.
  static float MeshAlpha(const CSprite& _sprite) {
    const auto* holder = _sprite.object().getComponent<host::MeshHolder>();
    if (!holder || !holder->mesh || holder->mesh->colors.empty()) return -1.0f;
    return holder->mesh->colors.front().a;
  }

  CLegacyArrayFade* fade = nullptr;
  CSprite* a = nullptr;
  CSprite* b = nullptr;
};

TEST_F(FadeTest, FadeOnFollowsItsCurveAndSendsItsListOnceAtTheEnd) {
  fade->Fade("on");
  // Five steps make 0.10 s, short of 0.11, so alpha is about 0.909 and the list is still unsent.
  // The sixth reaches 0.12 and is held at the curve's end value.
  steps(5);
  EXPECT_EQ(fade->m_State, State::FadeOn);
  EXPECT_NEAR(AlphaOf(*a), 0.1f / kLength, 1e-3f);
  EXPECT_NEAR(AlphaOf(*b), 0.1f / kLength, 1e-3f);
  EXPECT_TRUE(recorder->calls.empty());

  steps(1);
  EXPECT_EQ(fade->m_State, State::StaticOn);
  EXPECT_FALSE(fade->m_AnimStarted);
  EXPECT_FLOAT_EQ(AlphaOf(*a), 1.0f);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"in"});

  // Stepping on at rest shows that completion is an event of one step and not repeated while the
  // state stays StaticOn.
  steps(10);
  EXPECT_EQ(recorder->count(), 1u);
}

TEST_F(FadeTest, TheFirstFadeFixesTheLengthOfBothDirections) {
  // The off-curve runs 1 -> 0 over 0.31 s, but the on-curve came first.
  fade->m_FadeOffAnim = host::Curve::linear(0.0f, 1.0f, 0.31f, 0.0f);
  fade->Fade("on");
  EXPECT_EQ(StepsToRest(), 6);
  fade->Fade("off");
  EXPECT_EQ(StepsToRest(), 6);
  EXPECT_FLOAT_EQ(fade->m_MaxTime, kLength);
  // The fade-off stops at 0.11 s of a 0.31 s curve, so it rests part way down: 1 - 0.11 / 0.31 is
  // about 0.645, not 0.
  const float expected = 1.0f - kLength / 0.31f;
  EXPECT_NEAR(AlphaOf(*a), expected, 1e-3f);
  EXPECT_NEAR(MeshAlpha(*a), expected, 1e-3f) << "the mesh shows the faded alpha";
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"in", "out"}));
}

TEST_F(FadeTest, LengthAndSpeedDecideWhenAFadeCompletes) {
  struct Case {
    const char* name;
    bool emptyCurve;
    float presetMaxTime;
    float speed;
    int expectedSteps;  // -1: never
  };
  // Each count is the first step at which the summed time reaches the length: at double speed 3 x
  // 0.04 = 0.12 passes 0.11, and with a preset length 3 x 0.02 = 0.06 passes 0.05.
  const Case cases[] = {
      {"curve length", false, 0.0f, 1.0f, 6},
      {"double speed", false, 0.0f, 2.0f, 3},
      {"length set in the scene wins", false, 0.05f, 1.0f, 3},
      {"no keys: at the first running step", true, 0.0f, 1.0f, 1},
      {"negative speed holds at 0", false, 0.0f, -1.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fade->m_State = State::None;
    fade->m_AnimStarted = false;
    fade->m_FadeOnAnim = c.emptyCurve ? host::Curve() : host::Curve::linear(0.0f, 0.0f, kLength, 1.0f);
    // A length stays once set, so it is written for each row. Otherwise the row without keys would
    // inherit 0.05 from the row before it.
    fade->m_MaxTime = c.presetMaxTime;
    fade->m_SpeedMultiplier = c.speed;
    recorder->calls.clear();
    fade->Fade("on");
    EXPECT_EQ(StepsToRest(), c.expectedSteps);
    EXPECT_EQ(recorder->count(), c.expectedSteps < 0 ? 0u : 1u);
  }
}

TEST_F(FadeTest, AnEmptyCurveLeavesTheLengthToTheNextFade) {
  fade->m_FadeOnAnim = host::Curve();
  fade->Fade("on");
  EXPECT_EQ(StepsToRest(), 1);
  // The length stays 0, which counts as not yet set, so the following fade can still supply it.
  EXPECT_EQ(fade->m_MaxTime, 0.0f);
  fade->Fade("off");
  EXPECT_EQ(StepsToRest(), 6) << "the off-curve gives the length now";
}

TEST_F(FadeTest, ADelayKeepsTheAlphaUntilItRunsOutThenTheTimerStartsInThatStep) {
  fade->m_FadeInOffsetTime = 0.05f;
  // 0.4 is neither the start nor the end of the curve, so any write during the delay would show.
  a->SetAlpha(0.4f);
  fade->Fade("on");
  EXPECT_EQ(fade->m_State, State::FadeOn) << "the state names the fade at once";
  steps(2);
  EXPECT_FALSE(fade->m_AnimStarted);
  EXPECT_FLOAT_EQ(AlphaOf(*a), 0.4f);
  steps(1);
  EXPECT_TRUE(fade->m_AnimStarted);
  // The delay runs out in the third step (0.06 against 0.05). The timer then gets the full 0.02 of
  // that step, not the 0.01 left over.
  EXPECT_NEAR(fade->m_TimerThroughAnim, 0.02f, 1e-6f);
  EXPECT_NEAR(AlphaOf(*a), 0.02f / kLength, 1e-3f);
}

TEST_F(FadeTest, ALoopReplaysTheCurveButSendsItsListOnlyOnTheFirstPass) {
  fade->m_Loop = true;
  fade->Fade("on");
  steps(6);
  EXPECT_TRUE(fade->m_AnimStarted);
  EXPECT_EQ(fade->m_TimerThroughAnim, 0.0f);
  EXPECT_FLOAT_EQ(AlphaOf(*a), 0.0f) << "back at the curve's start";
  steps(1);
  EXPECT_NEAR(AlphaOf(*a), 0.02f / kLength, 1e-3f);
  // With six steps to a pass, these 31 steps since the first wrap hold five more completions, yet
  // the list was sent once.
  steps(30);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"in"});
}

TEST_F(FadeTest, InstantOnCompletesAtTheNextRunningStep) {
  for (const float delay : {0.0f, 0.05f}) {
    SCOPED_TRACE(delay);
    fade->m_FadeInOffsetTime = delay;
    fade->m_State = State::None;
    // Starts from 0 so that the 1 read below must come from this pass and not from the one before.
    a->SetAlpha(0.0f);
    recorder->calls.clear();
    fade->Fade("InstantOn");
    // The delay still applies to an instant command: 0.05 s takes three steps, and no delay takes
    // one.
    EXPECT_EQ(StepsToRest(), delay > 0.0f ? 3 : 1);
    EXPECT_FLOAT_EQ(AlphaOf(*a), 1.0f) << "the end value of the on-curve";
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"in"});
  }
}

TEST_F(FadeTest, InstantOffBlanksAtOnceAndRewindsARunningFade) {
  fade->Fade("on");
  steps(3);
  // The alpha and the mesh are checked with no step in between, so the call itself must update
  // both. Only the timer goes back from 0.06 to 0; the state and the started flag stay, and no
  // list is sent.
  fade->Fade("instantoff");
  EXPECT_FLOAT_EQ(AlphaOf(*a), 0.0f);
  EXPECT_FLOAT_EQ(AlphaOf(*b), 0.0f);
  EXPECT_FLOAT_EQ(MeshAlpha(*a), 0.0f);
  EXPECT_EQ(fade->m_TimerThroughAnim, 0.0f);
  EXPECT_EQ(fade->m_State, State::FadeOn);
  EXPECT_TRUE(fade->m_AnimStarted);
  EXPECT_TRUE(recorder->calls.empty());
  steps(1);
  EXPECT_NEAR(AlphaOf(*a), 0.02f / kLength, 1e-3f) << "the fade-on runs again from its start";
  // Five more steps after the one above make the full six, as for a fade that had never been
  // interrupted.
  EXPECT_EQ(StepsToRest(), 5);
}

TEST_F(FadeTest, CommandsIgnoreCaseButResetsAlphaOffIsExact) {
  fade->Fade("OFF");
  EXPECT_EQ(fade->m_State, State::FadeOff);
  fade->Fade("sideways");
  EXPECT_EQ(fade->m_State, State::FadeOff) << "an unknown command does nothing";

  // No step has run since the fade-off was asked for, so alpha is still 1. The inexact text leaves
  // it there, but the state is cleared all the same.
  fade->Reset("ALPHAOFF");
  EXPECT_FLOAT_EQ(AlphaOf(*a), 1.0f);
  EXPECT_EQ(fade->m_State, State::None);
  fade->Reset("alphaoff");
  EXPECT_FLOAT_EQ(AlphaOf(*a), 0.0f);
  EXPECT_FLOAT_EQ(MeshAlpha(*a), 0.0f) << "the mesh is rebuilt";
}

TEST_F(FadeTest, ResetArmsAFadeOnForTheNextStep) {
  fade->Fade("on");
  StepsToRest();
  fade->Reset("alphaoff");
  EXPECT_TRUE(fade->m_RunOnCreate);
  // One step uses up the flag, starts the fade and advances it by 0.02 s, so no step is lost
  // between arming and running.
  steps(1);
  EXPECT_EQ(fade->m_State, State::FadeOn);
  EXPECT_FALSE(fade->m_RunOnCreate);
  EXPECT_NEAR(AlphaOf(*a), 0.02f / kLength, 1e-3f);
}

TEST_F(FadeTest, EnableSendsItsListAndStartsTheConfiguredFade) {
  CLegacyArrayFade& other = make<CLegacyArrayFade>("Other");
  other.m_FadeTypeOnEnable = OnEnable::InstantFadeOn;
  other.m_OnEnable.push_back(Call(*recorder, "Hit", "enabled"));
  activate(other);
  steps(3);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"enabled"});
  EXPECT_EQ(other.m_State, State::None) << "InstantFadeOn starts nothing";
  EXPECT_FALSE(other.m_AnimStarted);
}

TEST_F(FadeTest, DisablingInterruptsAFadeForGoodAndEnablingStartsAfresh) {
  // The panel is already active, so this choice takes effect only at the later setEnabled(true).
  fade->m_FadeTypeOnEnable = OnEnable::FadeOn;
  fade->m_AlphaOffOnDisable = true;
  fade->m_OnEnable.push_back(Call(*recorder, "Hit", "enabled"));
  fade->m_OnDisable.push_back(Call(*recorder, "Hit", "disabled"));
  fade->Fade("on");
  steps(3);
  fade->setEnabled(false);
  EXPECT_FLOAT_EQ(AlphaOf(*a), 0.0f);
  EXPECT_EQ(fade->m_State, State::FadeOn) << "the state stays";
  // Three steps would have finished the fade, so ten leave ample room for a late "in" to appear.
  steps(10);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"disabled"}) << "the interrupted fade never completes";

  fade->setEnabled(true);
  EXPECT_EQ(fade->m_TimerThroughAnim, 0.0f);
  // A resumed fade would need only three steps; six show that it began again from 0.
  EXPECT_EQ(StepsToRest(), 6);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"disabled", "enabled", "in"}));
}

TEST_F(FadeTest, FromCurrentAlphaOnlyEverLowers) {
  fade->m_FromCurrentAlpha = true;
  // A flat 0.5 separates the two cases: the sprite at 0.3 is already below it and stays, while the
  // one at 1.0 comes down to it.
  fade->m_FadeOffAnim = host::Curve::constant(0.5f);
  a->SetAlpha(0.3f);
  b->SetAlpha(1.0f);
  fade->Fade("off");
  steps(1);
  EXPECT_FLOAT_EQ(AlphaOf(*a), 0.3f);
  EXPECT_FLOAT_EQ(AlphaOf(*b), 0.5f);
}

TEST_F(FadeTest, ACompletionListMayStartTheNextFadeOnTheSameComponent) {
  // Chained fades: the off-list turns the same group back on.
  MessageData again;
  // The list targets the fade that is sending it, so Fade is called while that fade's own
  // completion is still in progress.
  again.m_Script = fade;
  again.m_Method = "Fade";
  again.m_Arguments = "on";
  fade->m_OnFadeOut = {again};
  fade->Fade("off");
  steps(6);  // the fade-off completes
  EXPECT_EQ(fade->m_State, State::FadeOn) << "the new fade is not overwritten by the finished one";
  EXPECT_TRUE(fade->m_AnimStarted);
  // A full six steps remain, so the step that completed the fade-off gave none of its time to the
  // new fade.
  EXPECT_EQ(StepsToRest(), 6);
  EXPECT_EQ(fade->m_State, State::StaticOn);
}

TEST_F(FadeTest, AFadeInRecordThatCannotBeSentIsReportedAndTheRestStillGo) {
  MessageData noTarget;
  // The target is left unset, so this record has a method but nothing to call it on. It goes first
  // to show that the failure doesn't stop the list.
  noTarget.m_Method = "Hit";
  fade->m_OnFadeIn = {noTarget, Call(*recorder, "Hit", "second")};
  host::ScopedLogCapture log;
  fade->Fade("on");
  StepsToRest();
  EXPECT_TRUE(log.contains("[ Error, Null Object on FadeIn ] ( Panel )"));
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"second"});
}

TEST_F(FadeTest, EmptyEntriesAreSkippedAndReportedBySetInitialAlpha) {
  world.destroy(a->object());
  steps(1);
  // The rest of the test depends on the entry reading as empty, hence an assert. From here on only
  // b is read, since a points to a destroyed component.
  ASSERT_FALSE(fade->m_GraphicObjects[0]);
  host::ScopedLogCapture log;
  fade->SetInitialAlpha(0.2f);
  EXPECT_TRUE(log.contains("ERROR: Trying to fade object ( 0 ) "));
  EXPECT_FLOAT_EQ(AlphaOf(*b), 0.2f) << "the others are still set";

  fade->Fade("on");
  steps(2);  // the per-step update skips the empty entry
  EXPECT_NEAR(AlphaOf(*b), 0.04f / kLength, 1e-3f);
  fade->ScanRemoveNullObjects();
  EXPECT_EQ(fade->m_GraphicObjects.size(), 1u);
}

TEST_F(FadeTest, SetFadeReadsADecimalPointWhateverTheLocale) {
  // Copied into a string because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // Stops at the first comma-decimal locale the machine has. With none installed the locale stays
  // as it was and the checks still run.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_ALL, name)) break;
  host::ScopedLogCapture log;
  fade->object().sendMessage("SetFade", std::string("0.25"));
  const float afterPoint = AlphaOf(*a);
  fade->object().sendMessage("SetFade", std::string("0,5"));
  // Restored before the expectations, as the locale belongs to the whole process and would carry
  // over into other tests.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_FLOAT_EQ(afterPoint, 0.25f);
  EXPECT_FLOAT_EQ(AlphaOf(*a), 0.25f) << "a comma text fails and changes nothing";
  EXPECT_FLOAT_EQ(AlphaOf(*b), 0.25f);
  EXPECT_TRUE(log.contains("SetFade"));
}

TEST_F(FadeTest, ScanCollectsDescendantsDepthFirstThenTheOwnObject) {
  host::ScopedLogCapture log;  // the text has no font manager to draw with
  // Panel (graphic P) > [Group (none) > [G1, G2 text], C]; A and B are already listed.
  CSprite& p = fade->object().addComponent<CSprite>();
  host::SceneObject& group = world.createObject("Group", &fade->object());
  CSprite& g1 = world.createObject("G1", &group).addComponent<CSprite>();
  CBaseBitmapFont& g2 = world.createObject("G2", &group).addComponent<CBaseBitmapFont>();
  CSprite& c = world.createObject("C", &fade->object()).addComponent<CSprite>();
  fade->ScanChildrenAndPropagateArrays();
  // A and B are descendants too, but being listed already they keep their places and aren't added
  // twice. Group has no graphic and adds only its children, and the panel's own P comes last.
  const std::vector<const CBaseGraphic*> expected{a, b, &g1, &g2, &c, &p};
  std::vector<const CBaseGraphic*> actual;
  for (const auto& ref : fade->m_GraphicObjects) actual.push_back(ref.get());
  EXPECT_EQ(actual, expected);

  // From another root: its descendants, then still the own object, never the root itself.
  host::SceneObject& root = world.createObject("Root");
  root.addComponent<CSprite>();
  CSprite& inner = world.createObject("Inner", &root).addComponent<CSprite>();
  fade->m_ScanFromParent = &root;
  // Clearing drops the six earlier entries, which leaves Inner and P. The text names the fade to
  // start afterwards, hence the FadeOff state.
  fade->object().sendMessage("ClearAndScan", std::string("FadeOff"));
  ASSERT_EQ(fade->m_GraphicObjects.size(), 2u);
  EXPECT_EQ(fade->m_GraphicObjects[0].get(), &inner);
  EXPECT_EQ(fade->m_GraphicObjects[1].get(), &p);
  EXPECT_EQ(fade->m_State, State::FadeOff);

  log.clear();
  world.destroy(root);
  steps(1);
  fade->ScanChildrenAndPropagateArrays();
  EXPECT_TRUE(log.contains("[ Missing Scan Root ]"));
  EXPECT_EQ(fade->m_GraphicObjects.size(), 2u) << "nothing scanned from the own object instead";
  fade->object().sendMessage("ClearAndScan", std::string("7"));
  EXPECT_TRUE(log.contains("ClearAndScan"));
}

TEST_F(AnimationTest, ObjectFadeManagerBlanksWhatItWasGivenAtTheNextStep) {
  host::ScopedLogCapture log;  // the text has no font manager to draw with
  CObjectFadeManager& manager = world.createObject("Faders").addComponent<CObjectFadeManager>();
  CSprite& sprite = world.createObject("Sprite").addComponent<CSprite>();
  CBaseBitmapFont& text = world.createObject("Text").addComponent<CBaseBitmapFont>();
  host::SceneObject& plain = world.createObject("Plain");
  steps(1);
  manager.AddObject(nullptr);
  manager.AddObject(&sprite.object());
  manager.object().sendMessage("AddObject", host::ObjectRef(&text.object()));
  manager.AddObject(&plain);
  // Four calls give three: null isn't counted, but the object without a graphic is. Nothing is
  // blanked until the next step.
  EXPECT_EQ(manager.m_ObjectCount, 3);
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 1.0f);
  steps(1);
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 0.0f);
  EXPECT_FLOAT_EQ(text.m_ColourAndMaterial.m_Colour.a, 0.0f);
  EXPECT_EQ(manager.m_ObjectCount, 0);
  EXPECT_TRUE(manager.m_ObjectsToFade.empty());

  // A count past the list (set from outside) blanks what is there.
  sprite.SetAlpha(1.0f);
  manager.AddObject(&sprite.object());
  // The list holds one object here, so a count of 5 would run four places past its end if it were
  // used as the bound.
  manager.m_ObjectCount = 5;
  steps(1);
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 0.0f);
  EXPECT_TRUE(log.contains("[ Object Count Past List ]"));
}
