#pragma once
// Bitmap-font tests: the graphics world plus a content folder of their own
// holding the font library fixtures and a generated sheet texture, a font
// manager loading tests/graphics/fixtures/font_library.xml, and texts.
//
// The fixture font "Test_10_Regular" lies on a 100 x 100 sheet; widths
// (actualArea z): A 10, B 20, C 10 (lifted 5), D 10 (pulled 2 towards the
// letter before, overlap width 1), W 30, é 10. Spaces advance 6 (3 + 3).

#include <filesystem>
#include <string>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/CFontManager.h"
#include "graphics_fixture.h"
#include "host/texture.h"

class FontTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::filesystem::create_directories(content / "fonts");
    std::filesystem::create_directories(content / "textures/fonts");
    for (const auto& entry : std::filesystem::directory_iterator(fixture("")))
      if (entry.path().filename().string().starts_with("font_"))
        std::filesystem::copy_file(entry.path(), content / "fonts" / entry.path().filename());
    std::string error;
    ASSERT_TRUE(host::savePng(host::Texture(100, 100), content / "textures/fonts/font_sheet.png", &error)) << error;
    host::setContentRoot(content.path());
  }

  static CFontManager::CFontData Library(const std::string& file = "fonts/font_library.xml",
                                         const std::string& asset = "font_sheet") {
    CFontManager::CFontData entry;
    entry.m_FontXmlFile = file;
    entry.m_AssetName = asset;
    return entry;
  }

  // A started manager that has loaded the fixture library.
  CFontManager& makeFonts() {
    CFontManager& fonts = world.createObject("Fonts").addComponent<CFontManager>();
    fonts.m_InitialFontList.push_back(Library());
    world.runFrame(0.0f);
    return fonts;
  }

  // A left-aligned text in the fixture font, generated.
  CBaseBitmapFont& makeText(const std::string& text, const std::string& name = "Text") {
    CBaseBitmapFont& font = world.createObject(name).addComponent<CBaseBitmapFont>();
    font.m_Settings.m_FontName = "Test_10_Regular";
    font.m_Settings.m_Alignment = _Alignment::LEFT;
    font.m_Settings.m_UnmodifiedText = text;
    frames(1);
    return font;
  }

  static const host::Mesh& meshOf(const CBaseBitmapFont& _text) {
    const host::MeshHolder* holder = _text.object().getComponent<host::MeshHolder>();
    EXPECT_TRUE(holder);
    return *holder->mesh;
  }

  host::test::TempDir content;
};
