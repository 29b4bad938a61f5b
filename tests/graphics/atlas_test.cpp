/*
 * Tests the atlas manager, which turns XML descriptions into two lists: one entry per sheet with
 * its material and texture, and one per image with its name, rectangle and UVs. Most tests put the
 * XML text straight into the manager and call its load themselves. The ones about textures give it
 * paths under a content root instead, so that root has to be in place before a frame, a load or an
 * acquire reads from it. The checks go through the manager's public lists and lookups, and through
 * a log capture that must exist before the step whose message it looks for. The last test runs the
 * same load over the app's own baked atlases.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "graphics/CAtlasManager.h"
#include "graphics_fixture.h"
#include "host/log.h"
#include "host/text.h"
#include "host/texture.h"
#include "host/xml.h"

namespace {

// Reads in binary so the bytes arrive unaltered. A file that cannot be opened gives an empty
// string, not a failure, so a mistyped fixture name only shows up later as odd load results.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

// Adds a shortcut to the shared graphics world for managers fed from fixture files; tests that
// need sheet textures build their manager by hand.
class AtlasTest : public GraphicsTest {
 protected:
  // A manager whose descriptions are the named fixture files, started but not loaded.
  CAtlasManager& managerFor(std::initializer_list<std::string> fixtures) {
    CAtlasManager& atlas = world.createObject("Atlas").addComponent<CAtlasManager>();
    for (const std::string& name : fixtures) {
      CAtlasManager::AtlasData data;
      // The file name doubles as the atlas name, which lets tests look for it in m_Name and in
      // error messages. The XML itself travels in m_AtlasText, so nothing has to be copied to a
      // content folder.
      data.m_Name = name;
      data.m_AtlasData = name;
      data.m_AtlasText = ReadFile(fixture(name));
      atlas.m_AtlasData.push_back(data);
    }
    return atlas;
  }
};

TEST_F(AtlasTest, ADescriptionListsItsSheetsAndImagesWithCleanNamesAndUpwardV) {
  // The same description twice shows that a load appends: the lists hold 2 + 2 sheets and 4 + 4
  // images, while sheet numbering starts again at 1.
  CAtlasManager& atlas = managerFor({"atlas_ui.xml", "atlas_ui.xml"});
  atlas.LoadAtlasData();

  ASSERT_EQ(atlas.m_MaterialData.size(), 4u);
  // Sheet materials are numbered from 1 within each description.
  const char* names[] = {"Sheet_1", "Sheet_2", "Sheet_1", "Sheet_2"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(atlas.m_MaterialData[i]->m_Material->name, names[i]);
  EXPECT_EQ(atlas.m_MaterialData[0]->m_Name, "atlas_ui.xml");
  EXPECT_EQ(atlas.m_SheetFilename, (std::vector<std::string>{"atlas/ui_0", "atlas/ui_1", "atlas/ui_0", "atlas/ui_1"}));
  // Totals belong to one description, so they stay at 2 and 4 although the manager now holds 4 and
  // 8.
  EXPECT_EQ(atlas.m_AtlasData[0].m_TotalSheets, 2);
  EXPECT_EQ(atlas.m_AtlasData[0].m_TotalImages, 4);

  ASSERT_EQ(atlas.m_ImageData.size(), 8u);
  // Duplicate names are kept, both within a description and across them, in the order they were
  // read.
  EXPECT_EQ(atlas.m_Filenames,
            (std::vector<std::string>{"ui/ok.png", "balls/ball_red.png", "ui/ok.png", "ui/Frame.png", "ui/ok.png",
                                      "balls/ball_red.png", "ui/ok.png", "ui/Frame.png"}));

  // UVs are stored as left, bottom, right, top with V upwards: the written top 0 becomes 1 - 0 = 1
  // and the written bottom 0.25 becomes 0.75.
  const CImageData& ok = *atlas.m_ImageData[0];
  EXPECT_EQ(ok.m_MetaData.m_Size, host::Vec2(110, 60));
  // The 110 x 60 source loses 5 on each side, which leaves 100 x 50.
  EXPECT_EQ(ok.m_MetaData.m_TrimSize, host::Vec2(100, 50));
  EXPECT_EQ(ok.m_MetaData.m_TrimPosition, host::Vec4(5, 5, 5, 5));
  // Written as left, top, right, bottom with V downwards: 0, 0, 0.5, 0.25.
  EXPECT_EQ(ok.m_MetaData.m_UV, host::Vec4(0, 0.75f, 0.5f, 1));
  EXPECT_EQ(ok.m_SheetData, atlas.m_MaterialData[0]);
  EXPECT_EQ(atlas.m_ImageData[1]->m_MetaData.m_Rotated, 90);
  EXPECT_EQ(atlas.m_ImageData[1]->m_MetaData.m_Position, host::Vec2(100, 0));
}

TEST_F(AtlasTest, TheFirstManagerToLoadOrStartIsTheInstance) {
  host::ScopedLogCapture log;
  CAtlasManager& first = managerFor({"atlas_ui.xml"});
  first.LoadAtlasData();  // loading makes it the instance before it starts
  EXPECT_EQ(CAtlasManager::Instance(), &first);
  CAtlasManager& second = managerFor({"atlas_ui.xml"});
  second.LoadAtlasData();
  // This frame starts both managers. Neither loading nor starting lets the second displace the
  // first; its claim is refused with an error in the log.
  world.runFrame(0.0f);
  EXPECT_EQ(CAtlasManager::Instance(), &first);
  EXPECT_TRUE(log.contains(host::LogLevel::Error, "singleton of this type CAtlasManager ]"));
  EXPECT_EQ(second.m_ImageData.size(), 4u);  // it still loads and answers for itself
}

TEST_F(AtlasTest, LookupsAreExactByNameOrIgnoreCaseByIndexAndTheFirstLoadedWins) {
  CAtlasManager& atlas = managerFor({"atlas_ui.xml"});
  atlas.LoadAtlasData();
  ASSERT_NE(atlas.Get("ui/ok.png"), nullptr);
  EXPECT_EQ(atlas.Get("ui/ok.png"), atlas.m_ImageData[0]);  // the copy on sheet 1 comes later
  // Get compares case, while the index lookup and DoesImageExist below ignore it, so a name can
  // exist for them and still give null here.
  EXPECT_EQ(atlas.Get("UI/ok.png"), nullptr);
  EXPECT_EQ(atlas.GetImageIDFromFilename("UI/OK.PNG"), 0);
  EXPECT_EQ(atlas.GetImageIDFromFilename("ui/frame.png"), 3);
  EXPECT_EQ(atlas.GetImageIDFromFilename("ui/missing.png"), -1);
  EXPECT_TRUE(atlas.DoesImageExist("BALLS/ball_red.png"));
  // Indices outside the list, on either side, give null, so the -1 of a failed name lookup can be
  // passed straight on.
  EXPECT_EQ(atlas.GetImageDataFromID(99), nullptr);
  EXPECT_EQ(atlas.GetImageDataFromID(-1), nullptr);
  // The index is found from the material object itself. Names would not do, since Sheet_1 occurs
  // once per description.
  EXPECT_EQ(atlas.GetMaterialIDFromImageMaterial(atlas.m_MaterialData[1]->m_Material), 1);

  // Rectangles include their edges; the sheet is matched by material.
  EXPECT_EQ(atlas.FindImageViaSheetPosition({140, 80}, 0), atlas.m_ImageData[1]);
  EXPECT_EQ(atlas.FindImageViaSheetPosition({25, 5}, 1), atlas.m_ImageData[3]);
  // The image starts at x = 100 and its right edge is at 140, which still hits; 141 is just past
  // it.
  EXPECT_EQ(atlas.FindImageViaSheetPosition({141, 80}, 0), nullptr);
  EXPECT_EQ(atlas.FindImageViaSheetPosition({1, 1}, 7), nullptr);
}

TEST_F(AtlasTest, FileNamesLoseLeadingSlashesAndEverythingUpToGfx) {
  struct Case {
    const char* written;
    const char* stored;
  };
  // Leading slashes go first, however many there are, then everything through the first "../gfx/".
  // Only that first one counts: "art/../gfx/a/../gfx/b.png" keeps its second and becomes
  // "a/../gfx/b.png". A name of slashes alone ends up empty.
  const Case cases[] = {
      {"/../gfx/ui/ok.png", "ui/ok.png"}, {"../gfx/balls/ball_red.png", "balls/ball_red.png"},
      {"//ui/Frame.png", "ui/Frame.png"}, {"art/../gfx/a/../gfx/b.png", "a/../gfx/b.png"},
      {"plain.png", "plain.png"},         {"///", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CAtlasManager::CleanFilename(c.written), c.stored) << c.written;
}

TEST_F(AtlasTest, ASheetWithOneAttributeHasNoTextureNameAndSheetCountsAtOrBelowZeroLoadNothing) {
  CAtlasManager& atlas = world.createObject("Atlas").addComponent<CAtlasManager>();
  CAtlasManager::AtlasData data;
  CAtlasManager::DocumentData doc;
  atlas.Load("<Settings><Sheets count=\"1\"><Sheet only=\"one\"/></Sheets></Settings>", "one.xml", "", true, data, doc);
  // The nameless sheet still takes a place in both lists, so a sheet's index means the same in
  // each.
  EXPECT_EQ(atlas.m_SheetFilename, (std::vector<std::string>{""}));
  EXPECT_EQ(atlas.m_MaterialData.size(), 1u);
  EXPECT_EQ(atlas.m_MaterialData[0]->m_Texture, nullptr);

  // In turn: a count of zero despite a sheet being present, a negative count, no sheet list at
  // all, and a different root element.
  for (const char* text :
       {"<Settings><Sheets count=\"0\"><Sheet a=\"0\" b=\"x.png\"/></Sheets></Settings>",
        "<Settings><Sheets count=\"-3\"/></Settings>", "<Settings/>", "<Other><Sheets count=\"1\"/></Other>"}) {
    CAtlasManager::AtlasData none;
    atlas.Load(text, "empty.xml", "", true, none, doc);
  }
  // The one material is from the first load; the four texts added none.
  EXPECT_EQ(atlas.m_MaterialData.size(), 1u);
  // A document is recorded for each Load, even one that yields no sheets: 1 + 4 = 5.
  EXPECT_EQ(atlas.m_Documents.size(), 5u);
}

TEST_F(AtlasTest, MalformedDescriptionsFailWithTheFileAndTheElement) {
  struct Case {
    const char* file;
    std::vector<std::string> fragments;
  };
  const Case cases[] = {
      {"atlas_missing_attribute.xml", {"atlas_missing_attribute.xml", "image 0", "no attribute 9"}},
      {"atlas_bad_number.xml", {"atlas_bad_number.xml", "image 0", "source size", "10,ten"}},
      {"atlas_not_xml.xml", {"atlas_not_xml.xml"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The broken description comes first and a good one second, so an image of the good one would
    // reveal a load that carried on after the error.
    CAtlasManager& atlas = managerFor({c.file, "atlas_ui.xml"});
    try {
      atlas.LoadAtlasData();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      // Every fragment has to appear in the message, so it names the file and, where listed, the
      // element and the offending value.
      for (const std::string& f : c.fragments) EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << e.what();
    }
    // The error ends the load: the later description is not read.
    EXPECT_EQ(atlas.Get("balls/ball_red.png"), nullptr);
    world.destroy(atlas.object());
  }
}

TEST_F(AtlasTest, ASheetCountAboveTheSheetsPresentIsClampedWithALogLine) {
  host::ScopedLogCapture log;
  CAtlasManager& atlas = managerFor({"atlas_sheet_count_too_large.xml"});
  atlas.LoadAtlasData();
  EXPECT_TRUE(log.contains("Atlas sheet count too large"));
  EXPECT_TRUE(log.contains("atlas_sheet_count_too_large.xml"));
  EXPECT_EQ(atlas.m_MaterialData.size(), 1u);
  // Clamping drops only the surplus count; the images of the sheet that is there are still read.
  EXPECT_NE(atlas.Get("ui/only.png"), nullptr);
}

TEST_F(AtlasTest, AnExternalEntityIsNeverResolved) {
  CAtlasManager& atlas = managerFor({"atlas_external_entity.xml"});
  atlas.LoadAtlasData();
  ASSERT_EQ(atlas.m_ImageData.size(), 1u);
  // The reference stays in the name as plain text, and the image is listed all the same.
  EXPECT_EQ(atlas.m_ImageData[0]->m_Filename, "&secret;");
}

TEST_F(AtlasTest, SheetTexturesComeFromTheContentFolderAndAMissingOneStillListsItsImages) {
  host::test::TempDir content;
  std::filesystem::create_directories(content / "atlas");
  std::filesystem::copy_file(fixture("atlas_ui.xml"), content / "atlas" / "ui.xml");
  auto sheet = host::Texture::create(4, 2);
  std::string error;
  // Only sheet 0 gets a file. Sheet 1 is left without one on purpose, to be the missing texture
  // checked below.
  ASSERT_TRUE(host::savePng(*sheet, content / "atlas" / "ui_0.png", &error)) << error;
  host::setContentRoot(content.path());

  host::ScopedLogCapture log;
  CAtlasManager& atlas = world.createObject("Atlas").addComponent<CAtlasManager>();
  atlas.AddSheetData("atlas/ui.xml", "Art\\UI");
  atlas.AddSheetData("atlas/missing.xml", "");
  // The base folder is stored in lower case with forward slashes.
  EXPECT_EQ(atlas.m_AtlasData[0].m_BaseFolder, "art/ui");
  world.runFrame(0.0f);  // starting loads the descriptions

  EXPECT_EQ(CAtlasManager::Instance(), &atlas);
  ASSERT_EQ(atlas.m_MaterialData.size(), 2u);
  ASSERT_NE(atlas.m_MaterialData[0]->m_Texture, nullptr);
  EXPECT_EQ(atlas.m_MaterialData[0]->m_Texture->width(), 4);
  EXPECT_EQ(atlas.m_MaterialData[0]->m_Material->mainTexture, atlas.m_MaterialData[0]->m_Texture);
  EXPECT_EQ(atlas.m_MaterialData[1]->m_Texture, nullptr);
  EXPECT_TRUE(log.contains("Missing atlas texture"));
  EXPECT_TRUE(log.contains("atlas/missing.xml"));
  // All four images are from ui.xml, including those on the sheet without a texture; the missing
  // description adds none.
  EXPECT_EQ(atlas.m_ImageData.size(), 4u);
}

TEST_F(AtlasTest, AnAtlasOnDemandIsReadAtTheFirstAcquireAndFreedAFrameAfterTheLastRelease) {
  host::test::TempDir content;
  std::filesystem::create_directories(content / "atlas");
  std::filesystem::copy_file(fixture("atlas_ui.xml"), content / "atlas" / "tool.xml");
  std::string error;
  ASSERT_TRUE(host::savePng(*host::Texture::create(4, 2), content / "atlas" / "ui_0.png", &error)) << error;
  host::setContentRoot(content.path());
  CAtlasManager& atlas = world.createObject("Atlas").addComponent<CAtlasManager>();
  world.runFrame(0.0f);
  CAtlasManager::AtlasData tool;
  tool.m_Name = "tool";
  tool.m_AtlasData = "atlas/tool.xml";

  // Nothing is known of it before it is asked for.
  EXPECT_FALSE(atlas.IsAtlasResident("tool"));
  EXPECT_FALSE(atlas.DoesImageExist("ui/Frame.png"));
  atlas.AcquireAtlas(tool);
  EXPECT_TRUE(atlas.DoesImageExist("ui/Frame.png"));
  ASSERT_EQ(atlas.m_MaterialData.size(), 2u);
  // Holding this pointer keeps the first texture alive, so a newly decoded one cannot land at the
  // same address and pass the comparison below by accident.
  const std::shared_ptr<host::Texture> decoded = atlas.m_MaterialData[0]->m_Texture;
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(atlas.m_MaterialData[0]->m_Material->mainTexture, decoded);

  // A second user, and a release and acquire within one frame: nothing is
  // read or decoded again, nothing freed.
  atlas.AcquireAtlas(tool);
  // The users go 2, 1, 0 and back to 1 before the frame runs, so the atlas is in use again by the
  // time anything would be freed.
  atlas.ReleaseAtlas("tool");
  atlas.ReleaseAtlas("tool");
  atlas.AcquireAtlas(tool);
  world.runFrame(0.0f);
  EXPECT_EQ(atlas.m_MaterialData.size(), 2u);
  EXPECT_EQ(atlas.m_MaterialData[0]->m_Texture, decoded);

  // The last release frees the textures at the next frame; the images stay
  // where they were, and the next acquire decodes the same sheet again.
  const std::shared_ptr<CImageData> image = atlas.Get("ui/Frame.png");
  atlas.ReleaseAtlas("tool");
  // If the count dropped to -1 here, the acquire further down would bring it only to 0 and the
  // atlas would count as unused.
  atlas.ReleaseAtlas("tool");  // one release too many changes nothing
  EXPECT_NE(atlas.m_MaterialData[0]->m_Texture, nullptr);
  world.runFrame(0.0f);
  EXPECT_EQ(atlas.m_MaterialData[0]->m_Texture, nullptr);
  EXPECT_EQ(atlas.m_MaterialData[0]->m_Material->mainTexture, nullptr);
  EXPECT_FALSE(atlas.IsAtlasResident("tool"));
  EXPECT_EQ(atlas.Get("ui/Frame.png"), image);
  atlas.AcquireAtlas(tool);
  // The sheet entries are filled again in place; reading the atlas anew would have made four.
  EXPECT_EQ(atlas.m_MaterialData.size(), 2u);
  ASSERT_NE(atlas.m_MaterialData[0]->m_Texture, nullptr);
  EXPECT_EQ(atlas.m_MaterialData[0]->m_Texture->width(), 4);

  // A missing description is one log line, and the atlas stays unknown.
  host::ScopedLogCapture log;
  tool.m_Name = "gone";
  tool.m_AtlasData = "atlas/gone.xml";
  atlas.AcquireAtlas(tool);
  // Asked for twice, to tell one log line per atlas from one per acquire.
  atlas.AcquireAtlas(tool);
  size_t missing = 0;
  for (const auto& line : log.lines()) missing += line.text.find("Missing atlas description") != std::string::npos;
  EXPECT_EQ(missing, 1u);
  EXPECT_FALSE(atlas.IsAtlasResident("gone"));
}

TEST_F(AtlasTest, TheBakedAtlasesLoadAndTheirUVsMatchTheirSheets) {
  // The app's own content, as the build bakes it.
  CAtlasManager& atlas = world.createObject("Atlas").addComponent<CAtlasManager>();
  atlas.AddSheetData("atlases/ui.xml", "");
  atlas.AddSheetData("atlases/balls.xml", "");
  atlas.LoadAtlasData();
  // Without this, empty lists would let both loops below pass without checking anything.
  ASSERT_FALSE(atlas.m_ImageData.empty());
  for (const auto& sheet : atlas.m_MaterialData) {
    ASSERT_NE(sheet->m_Texture, nullptr) << sheet->m_Name;
    EXPECT_EQ(sheet->m_Material->mainTexture, sheet->m_Texture);
  }
  for (const auto& image : atlas.m_ImageData) {
    SCOPED_TRACE(image->m_Filename);
    // The loop above ends the test at a sheet with no texture, so this can be dereferenced.
    const host::Texture& texture = *image->m_SheetData->m_Texture;
    const host::Vec4 uv = image->m_MetaData.m_UV;
    // An image rotated by 90 lies on its side in the sheet, so its width there is its trimmed
    // height: 80 x 40 takes up 40 x 80.
    const host::Vec2 trim = image->m_MetaData.m_Rotated == 90
                                ? host::Vec2(image->m_MetaData.m_TrimSize.y, image->m_MetaData.m_TrimSize.x)
                                : image->m_MetaData.m_TrimSize;
    // The UV span times the sheet size must give the trimmed size to within a pixel: 0.5 of a
    // sheet 200 wide is 100.
    EXPECT_NEAR((uv.z - uv.x) * static_cast<float>(texture.width()), trim.x, 1.0f);
    EXPECT_NEAR((uv.w - uv.y) * static_cast<float>(texture.height()), trim.y, 1.0f);
    // V up: the top edge of the image sits at 1 - position.y / height.
    EXPECT_NEAR(uv.w, 1.0f - image->m_MetaData.m_Position.y / static_cast<float>(texture.height()), 1e-3f);
    EXPECT_EQ(image->m_Filename.find("../gfx/"), std::string::npos);
  }
}
