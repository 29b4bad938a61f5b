// The cards tool: dealing without replacement from the suits switched on,
// the deck built again when it runs out, the large cards and their total,
// the history strip, the stored settings, the shuffle's uniformity, and the
// deal's slide.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/log.h"
#include "tools/CDrawnCardsPrefab.h"
#include "tools/CLargeCardGroup.h"
#include "tools/CLargeCardPrefab.h"
#include "tools/CRandomCards.h"
#include "tools/CardDeck.h"
#include "tools_fixture.h"
#include "widgets/CCheckBox.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

namespace tools_test {
namespace {

using cards::CardData;
using cards::Suit;
using host::Vec3;

// Every card image the tool names, a bar and a disc, on one sheet.
std::vector<AtlasImage> CardsImages() {
  std::vector<AtlasImage> images;
  for (Suit suit : cards::kSuitOrder) {
    images.push_back({cards::SymbolImage(suit), 40, 40});
    images.push_back({cards::PictureImage(suit), 160, 160});
    for (int32_t value = 1; value <= cards::kRanks; ++value)
      images.push_back({cards::SmallCardImage(value, suit), 160, 224});
  }
  images.push_back({"cards/card_face.png", 320, 448});
  images.push_back({"bar.png", 600, 20});
  images.push_back({"disc.png", 40, 40});
  return images;
}

// A cards tool as a scene lays it out: a slider (1 to 6, at 1), four suit
// switches (all on), the total and cards-left labels, both hints, the strip
// with its swiper, six inactive groups of 1 to 6 large cards, a deck object
// the cards slide from; an inactive templates root holds the entry template
// and the small-card template.
class CardsTest : public ToolSceneTest {
 protected:
  void SetUp() override {
    ToolSceneTest::SetUp();
    AddAtlas("cards_atlas.xml", CardsImages());

    toolObject = &world.createObject("Cards");
    toolObject->setActive(false);
    tool = &toolObject->addComponent<CRandomCards>();
    tool->m_SavedSettingVar = "cards";

    slider = &Slider(toolObject, 1.0f, 6.0f, 1.0f);
    tool->m_Slider = slider;

    const char* names[] = {"Clubs", "Spades", "Hearts", "Diamonds"};
    for (size_t s = 0; s < 4; ++s) {
      host::SceneObject& o = world.createObject(names[s], toolObject);
      CCheckBox& box = o.addComponent<CCheckBox>();
      box.m_Tick = &world.createObject("Tick", &o);
      box.m_InitialValue = true;
      boxes[s] = &box;
    }
    tool->m_ClubsCheckBox = boxes[0];
    tool->m_SpadesCheckBox = boxes[1];
    tool->m_HeartsCheckBox = boxes[2];
    tool->m_DiamondsCheckBox = boxes[3];

    tool->m_CardTotalValueLabel = &world.createObject("Total", toolObject).addComponent<CBaseBitmapFont>();
    tool->m_CardsLeftLabel = &world.createObject("Left", toolObject).addComponent<CBaseBitmapFont>();
    dealHint = &world.createObject("DealHint", toolObject);
    noSuitsHint = &world.createObject("NoSuitsHint", toolObject);
    tool->m_DealHint = dealHint;
    tool->m_NoSuitsHint = noSuitsHint;

    swiper = &HistoryStrip(toolObject);
    strip = swiper->m_ObjectToUpdate.get();
    tool->m_SwipeObjectParent = strip;
    tool->m_Swiper = swiper;

    deck = &world.createObject("Deck", toolObject);
    deck->setLocalPosition({-400.0f, -100.0f, 0.0f});
    for (int n = 1; n <= 6; ++n) {
      host::SceneObject& o = world.createObject("Group" + std::to_string(n), toolObject);
      o.setActive(false);
      o.setLocalPosition({0.0f, 300.0f, 0.0f});
      CLargeCardGroup& group = o.addComponent<CLargeCardGroup>();
      for (int k = 0; k < n; ++k) {
        host::SceneObject& c = world.createObject("Card" + std::to_string(k), &o);
        c.setLocalPosition({static_cast<float>(k) * 340.0f, 0.0f, 0.0f});
        c.addComponent<CSprite>().m_Misc.m_Filename = "cards/card_face.png";
        CLargeCardPrefab& card = c.addComponent<CLargeCardPrefab>();
        card.m_TopLeftSymbol = &Sprite("Symbol", &c);
        card.m_BottomRightSymbol = &Sprite("Picture", &c);
        card.m_Value = &world.createObject("Rank", &c).addComponent<CBaseBitmapFont>();
        group.m_Cards.push_back(&card);
      }
      tool->m_CardGroups.push_back(&group);
      groups.push_back(&group);
    }

    host::SceneObject& templates = world.createObject("[Templates]");
    templates.setActive(false);
    smallCard = &world.createObject("SmallCard", &templates);
    smallCard->addComponent<CSprite>();
    entryTemplate = &world.createObject("Entry", &templates);
    CDrawnCardsPrefab& prefab = entryTemplate->addComponent<CDrawnCardsPrefab>();
    prefab.m_SmallCardPrefab = smallCard;
    prefab.m_Value = &world.createObject("Value", entryTemplate).addComponent<CBaseBitmapFont>();
    prefab.m_Seperator = &world.createObject("Seperator", entryTemplate);
    tool->m_DrawnCardsPrefab = entryTemplate;
    frame(0.0f);
  }

