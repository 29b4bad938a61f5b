// Flip-books, UV scrolling and the alpha helpers against the test clock (one
// 0.02 s frame per step) on an atlas of differently trimmed frames.

#include "graphics/CSpriteAnim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Util.h"
#include "graphics/graphics_fixture.h"

namespace {

// Frames f0, f1, f2 of one 100 x 100 source, trimmed by different amounts
// (left, top, right, bottom), each on a quarter of the sheet.
std::string FramesAtlas() {
  auto image = [](int id, const std::string& trim, const std::string& uv) {
    return "<Image id=\"" + std::to_string(id) + "\" size=\"100,100\" trim=\"80,80\" trimAmounts=\"" + trim +
           "\" rotated=\"0\" position=\"0,0\" file=\"f" + std::to_string(id) +
           ".png\" pivot=\"0.5,0.5\" border=\"0\" uv=\"" + uv + "\"/>";
  };
  return "<Settings><Sheets count=\"1\"><Sheet index=\"0\" texture=\"\">" + image(0, "0,0,0,0", "0,0,0.5,0.5") +
         image(1, "10,5,10,5", "0.5,0,1,0.5") + image(2, "4,0,4,8", "0,0.5,0.5,1") + "</Sheet></Sheets></Settings>";
}

class Recorder : public host::Component {
  HOST_COMPONENT(Recorder, host::Component)

 public:
  static void describe(host::TypeBuilder<Recorder>& t) { t.op("Done", &Recorder::Done); }
  void Done() { ++done; }
  int done = 0;
};

class SpriteAnimTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    makeAtlas(FramesAtlas());
    recorder = &world.createObject("Recorder").addComponent<Recorder>();
  }

  CSpriteAnim& flipBook(bool _loop) {
    CSprite& sprite = makeSprite("Sprite", "f0.png");
    host::SceneObject& o = world.createObject("Anim");
    o.setActive(false);
    CSpriteAnim& anim = o.addComponent<CSpriteAnim>();
    anim.m_SpriteQuad = &sprite;
    anim.m_Loop = _loop;
    anim.m_FrameTime = 0.1f;
    for (const char* f : {"f0.png", "f1.png", "f2.png"}) anim.m_FrameData.push_back({f, {}, nullptr});
    MessageData done;
    done.m_Script = recorder;
    done.m_Method = "Done";
    anim.m_OnFinishMessages.push_back(done);
    o.setActive(true);
    return anim;
  }

  Recorder* recorder = nullptr;
};

TEST_F(SpriteAnimTest, AFlipBookShowsEachFrameInTurnAndFinishesOnce) {
  CSpriteAnim& anim = flipBook(false);
  const CSprite& sprite = *anim.m_SpriteQuad;
  struct At {
    int frames;  // 0.02 s each since it was enabled
    int frame;
    const char* image;
    int finished;
  };
  int run = 0;
  for (const At& at : {At{3, 0, "f0.png", 0}, At{8, 1, "f1.png", 0}, At{13, 2, "f2.png", 0}, At{20, 2, "f2.png", 1},
                       At{60, 2, "f2.png", 1}}) {
    frames(at.frames - run);
    run = at.frames;
    EXPECT_EQ(anim.m_FrameID, at.frame) << at.frames;
    EXPECT_EQ(sprite.m_Misc.m_Filename, at.image) << at.frames;
    EXPECT_EQ(recorder->done, at.finished) << at.frames;
  }
  EXPECT_FALSE(anim.m_Started);
}

TEST_F(SpriteAnimTest, TrimmedFramesStayAlignedAndResetCanPlayFromAFrame) {
  CSpriteAnim& anim = flipBook(true);
  frames(1);
  anim.Pause("ENABLE");
  const CSprite& sprite = *anim.m_SpriteQuad;
  // Offsets against the first frame's trim: (left, bottom) of f0 minus f1's.
  anim.Reset("1");
  EXPECT_EQ(sprite.m_Misc.m_Filename, "f1.png");
  EXPECT_FLOAT_EQ(sprite.m_Offset.x, 10.0f);
  EXPECT_FLOAT_EQ(sprite.m_Offset.y, 5.0f);
  frames(20);
  EXPECT_EQ(anim.m_FrameID, 1);  // paused

  anim.Reset("2,PLAY");
  EXPECT_EQ(sprite.m_Misc.m_Filename, "f2.png");
  EXPECT_FLOAT_EQ(sprite.m_Offset.y, 8.0f);
  frames(6);  // past one frame time: a looping book wraps to the first frame
  EXPECT_EQ(anim.m_FrameID, 0);
  EXPECT_EQ(sprite.m_Misc.m_Filename, "f0.png");

  host::ScopedLogCapture log;
  MessageData bad;
  bad.m_Script = &anim;
  bad.m_Method = "Reset";
  bad.m_Arguments = "7";
  MessageList list{bad};
  Util::ProcessMessages(list, static_cast<host::Component*>(nullptr));
  EXPECT_EQ(anim.m_FrameID, 0);
  EXPECT_TRUE(log.contains("frame 7"));
}

TEST_F(SpriteAnimTest, AScrollingUVRectangleFollowsItsCurveAndWraps) {
  CSprite& sprite = makeSprite("Scrolled", "f0.png");
  frames(1);
  host::SceneObject& o = world.createObject("UV");
  o.setActive(false);
  CSpriteUVManipulation& uv = o.addComponent<CSpriteUVManipulation>();
  uv.m_Quad = &sprite;
  uv.m_UAnimate = host::Curve::linear(0.0f, 0.0f, 2.0f, 1.0f);
  uv.m_VAnimate = host::Curve::linear(0.0f, 0.0f, 3.0f, 0.0f);
  uv.m_Loop = true;
  uv.m_Scale = 0.5f;
  uv.m_RunOnEnable = true;
  o.setActive(true);
  frames(50);  // 1 s: the restart step moves on too
  EXPECT_FLOAT_EQ(uv.m_MaxHorizontalTime, 2.0f);
  EXPECT_FLOAT_EQ(uv.m_MaxVerticalTime, 3.0f);
  EXPECT_NEAR(uv.m_UV.x, 0.25f, 1e-3f);
  EXPECT_NEAR(uv.m_UV.z, 1.25f, 1e-3f);
  EXPECT_NEAR(sprite.m_InternalQuadData.m_Quads[0].m_SingleUVs[0].x, 0.25f, 1e-3f);
  frames(75);  // 2.5 s: wrapped once, half a second into the next pass
  EXPECT_NEAR(uv.m_UV.x, 0.125f, 2e-2f);

  // Relative to its image, the rectangle stays within the image's quarter of the sheet.
  uv.m_ImageRelative = true;
  uv.Play("reset");
  frames(50);
  const host::Vec2 corner = sprite.m_InternalQuadData.m_Quads[0].m_SingleUVs[1];
  EXPECT_NEAR(corner.x, 0.5f * 1.25f, 1e-3f);
}

TEST_F(SpriteAnimTest, MaximumAlphaHidesOnEnableByDefault) {
  CSprite& sprite = makeSprite("Faded", "f0.png");
  frames(1);
  host::SceneObject& o = world.createObject("Alpha");
  o.setActive(false);
  CSetMaxAlpha& alpha = o.addComponent<CSetMaxAlpha>();
  alpha.m_Quads.push_back(&sprite);
  alpha.m_OnDisableValue = -1.0f;
  o.setActive(true);
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 0.0f);
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_MaxAlpha, 0.0f);
  alpha.SetAlphaText("0.5");
  o.setActive(false);  // switched off for disabling
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 0.5f);
}

}  // namespace
