// The widgets as a scene file writes them: every field set by its registered
// name, and a check box's message lists reaching the other widgets'
// operations by name, as the scene check verifies. A check box sends every
// record of its state lists the bare state first ("1" or "0"), so those lists
// name operations that read it; the toggle list is an ordinary list.

#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "host/scene_file.h"
#include "widgets/CCheckBox.h"
#include "widgets/CEditBox.h"
#include "widgets/CItemHeader.h"
#include "widgets/CMobileNameEntry.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"
#include "widgets/CToggle.h"

namespace {

// The test loads this text into the fixture's world, checks that each message list names something
// real, and then sends one Toggle to Options. That toggle should run both of the check box's
// lists: the checked list reaches Slider and Box, the toggle list reaches Swiper, Names and
// Switch. The other widgets are then read through their own fields and accessors. A target is
// written as object name, "#", component type, so renaming an object here means changing its
// references and the lookups in the test too.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Tick" },
  { "name": "Options", "components": [
    { "type": "CCheckBox", "fields": {
        "m_Tick": "Tick",
        "m_RadioButtonComp": "Options#CRadioButton",
        "m_OnCheckedMessages": [
          { "m_Script": "Slider#CSlider", "m_Method": "SetValue", "m_Arguments": "75.5" },
          { "m_Script": "Box#CEditBox", "m_Method": "SetText", "m_Arguments": "12" } ],
        "m_OnToggleMessages": [
          { "m_Script": "Swiper#CSwiper", "m_Method": "SetOffsetPosition", "m_Arguments": "-480,0,0" },
          { "m_Script": "Names#CMobileNameEntry", "m_Method": "EnterText", "m_Arguments": "0" },
          { "m_Script": "Switch#CToggle", "m_Method": "Toggle" } ] } },
    { "type": "CRadioButton", "fields": { "m_CheckBoxArray": [ "Options#CCheckBox" ] } } ] },
  { "name": "Slider", "components": [
    { "type": "CSlider", "fields": { "m_MinMaxValues": [0, 200], "m_WholeNumbers": false, "m_SliderObjects": [ "Tick" ],
                                    "m_OnValueChangeMessages": [] } } ] },
  { "name": "Swiper", "components": [
    { "type": "CSwiper", "fields": { "m_Snap.m_Value": -480, "m_Snap": { "m_Speed": 2 }, "m_MinPosition": [-1920, 0, 0],
                                    "m_DragDirection": "XY", "m_ObjectToUpdate": "Strip",
                                    "m_OnReleasedMessages": [ { "m_Script": "Swiper#CSwiper", "m_Method": "ForceUpdate" } ] } } ] },
  { "name": "Strip" },
  { "name": "Box", "components": [
    { "type": "CEditBox", "fields": { "m_TextSettings": { "m_Type": "NumbersOnly", "m_MinMaxValues": [1, 99] },
                                     "m_AllowSeparators": false,
                                     "m_OnFinishMessages": [ { "m_Script": "Slider#CSlider", "m_Method": "SetValue" } ] } } ] },
  { "name": "Switch", "components": [
    { "type": "CToggle", "fields": { "m_State": "Off", "m_Speed": 4, "m_OnPoint": "Switch/On", "m_OffPoint": "Switch/Off",
                                    "m_OnToggleOnMesages": [ { "m_Script": "Options#CCheckBox", "m_Method": "ModifyGraphic" } ] } } ],
    "children": [ { "name": "On" }, { "name": "Off", "position": [100, 0, 0] } ] },
  { "name": "Names", "components": [
    { "type": "CMobileNameEntry", "fields": { "m_DefaultValue": "Ann", "m_FinishEntryMessages": [
        { "m_ID": 0, "m_OnFinishEntryMessages": [ { "m_Script": "Box#CEditBox", "m_Method": "SetText" } ] } ] } } ] },
  { "name": "Header", "components": [ { "type": "CItemHeader", "fields": { "m_Data": [ { "m_ItemName": "Dice Roller" } ] } } ] }
] })";

class WiringTest : public CoreTest {};

TEST_F(WiringTest, ASceneFileSetsTheWidgetsByNameAndTheirListsReachEachOtherByName) {
  makeGame();
  const host::LoadedScene scene = host::loadSceneText(world, kScene, "widgets.json");
  // Each load error becomes a failure with its own text before the assertion below stops the test,
  // so a misspelt field is named in the output.
  for (const host::SceneError& e : scene.errors) ADD_FAILURE() << e.text();
  ASSERT_TRUE(scene.ok());
  std::vector<host::SceneObject*> roots;
  for (const host::ObjectRef& r : scene.roots) roots.push_back(r.get());
  for (const host::SceneError& e : host::checkWiring(roots, "widgets.json")) ADD_FAILURE() << e.text();
  // Twelve frames of 0.02 s give the widgets 0.24 s to start and take their first fixed steps
  // before they are read.
  for (int i = 0; i < 12; ++i) world.runFrame(0.02f);

  const auto* swiper = world.find("Swiper")->getComponent<CSwiper>();
  // The scene sets m_Snap.m_Value by its dotted name and then gives m_Snap an object holding only
  // m_Speed. Both values must survive, so the later object may not reset the field it leaves out.
  EXPECT_FLOAT_EQ(swiper->m_Snap.m_Value, -480.0f);
  EXPECT_FLOAT_EQ(swiper->m_Snap.m_Speed, 2.0f);
  const auto* box = world.find("Box")->getComponent<CEditBox>();
  EXPECT_EQ(box->m_TextSettings.m_Type, CEditBox::_Type::NumbersOnly);
  // The lookup finds "Dice Roller" from "dice", a lower-case part of the name.
  EXPECT_EQ(world.find("Header")->getComponent<CItemHeader>()->Get("dice")->m_ItemName, "Dice Roller");

  world.find("Options")->sendMessage("Toggle", std::string());
  world.runFrame(0.02f);
  EXPECT_TRUE(world.find("Options")->getComponent<CCheckBox>()->Checked());
  // The record's own argument is what remains here: the bare "1" reaches SetValue first and 75.5
  // replaces it. Box's "12" below comes about the same way.
  EXPECT_FLOAT_EQ(world.find("Slider")->getComponent<CSlider>()->Value(), 75.5f);
  EXPECT_EQ(swiper->OffsetPosition(), host::Vec3(-480.0f, 0.0f, 0.0f));
  // Strip is the swiper's m_ObjectToUpdate, so an offset of -480 has to show up as its local
  // position as well.
  EXPECT_EQ(world.find("Strip")->localPosition(), host::Vec3(-480.0f, 0.0f, 0.0f));
  EXPECT_EQ(box->Text(), "12");
  // Only one frame has run since the toggle, so the switch is still on its way from Off.
  EXPECT_EQ(world.find("Switch")->getComponent<CToggle>()->m_State, CToggle::_State::AnimatingOn);
  EXPECT_TRUE(world.find("Names")->getComponent<CMobileNameEntry>()->m_EnteringName);
}

}  // namespace
