// Bitmap-font text: laying out and rebuilding a 100-character text (the
// target is under 20 µs), setting a text that did not change (which should
// rebuild nothing), the letter walk alone, and the overlay labels.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_check.h"
#include "core/Game.h"
#include "graphics/BitmapFontLayout.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CFontManager.h"
#include "graphics/COverlayText.h"
#include "host/camera.h"
#include "host/log.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/scene.h"

namespace {

// The text benchmarks run against a font made in code, so no font file is loaded for it. Three of
// them set up a TextScene, a small world with a camera, the game object, a font manager and one
// text, outside the timed loop; the letter walk needs only the font and calls the layout code
// directly. The two benchmarks of unchanged content also verify their claim after the loop through
// bench::check, so needless rebuilding fails the program instead of only showing up as a slower
// time.
constexpr const char* kTextA =
    "The quick brown fox jumps over the lazy dog, then rolls 3 dice|and draws 12 balls from 1 to 90 today";
constexpr const char* kTextB =
    "Pack my box with five dozen liquor jugs; spin the wheel, deal 5 cards|and pick 7 names from the list!";

// A font of every printable ASCII letter, of varied widths, on a 512 x 512 sheet.
std::shared_ptr<CFontManager::CFontData> BenchFont() {
  auto font = std::make_shared<CFontManager::CFontData>();
  font->m_Name = "Bench_48_Regular";
  font->m_Material = std::make_shared<host::Material>();
  font->m_BaseFontData = std::make_shared<CBaseFontLibraryData>();
  CBaseFontLibraryData& letters = *font->m_BaseFontData;
  letters.m_FontName = font->m_Name;
  letters.m_Data.m_SheetWidth = 512;
  letters.m_Data.m_SheetHeight = 512;
  // Twelve cells of 40 x 56 go in a row, and the 94 letters fill eight rows. Widths run from 16 to
  // 32, so no letter reaches the next cell. 'A' (65) is number 32: column 8, row 2, so x = 320, y
  // = 112 and width 16 + 14 = 30. The space (32) gets no entry.
  for (int c = 33; c < 127; ++c) {
    CBaseFontLibraryData::Letter letter;
    letter.m_Code = c;
    const float w = static_cast<float>(16 + c % 17);
    const float x = static_cast<float>((c - 33) % 12) * 40.0f;
    const float y = static_cast<float>((c - 33) / 12) * 56.0f;
    letter.m_ActualArea = {x, y, w, 48.0f};
    letter.m_LetterArea = letter.m_ActualArea;
    letter.m_Left = x / 512.0;
    letter.m_Right = (x + w) / 512.0;
    // y counts down from the sheet's top but these coordinates count up from its bottom, hence the
    // subtraction: for 'A', top is 1 - 112/512 = 0.78125 and bottom 0.6875.
    letter.m_Top = 1.0 - y / 512.0;
    letter.m_Bottom = 1.0 - (y + 48.0) / 512.0;
    letter.m_PreviousOverlap = c % 3 == 0 ? 1.0 : 0.0;
    letter.m_OverlapWidth = c % 5 == 0 ? 0.5 : 0.0;
    letters.m_LetterData.push_back(letter);
  }
  letters.LettersChanged();
  return font;
}

struct TextScene {
  TextScene() {
    dir = std::filesystem::temp_directory_path() / "randomiser-bench-text";
    std::filesystem::create_directories(dir);
    // The folder is redirected before the preferences are reset and before any object exists, so
    // that the scene starts from this folder and not the user's own.
    host::setDataDirOverride(dir);
    host::Preferences::resetShared();
    host::setStderrLogging(false);

    host::Camera& camera = world.createObject("UICamera").addComponent<host::Camera>();
    Game& game = world.createObject("Game").addComponent<Game>();
    game.m_2DCameraArray.push_back(&camera);
    game.m_UIData.m_DesignedScreenWidth = 1080;
    game.m_UIData.m_DesignedScreenHeight = 1920;
    game.m_UIData.m_AspectModifier = host::Curve::constant(1.0f);
    fonts = &world.createObject("Fonts").addComponent<CFontManager>();
    world.runFrame(0.0f);
    // The font goes in before the text below is created, because the text refers to it only by
    // name.
    fonts->m_Fonts.push_back(BenchFont());

    text = &world.createObject("Text").addComponent<CBaseBitmapFont>();
    text->m_Settings.m_FontName = "Bench_48_Regular";
    text->m_Settings.m_MaxWordWrapWidth = 900.0f;
    text->m_Settings.m_LetterSpacing.y = -56.0f;
    text->m_Settings.m_UnmodifiedText = kTextA;
    for (int i = 0; i < 3; ++i) world.runFrame(0.02f);
  }
  ~TextScene() {
    host::Preferences::resetShared();
    host::setDataDirOverride(std::nullopt);
    // With an error code a failed removal is ignored; the other overload would throw, and from a
    // destructor that ends the program.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::filesystem::path dir;
  host::World world;
  CFontManager* fonts = nullptr;
  CBaseBitmapFont* text = nullptr;
};

// Every iteration is a new text: layout, quads and a rewritten mesh.
void BM_TextLayoutAndRebuild100(benchmark::State& state) {
  TextScene scene;
  const std::string texts[2] = {kTextA, kTextB};
  size_t i = 0;
  for (auto _ : state) {
    // i & 1 gives 0, 1, 0, 1, so no two successive calls in the loop pass the same text.
    scene.text->SetText(texts[i++ & 1]);
    benchmark::DoNotOptimize(scene.text->Strings().data());
  }
  state.counters["lines"] = static_cast<double>(scene.text->Strings().size());
}
// Without a Unit the time is shown in nanoseconds by default, so the 20 µs target reads as 20,000.
BENCHMARK(BM_TextLayoutAndRebuild100);

// The same text again: the mesh is left as it is.
void BM_TextSetUnchanged100(benchmark::State& state) {
  TextScene scene;
  // Set once before the version is read, so that any rewrite this call causes is not held against
  // the loop.
  scene.text->SetText(kTextA);
  const uint64_t version = scene.text->object().getComponent<host::MeshHolder>()->mesh->version();
  for (auto _ : state) scene.text->SetText(kTextA);
  const uint64_t after = scene.text->object().getComponent<host::MeshHolder>()->mesh->version();
  bench::check(state, after == version, "an unchanged text rewrote its mesh");
}
BENCHMARK(BM_TextSetUnchanged100);

// The letter walk alone, on decoded characters.
void BM_TextWalk100(benchmark::State& state) {
  const auto font = BenchFont();
  const CBaseFontLibraryData& letters = *font->m_BaseFontData;
  std::vector<char32_t> codes;
  std::vector<uint32_t> offsets;
  bitmapfont::DecodeUtf8(kTextA, codes, offsets);
  bitmapfont::WalkSettings settings;
  settings.m_MaxWordWrapWidth = 900.0f;
  bitmapfont::WalkResult result;
  // Turns a character into its index in m_LetterData: '!' gives 0, 'A' gives 32, and a space gives
  // -1 as it has no letter. The subtraction is valid only while FindLetter returns a pointer into
  // that same vector.
  const auto find = [&](char32_t c) -> int64_t {
    const auto* letter = letters.FindLetter(static_cast<int32_t>(c));
    return letter ? letter - letters.m_LetterData.data() : -1;
  };
  const auto metrics = [&](int64_t i) {
    const auto& l = letters.m_LetterData[static_cast<size_t>(i)];
    // In the area, z holds the width and w the height, as BenchFont fills them.
    return bitmapfont::LetterMetrics{l.m_ActualArea.z, l.m_ActualArea.w, static_cast<float>(l.m_PreviousOverlap),
                                     static_cast<float>(l.m_OverlapWidth)};
  };
  for (auto _ : state) {
    bitmapfont::WalkLetters(
        codes, settings, find, metrics, [](size_t) {}, result);
    benchmark::DoNotOptimize(result.m_Positions.data());
  }
}
BENCHMARK(BM_TextWalk100);

// The overlay painter's build on a frame whose labels did not change.
void BM_OverlayUnchanged(benchmark::State& state) {
  TextScene scene;
  host::Overlay overlay;
  host::TextStyle style;
  style.fontSize = 20;
  for (int i = 0; i < 20; ++i) overlay.label({0.0f, 21.0f * static_cast<float>(i), 800.0f, 20.0f}, kTextB, style);
  COverlayText text;
  // This first build does the layout, so the count must still be 1 after the loop, however many
  // iterations ran.
  text.Build(overlay, scene.fonts);
  for (auto _ : state) text.Build(overlay, scene.fonts);
  bench::check(state, text.BuildCount() == 1, "unchanged labels were laid out again");
}
BENCHMARK(BM_OverlayUnchanged);

}  // namespace