  void ShowTool() { ShowLoaded(*tool); }
  void Draw(float _count) {
    slider->SetValue(_count);
    tool->object().sendMessage("DrawCards");
  }
  // Switches as "clubs, spades, hearts, diamonds", set the way a stored
  // setting sets them (no toggle messages).
  void Suits(const char* _on) {
    for (size_t s = 0; s < 4; ++s) boxes[s]->SetToggle(_on[s] == '1' ? "1" : "0");
  }
  CLargeCardGroup& Group(int _cards) const { return *groups.at(static_cast<size_t>(_cards - 1)); }
  int ShownGroup() const { return ShownGroupOf(groups); }
  // The cards the shown group shows, as its cards remember them.
  std::vector<CardData> Shown() const {
    std::vector<CardData> out;
    if (const int n = ShownGroup())
      for (const host::Ref<CLargeCardPrefab>& card : Group(n).m_Cards)
        out.push_back({card->m_Suit, card->m_ActualValue});
    return out;
  }
  std::string Left() const { return TextOf(*tool->m_CardsLeftLabel); }
  std::string Total() const { return TextOf(*tool->m_CardTotalValueLabel); }
  static std::vector<std::string> ImagesOf(const host::SceneObject& _entry) {
    std::vector<std::string> out;
    for (size_t i = 0; i < _entry.childCount(); ++i)
      if (const CSprite* s = _entry.child(i)->getComponent<CSprite>()) out.push_back(s->m_Misc.m_Filename);
    return out;
  }
  CDrawnCardsPrefab& Entry(size_t _index) const { return *strip->child(_index)->getComponent<CDrawnCardsPrefab>(); }

