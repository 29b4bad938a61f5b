// Scenes configure components: the key store's declared keys and its loaded
// list, the localisation's lists and flags, and the core's small components
// come from a scene file by name.

#include <gtest/gtest.h>

#include "core/CBaseLifecycle.h"
#include "core/CCameraModifier.h"
#include "core/CDontDestroyOnLoad.h"
#include "core/CPanPinchZoomController.h"
#include "data/CLocalization.h"
#include "data/CMetaData.h"
#include "data_fixture.h"
#include "host/scene_file.h"

// Uses the data fixture unchanged; the separate name just groups these tests.
class AuthoringTest : public DataTest {};

TEST_F(AuthoringTest, ASceneDeclaresKeysListsAndTheCoreComponents) {
  // A scene names its component types as text, so each type must be found in the registry under
  // its own name, and as the very same type object.
  for (const host::TypeInfo* type :
       {&CBaseLifecycle::staticType(), &CDontDestroyOnLoad::staticType(), &CCameraModifier::staticType(),
        &CPanPinchZoomController::staticType(), &CMetaData::staticType(), &CLocalization::staticType(),
        &CMessageRecorder::staticType()})
    EXPECT_EQ(host::Registry::global().find(type->name), type) << type->name;
  // Created before the scene is loaded, so the Game already exists when the scene's components
  // start.
  makeGame();
  // References are written as text: "Recorder#CMessageRecorder" gives an object and the component
  // on it, while "Kept" gives an object alone. "Shown" and "Localization" are authored inactive,
  // which affects how they are looked up below.
  const char* scene = R"({ "objects": [
    { "name": "Recorder", "components": [ { "type": "CMessageRecorder" } ] },
    { "name": "Kept", "components": [ { "type": "CDontDestroyOnLoad" } ] },
    { "name": "Shown", "active": false, "components": [ { "type": "CBaseLifecycle", "fields": {
        "m_OnEnableMessages": [ { "m_Script": "Recorder#CMessageRecorder", "m_Method": "Record", "m_Arguments": "shown" } ],
        "m_OnDisableMessage": [ { "m_Script": "Recorder#CMessageRecorder", "m_Method": "Record", "m_Arguments": "hidden" } ] } } ] },
    { "name": "Shake", "components": [ { "type": "CCameraModifier", "fields": {
        "m_Modifiers": [ { "m_Type": "PositionY", "m_Scale": 2, "m_DataCurve": [[0, 0], [1, 10]] } ] } } ] },
    { "name": "Map", "components": [ { "type": "CPanPinchZoomController", "fields": {
        "m_ObjectsToMove": [ { "m_Object": "Kept", "m_Speed": 0.5 } ] } } ] },
    { "name": "MetaData", "components": [ { "type": "CMetaData", "fields": {
        "m_Groups": [ { "m_Name": "app", "m_Data": [
            { "m_Type": "_Int", "m_ValueLabel": "launches", "m_Value": "4" },
            { "m_Type": "_String", "m_ValueLabel": "nickname", "m_Value": "Ada", "m_ResetOnLoad": false } ] } ],
        "m_OnDataLoadedMessages": [ { "m_Script": "Recorder#CMessageRecorder", "m_Method": "Record", "m_Arguments": "loaded" } ] } } ] },
    { "name": "Localization", "active": false, "components": [ { "type": "CLocalization", "fields": {
        "m_LocalizedObjectComps": [ "Recorder#CMessageRecorder" ],
        "m_OnGEOLocationReceivedMessages": [ { "m_Script": "Recorder#CMessageRecorder", "m_Method": "Record", "m_Arguments": "geo" } ],
        "m_FlagSettings": { "m_FlagMaterialData": [ { "m_Abbreviation": "de_DE", "m_Texture": "flags/de.png" } ] } } } ] } ] })";
  const host::LoadedScene loaded = host::loadSceneText(world, scene, "authored.json");
  // The streamed part is evaluated only when the assertion fails, so front() is not called on an
  // empty error list after a successful load.
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().text();

  CMessageRecorder& recorder = *world.find("Recorder")->getComponent<CMessageRecorder>();
  // The object is inactive, so it is looked up with the search that includes such objects. Once it
  // is active, the plain find on the next line sees it.
  world.findIncludingInactive("Shown")->setActive(true);
  world.find("Shown")->setActive(false);
  step();
  // The order matters: enabling and disabling send their messages at once, before the frame in
  // which the key store loads and reports "loaded". "geo" must be absent, since the localisation
  // object stays inactive.
  EXPECT_EQ(recorder.m_Received, (std::vector<std::string>{"shown", "hidden", "loaded"}));
  // The default of -1 separates a missing key from the authored value, which was written as the
  // text "4" and must be stored as a number.
  EXPECT_EQ(host::Preferences::shared().getInt("launches", -1), 4);
  EXPECT_EQ(host::Preferences::shared().getString("nickname"), "Ada");

  const CCameraModifier& shake = *world.find("Shake")->getComponent<CCameraModifier>();
  // Stops the test if the size is wrong, since the lines below index the first element.
  ASSERT_EQ(shake.m_Modifiers.size(), 1u);
  EXPECT_EQ(shake.m_Modifiers[0].m_Type, CCameraModifier::_Type::PositionY);
  EXPECT_FLOAT_EQ(shake.m_Modifiers[0].m_Scale, 2.0f);
  // The curve returns its own key value, 10 at time 1. The scale of 2 is kept separately and is
  // not applied here.
  EXPECT_FLOAT_EQ(shake.m_Modifiers[0].m_DataCurve.evaluate(1.0f), 10.0f);
  const CPanPinchZoomController& map = *world.find("Map")->getComponent<CPanPinchZoomController>();
  ASSERT_EQ(map.m_ObjectsToMove.size(), 1u);
  // The name in the scene text must have become a reference to the live object, so the pointers
  // are compared.
  EXPECT_EQ(map.m_ObjectsToMove[0].m_Object.get(), world.find("Kept"));
  EXPECT_FLOAT_EQ(map.m_ObjectsToMove[0].m_Speed, 0.5f);
  const CLocalization& localization = *world.findIncludingInactive("Localization")->getComponent<CLocalization>();
  EXPECT_EQ(localization.m_LocalizedObjectComps.size(), 1u);
  EXPECT_EQ(localization.m_OnGEOLocationReceivedMessages.size(), 1u);
  ASSERT_EQ(localization.m_FlagSettings.m_FlagMaterialData.size(), 1u);
  // The scene key is m_Texture, but the path ends up in m_TextureFile.
  EXPECT_EQ(localization.m_FlagSettings.m_FlagMaterialData[0].m_TextureFile, "flags/de.png");

  // References to components on the unloaded objects must not be used after this, so the checks
  // below look objects up by name again.
  world.unloadScene();
  step();
  EXPECT_NE(world.find("Kept"), nullptr) << "kept across the unload";
  // Shows that the unload really removed ordinary objects; otherwise finding "Kept" would prove
  // nothing.
  EXPECT_EQ(world.find("Shake"), nullptr);
}
