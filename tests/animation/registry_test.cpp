// Scene files set fields by name and message lists call operations by name:
// a misspelt registration would make authored content silently do nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimationEnums.h"
#include "animation/CBaseTransformAnimComp.h"
#include "animation/CLegacyArrayFade.h"
#include "animation/CRotateTransformAnimate.h"
#include "animation/CScaleAnim.h"
#include "animation/CScaleTransformAnimate.h"
#include "animation/CSetTransform.h"
#include "animation/CTransformAnimate.h"

namespace {

// One row of the table. The type is held by reference because the test compares its address with
// the one the registry returns, so a row has to name the very object that staticType hands out.
struct Expected {
  const host::TypeInfo& type;
  std::vector<std::string> fields;
  std::vector<std::string> operations;
};

}  // namespace

// The check runs one way: every name listed has to be found, but a field or operation that a type
// has and the table lacks goes unnoticed. Whoever adds a setting or a message operation has to add
// its name here as well, and a rename has to be made in both places.
TEST(AnimationRegistry, EverySettingAndMessageOperationIsReachableByName) {
  // Names are matched as text, so the spelling here is the spelling scene files have to use. An
  // empty list, as for the operations of CFadeViaVariable, checks nothing for that row.
  const std::vector<Expected> table{
      {CLegacyArrayFade::staticType(),
       {"m_DefaultArgs", "m_FadeOnAnim", "m_FadeOffAnim", "m_FadeTypeOnEnable", "m_Loop", "m_RunOnCreate",
        "m_FromCurrentAlpha", "m_AlphaOffOnDisable", "m_MaxTime", "m_SpeedMultiplier", "m_FadeInOffsetTime",
        "m_FadeOutOffsetTime", "m_ScanFromParent", "m_State", "m_GraphicObjects", "m_OnEnable", "m_OnDisable",
        "m_OnFadeIn", "m_OnFadeOut"},
       {"Fade", "FadeOn", "FadeOff", "Stop", "Reset", "ResetAndPlay", "SetFade", "SetInitialAlpha", "GetMaxTime",
        "ScanChildrenAndPropagateArrays", "ScanRemoveNullObjects", "ClearArray", "ClearAndScan"}},
      {CObjectFadeManager::staticType(), {"m_ObjectsToFade", "m_ObjectCount"}, {"AddObject"}},
      {CFadeViaVariable::staticType(), {"m_Quad", "m_Alpha"}, {}},
      {CTransformAnimate::staticType(),
       {"m_Object", "m_VerticalAnimate", "m_HorizontalAnimate", "m_Loop", "m_RunOnCreate", "m_RunOnEnable",
        "m_EnableMessages", "m_UseLocalPosition", "m_AutoSetPosition", "m_PositionScaling", "m_ScaleScaling", "m_Speed",
        "m_Scale", "m_TimeOffset", "m_TimeTillStart", "m_OriginalTransform", "m_Finished", "m_Rules",
        "m_OnFinishedAnim"},
       {"Play", "ResetAndPlay", "Reset", "Stop", "ResetToStart", "SetScale", "UpdateOriginalPosition", "GetMaxTime"}},
      {CRotateTransformAnimate::staticType(),
       {"m_Object", "m_Animate", "m_Loop", "m_RunOnCreate", "m_RunOnEnable", "m_ResetOnDisable", "m_UseLocalRotation",
        "m_X", "m_Y", "m_Z", "m_Speed", "m_Scale", "m_TimeOffset", "m_TimeTillStart", "m_OffsetAngle",
        "m_OnFinishedAnim"},
       {"Play", "Reset", "ResetToStart", "Loop", "GetMaxTime"}},
      {CScaleTransformAnimate::staticType(),
       {"m_Object", "m_Animate", "m_Loop", "m_RunOnCreate", "m_RunOnEnable", "m_RunIfAnimating",
        "m_IgnoreOriginalScale", "m_DisableAfterFirstUse", "m_ScaleAllAxis", "m_Speed", "m_Scale", "m_TimeOffset",
        "m_OnEnableScale", "m_OnDisableScale", "m_OnFinishedAnim"},
       {"Play", "Reset", "SetToEnd", "GetMaxTime"}},
      {CScaleAnim::staticType(),
       {"m_Quad", "m_ScaleAnimate", "m_Loop", "m_StartOnEnable", "m_StartOnCreate", "m_ModifyVertexBuffer", "m_Speed",
        "m_Scale", "m_TimeTillStart", "m_TransformScale", "m_FinishedScale"},
       {"Play", "Reset", "SetScale", "GetMaxTime"}},
      {CSetTransform::staticType(),
       {"m_MessageType", "m_DisableAfterRun", "m_Objects", "m_SetPosition", "m_Position", "m_SetRotation", "m_Rotation",
        "m_SetScale", "m_Scale", "m_SetAlpha", "m_Color"},
       {"UpdateObjectTransforms"}},
      {CBaseTransformAnimComp::staticType(),
       {"m_OnStart", "m_OnEnable", "m_EnableMessages", "m_PlayBackwards", "m_DisableAfterFirstUse", "m_Loop",
        "m_Object", "m_Speed", "m_Scale", "m_StartOffset", "m_AnimCurveX", "m_AnimCurveY", "m_AnimCurveZ",
        "m_OnFinishedAnim"},
       {"Play", "Reset", "EnableMessages", "GetMaxTime"}},
  };
  for (const Expected& e : table) {
    // Failures below print just the field or operation, so the trace supplies the type it belongs
    // to.
    SCOPED_TRACE(e.type.name);
    // Equal addresses prove that the registry found this very type under its name, not another one
    // registered with the same text.
    EXPECT_EQ(host::Registry::global().find(e.type.name), &e.type);
    // EXPECT rather than ASSERT lets the loops run on, so one run reports all the missing names of
    // all the types.
    for (const std::string& f : e.fields) EXPECT_NE(e.type.findField(f), nullptr) << f;
    for (const std::string& o : e.operations) EXPECT_NE(e.type.findOperation(o), nullptr) << o;
  }
  // Message lists are message-list fields, which the scene check walks.
  EXPECT_EQ(CLegacyArrayFade::staticType().findField("m_OnFadeIn")->kind, host::ValueKind::MessageList);
  // The kind matters as well as the name: m_Rules holds messages although its name does not say
  // so, and registered as another kind it would be passed over by that walk.
  EXPECT_EQ(CTransformAnimate::staticType().findField("m_Rules")->kind, host::ValueKind::MessageList);
  // The curve field is a record with fields of its own, such as the m_AnimCurve that holds the
  // actual curve.
  EXPECT_EQ(CBaseTransformAnimComp::staticType().findField("m_AnimCurveX")->kind, host::ValueKind::Record);
  // Enumerations are written in scenes by member name.
  EXPECT_EQ(CLegacyArrayFade::staticType().findField("m_FadeTypeOnEnable")->enumeration->valueOf("InstantFadeOff"), 3);
  // valueOf turns a member name into its number, so this fails on a misspelt member and also when
  // the members are renumbered.
  EXPECT_EQ(CBaseTransformAnimComp::staticType().findField("m_Loop")->enumeration->valueOf("PingPong"), 2);
  // Looked up through the enumeration itself, since no field in the table is used to reach it.
  EXPECT_EQ(host::enumInfo<_DIRECTION>().valueOf("Billboard"), 5);
}