  CRandomCards* tool = nullptr;
  CSlider* slider = nullptr;
  std::array<CCheckBox*, 4> boxes{};
  host::SceneObject* dealHint = nullptr;
  host::SceneObject* noSuitsHint = nullptr;
  host::SceneObject* strip = nullptr;
  CSwiper* swiper = nullptr;
  host::SceneObject* deck = nullptr;
  host::SceneObject* smallCard = nullptr;
  host::SceneObject* entryTemplate = nullptr;
  std::vector<CLargeCardGroup*> groups;
};

TEST_F(CardsTest, FiftyTwoOneCardDrawsDealEveryCardOnceAndTheNextBuildsANewDeck) {
  ShowTool();
  EXPECT_EQ(Left(), "52");  // the first showing builds the deck
  EXPECT_TRUE(dealHint->activeSelf());
  std::set<std::pair<Suit, int32_t>> dealt;
  for (int i = 1; i <= 52; ++i) {
    Draw(1);
    const std::vector<CardData> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(dealt.insert({shown[0].m_Suit, shown[0].m_Value}).second)
        << "dealt twice: " << cards::SmallCardImage(shown[0].m_Value, shown[0].m_Suit);
    EXPECT_EQ(Left(), std::to_string(52 - i));
    EXPECT_EQ(Total(), std::to_string(shown[0].m_Value));
  }
  EXPECT_EQ(dealt.size(), 52u);
  EXPECT_FALSE(dealHint->activeSelf());

  Draw(1);  // the deck is empty: a new one, then the deal
  EXPECT_EQ(Left(), "51");
  EXPECT_EQ(tool->m_CardData.size(), 51u);
  EXPECT_EQ(ShownGroup(), 1);
}

TEST_F(CardsTest, OneSuitAtFivePerDrawDealsFiveFiveThreeThenStartsANewDeck) {
  ShowTool();
  Suits("0010");
  tool->BuildCardDeckAndClear();
  EXPECT_EQ(Left(), "13");
  std::set<int32_t> values;
  const int expected[] = {5, 5, 3};
  for (int shownCards : expected) {
    Draw(5);
    EXPECT_EQ(ShownGroup(), shownCards);
    for (const CardData& card : Shown()) {
      EXPECT_EQ(card.m_Suit, Suit::Heart);
      EXPECT_TRUE(values.insert(card.m_Value).second);
    }
  }
  EXPECT_EQ(values.size(), 13u);
  EXPECT_EQ(Left(), "0");
  Draw(5);
  EXPECT_EQ(ShownGroup(), 5);
  EXPECT_EQ(Left(), "8");
}

TEST_F(CardsTest, SwitchingASuitLeavesAPartlyDealtDeckUntilItIsBuiltAgain) {
  ShowTool();
  Draw(3);
  Suits("0111");  // clubs off, without the rebuild the switch's list sends
  const auto clubsIn = [&] {
    return std::count_if(tool->m_CardData.begin(), tool->m_CardData.end(),
                         [](const CardData& c) { return c.m_Suit == Suit::Club; });
  };
  const auto before = clubsIn();
  EXPECT_GT(before, 10);
  Draw(1);
  EXPECT_EQ(tool->m_CardData.size(), 48u);
  EXPECT_GE(clubsIn(), before - 1);

  tool->object().sendMessage("BuildCardDeckAndClear");
  EXPECT_EQ(tool->m_CardData.size(), 39u);
  EXPECT_EQ(clubsIn(), 0);
  EXPECT_EQ(ShownGroup(), 0);  // every card gathered back
  EXPECT_EQ(Total(), "0");
  EXPECT_EQ(Left(), "39");
  EXPECT_TRUE(dealHint->activeSelf());
  // The draw before the rebuild still goes into the strip with the next one.
  Draw(2);
  EXPECT_EQ(strip->childCount(), 2u);
  for (const CardData& card : Shown()) EXPECT_NE(card.m_Suit, Suit::Club);
}

TEST_F(CardsTest, KingQueenAndAceShowTheirRanksInTheirColoursTotal26AndMoveIntoTheStrip) {
  ShowTool();
  tool->m_CardData = {{Suit::Spade, 13}, {Suit::Heart, 12}, {Suit::Diamond, 1}};
  Draw(3);
  EXPECT_EQ(strip->childCount(), 0u);  // the first draw after showing adds no entry
  EXPECT_EQ(Total(), "26");
  EXPECT_EQ(Left(), "0");
  std::map<std::string, const CLargeCardPrefab*> byRank;
  for (const host::Ref<CLargeCardPrefab>& card : Group(3).m_Cards) byRank[TextOf(*card->m_Value)] = card.get();
  ASSERT_EQ(byRank.size(), 3u);
  const struct {
    const char* rank;
    Suit suit;
    host::Color colour;
  } cases[] = {{"K", Suit::Spade, {0, 0, 0, 1}}, {"Q", Suit::Heart, {1, 0, 0, 1}}, {"A", Suit::Diamond, {1, 0, 0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank);
    ASSERT_TRUE(byRank.count(c.rank));
    const CLargeCardPrefab& card = *byRank[c.rank];
    EXPECT_EQ(card.m_Suit, c.suit);
    EXPECT_EQ(card.m_Value->m_ColourAndMaterial.m_Colour, c.colour);
    EXPECT_EQ(card.m_TopLeftSymbol->m_Misc.m_Filename, cards::SymbolImage(c.suit));
    EXPECT_EQ(card.m_BottomRightSymbol->m_Misc.m_Filename, cards::PictureImage(c.suit));
    EXPECT_NE(card.m_TopLeftSymbol->m_InternalQuadData.m_AtlasData, nullptr);  // a name the atlas holds
  }
  std::vector<std::string> expected;
  for (const host::Ref<CLargeCardPrefab>& card : Group(3).m_Cards)
    expected.push_back(cards::SmallCardImage(card->m_ActualValue, card->m_Suit));

  Draw(2);  // the deck was empty: a new one
  ASSERT_EQ(strip->childCount(), 1u);
  const CDrawnCardsPrefab& entry = Entry(0);
  EXPECT_EQ(ImagesOf(entry.object()), expected);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(entry.object().child(2 + k)->localPosition().x, 200.0f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(entry.object().child(2 + k)->localPosition().y, 0.0f);
  }
  EXPECT_EQ(TextOf(*entry.m_Value), "26");
  EXPECT_EQ(entry.m_Value->object().localPosition(), Vec3(584, -70, -5));
  EXPECT_EQ(entry.m_Seperator->localPosition(), Vec3(672, 0, -5));
  EXPECT_FLOAT_EQ(tool->m_PrefabOffset, 808.0f);
  EXPECT_EQ(entryTemplate->childCount(), 2u);  // the template is left as it was
}

TEST_F(CardsTest, ADrawWithEverySuitOffChangesNothingButShowsWhy) {
  ShowTool();
  Draw(2);
  const std::vector<CardData> shown = Shown();
  const std::vector<CardData> deckBefore = tool->m_CardData;
  Suits("0000");
  Draw(4);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(tool->m_CardData, deckBefore);
  EXPECT_EQ(strip->childCount(), 0u);
  EXPECT_TRUE(noSuitsHint->activeSelf());
  EXPECT_FALSE(dealHint->activeSelf());

  tool->BuildCardDeckAndClear();  // what the switch's list sends
  EXPECT_TRUE(tool->m_CardData.empty());
  EXPECT_EQ(Left(), "0");
  Draw(1);
  EXPECT_EQ(ShownGroup(), 0);
  Suits("1000");
  tool->BuildCardDeckAndClear();
  EXPECT_FALSE(noSuitsHint->activeSelf());
  EXPECT_TRUE(dealHint->activeSelf());
}

TEST_F(CardsTest, ShowingAgainKeepsTheDeckAndEmptiesTheStrip) {
  ShowTool();
  for (int i = 0; i < 4; ++i) Draw(2);
  ASSERT_EQ(strip->childCount(), 3u);
  const std::vector<CardData> deckBefore = tool->m_CardData;
  manager->FadeOff();
  frame(0.0f);
  EXPECT_EQ(ShownGroup(), 0);
  EXPECT_EQ(strip->childCount(), 0u);
  EXPECT_EQ(swiper->OffsetPosition(), Vec3(-1000, 0, 0));
  tool->object().setActive(false);
  ShowTool();
  EXPECT_EQ(tool->m_CardData, deckBefore);
  EXPECT_EQ(Left(), "44");
  EXPECT_EQ(Total(), "0");
  Draw(2);
  EXPECT_EQ(strip->childCount(), 0u);
  EXPECT_EQ(Left(), "42");
}

TEST_F(CardsTest, TheSettingsAreStoredAsCountAndFourSwitchesOnlyOnceLoaded) {
  ShowTool();
  EXPECT_EQ(prefs().getString("cards"), "1,1,1,1,1");  // the controls' values, stored at the first start
  slider->SetValue(3.0f);
  Suits("1001");
  tool->object().sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(prefs().getString("cards"), "3,1,0,0,1");

  // Loading it back, and the controls setting themselves up while loading
  // do not write the store.
  tool->object().setActive(false);
  slider->SetValue(6.0f);
  Suits("1111");
  prefs().setString("cards", "4,0,0,1,0");
  tool->object().setActive(true);
  frame(0.0f);
  ASSERT_EQ(tool->m_State, CBaseApp::_State::Load);
  tool->object().sendMessage("CheckAndSaveSavedSettings");
  EXPECT_EQ(prefs().getString("cards"), "4,0,0,1,0");
  frame(0.02f);
  ASSERT_TRUE(tool->IsLoaded());
  EXPECT_FLOAT_EQ(slider->Value(), 4.0f);
  EXPECT_EQ(tool->SuitsOn(), (std::array<bool, 4>{false, false, true, false}));
}

TEST_F(CardsTest, DamagedStoredSettingsFallBackFieldByFieldAndAreRewritten) {
  struct Case {
    const char* stored;
    float count;        // the slider after loading
    const char* suits;  // the switches after loading
    const char* log;    // a line that must be logged, or null
    const char* after;  // the store after loading
  };
  // The controls' own values are 2 and hearts and spades.
  const Case cases[] = {
      {"3,1,0,0,1", 3, "1001", nullptr, "3,1,0,0,1"},
      {" 5 , 0,1, 1 ,0", 5, "0110", nullptr, " 5 , 0,1, 1 ,0"},
      {"abc,1,0,0,1", 2, "1001", "the card count is no number", "2,1,0,0,1"},
      {"4", 4, "0110", "the clubs switch is neither 1 nor 0", "4,0,1,1,0"},
      {"4,1,0", 4, "1010", "the diamonds switch", "4,1,0,1,0"},
      {"", 2, "0110", "[ Bad Stored Settings ] key \"cards\"", "2,0,1,1,0"},
      {"6,yes,0,2,1", 6, "0011", "the hearts switch", "6,0,0,1,1"},
      {"9,1,1,1,1", 6, "1111", "[ Card Count Out Of Range ]", "9,1,1,1,1"},
      {"0,0,0,0,0", 1, "0000", "[ Card Count Out Of Range ]", "0,0,0,0,0"},
  };
  slider->m_MinMaxValues = {0.0f, 10.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs().setString("cards", c.stored);
    slider->m_ActualValue = 2.0f;
    Suits("0110");
    host::ScopedLogCapture log;
    ShowTool();
    EXPECT_FLOAT_EQ(slider->Value(), c.count);
    std::string suits;
    for (bool on : tool->SuitsOn()) suits += on ? '1' : '0';
    EXPECT_EQ(suits, c.suits);
    if (c.log) EXPECT_TRUE(log.contains(host::LogLevel::Warning, c.log));
    else EXPECT_FALSE(log.contains(host::LogLevel::Warning, "Cards CRandomCards"));
    EXPECT_EQ(prefs().getString("cards"), c.after);
    tool->object().setActive(false);
  }
}

TEST_F(CardsTest, ADrawClampsASliderValueOutsideTheGroups) {
  slider->m_MinMaxValues = {0.0f, 10.0f};
  ShowTool();
  const struct {
    float value;
    int group;
  } cases[] = {{0.0f, 1}, {9.0f, 6}, {6.0f, 6}, {2.5f, 2}, {-3.0f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Draw(c.value);
    EXPECT_EQ(ShownGroup(), c.group);
  }
}

TEST_F(CardsTest, CardsSlideInFromTheDeckOneAfterAnother) {
  for (CLargeCardGroup* group : groups) group->m_Deck = deck;
  ShowTool();
  Draw(3);
  const CLargeCardGroup& group = Group(3);
  ASSERT_TRUE(group.IsDealing());
  const auto card = [&](size_t k) -> host::SceneObject& { return group.m_Cards[k]->object(); };
  const Vec3 home0 = group.object().position();
  // Nothing is seen at its place before it is dealt.
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(card(k).localScale(), Vec3(0.0f));
  frame(0.06f);
  // The first card is on its way, from the deck, growing; the others wait.
  const Vec3 p = card(0).position();
  EXPECT_LT(p.x, home0.x);
  EXPECT_GT(p.x, deck->position().x);
  EXPECT_GT(card(0).localScale().x, 0.4f);
  EXPECT_LT(card(0).localScale().x, 1.0f);
  EXPECT_EQ(card(1).localScale(), Vec3(0.0f));
  EXPECT_EQ(card(2).localScale(), Vec3(0.0f));
  frame(0.1f);
  EXPECT_GT(card(1).localScale().x, 0.0f);
  for (int i = 0; i < 30; ++i) frame(1.0f / 30.0f);
  EXPECT_FALSE(group.IsDealing());
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(card(k).localPosition(), Vec3(340.0f * static_cast<float>(k), 0, 0));
    EXPECT_EQ(card(k).localScale(), Vec3(1.0f));
  }
  // A draw during a deal leaves the group it hides with every card in place.
  Draw(3);
  frame(0.05f);
  Draw(2);
  EXPECT_EQ(card(2).localScale(), Vec3(1.0f));
  EXPECT_EQ(card(2).localPosition(), Vec3(680, 0, 0));
}

TEST_F(CardsTest, MissingReferencesAreLoggedByNameAndLeaveTheDeckAsItWas) {
  ShowTool();
  host::ScopedLogCapture log;
  tool->m_Slider = host::Ref<CSlider>();
  tool->object().sendMessage("DrawCards");
  EXPECT_TRUE(log.contains(host::LogLevel::Warning, "Cards CRandomCards: [ Missing Slider ]"));
  EXPECT_EQ(tool->m_CardData.size(), 52u);
  tool->m_Slider = slider;

  tool->m_CardGroups[3] = host::Ref<CLargeCardGroup>();
  Draw(4);
  EXPECT_TRUE(log.contains("[ Missing Card Group ] m_CardGroups[3]"));
  EXPECT_EQ(tool->m_CardData.size(), 52u);
  EXPECT_EQ(ShownGroup(), 0);

  // Without the entry template the draw happens and no entry is made.
  tool->m_DrawnCardsPrefab = host::ObjectRef();
  Draw(2);
  Draw(2);
  EXPECT_TRUE(log.contains("[ Missing History Reference ] m_DrawnCardsPrefab is none; the previous draw"));
  EXPECT_EQ(tool->m_CardData.size(), 48u);
  EXPECT_EQ(strip->childCount(), 0u);

  tool->m_CardGroups.clear();
  tool->object().sendMessage("DrawCards");
  EXPECT_TRUE(log.contains("[ No Card Groups ]"));
}

// ---- the shuffle --------------------------------------------------------------

TEST(CardDeck, TheShuffleReachesEveryOrderAndPutsEachCardFirstEvenly) {
  const FixedSeed seed(5);
  // Four cards have 24 orders, half of them odd: a shuffle made of pairs of
  // swaps reaches only the even ones.
  std::map<std::vector<int32_t>, int> orders;
  const std::vector<CardData> four = {{Suit::Club, 1}, {Suit::Club, 2}, {Suit::Club, 3}, {Suit::Club, 4}};
  for (int i = 0; i < 4800; ++i) {
    std::vector<CardData> deck = four;
    cards::Shuffle(deck);
    std::vector<int32_t> order;
    for (const CardData& c : deck) order.push_back(c.m_Value);
    ++orders[order];
  }
  EXPECT_EQ(orders.size(), 24u);
  for (const auto& [order, n] : orders) EXPECT_GT(n, 100) << "an order came up " << n << " times of 4800";

  // The first card over many shuffles of a full deck: a chi-square of the 52
  // counts against an even spread, with 51 degrees of freedom (0.1% point: 86.7).
  const std::vector<CardData> full = cards::BuildDeck({true, true, true, true});
  ASSERT_EQ(full.size(), 52u);
  std::map<std::pair<Suit, int32_t>, int> first;
  const int trials = 52 * 200;
  for (int i = 0; i < trials; ++i) {
    std::vector<CardData> deck = full;
    cards::Shuffle(deck);
    ++first[{deck[0].m_Suit, deck[0].m_Value}];
  }
  ASSERT_EQ(first.size(), 52u);
  double chi = 0;
  for (const auto& [card, n] : first) chi += (n - 200.0) * (n - 200.0) / 200.0;
  EXPECT_LT(chi, 86.7);
}

TEST(CardDeck, NamesOfRanksAndImages) {
  EXPECT_EQ(cards::RankText(1), "A");
  EXPECT_EQ(cards::RankText(10), "10");
  EXPECT_EQ(cards::RankText(11), "J");
  EXPECT_EQ(cards::RankText(13), "K");
  EXPECT_EQ(cards::RankText(14), "");
  EXPECT_EQ(cards::SmallCardImage(1, Suit::Club), "cards/1_club.png");
  EXPECT_EQ(cards::SmallCardImage(12, Suit::Heart), "cards/12_heart.png");
  EXPECT_EQ(cards::SymbolImage(Suit::Diamond), "cards/diamond_small.png");
  EXPECT_EQ(cards::PictureImage(Suit::Spade), "cards/spade_section_large.png");
  const std::vector<CardData> deck = cards::BuildDeck({false, true, false, true});
  ASSERT_EQ(deck.size(), 26u);
  EXPECT_EQ(deck.front(), (CardData{Suit::Spade, 1}));
  EXPECT_EQ(deck[13], (CardData{Suit::Diamond, 1}));
  EXPECT_EQ(deck.back(), (CardData{Suit::Diamond, 13}));
}

}  // namespace
}  // namespace tools_test
