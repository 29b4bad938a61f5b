/*
 * Turns a suit and a rank into the text, colour and image paths that show a card, and builds and
 * shuffles the deck. The path builders all take their suit word from SuitName, so a changed
 * spelling there changes every file name they give. BuildDeck returns a fixed order and draws
 * nothing at random; the order becomes random in Shuffle, which works in place.
 */
#include "tools/CardDeck.h"

#include "host/random.h"

namespace cards {

void CardData::describe(host::RecordBuilder<CardData>& _record) {
  _record.name("CCardData").field("m_Suit", &CardData::m_Suit).field("m_Value", &CardData::m_Value);
}

std::string_view SuitName(Suit _suit) {
  switch (_suit) {
    case Suit::Club: return "club";
    case Suit::Spade: return "spade";
    case Suit::Heart: return "heart";
    case Suit::Diamond: return "diamond";
    // None ends at the empty return, so SymbolImage gives "cards/_small.png" for it.
    case Suit::None: break;
  }
  return {};
}

bool IsRank(int32_t _value) { return _value >= 1 && _value <= kRanks; }

std::string RankText(int32_t _value) {
  switch (_value) {
    case 1: return "A";
    case 11: return "J";
    case 12: return "Q";
    case 13: return "K";
    default: return IsRank(_value) ? std::to_string(_value) : std::string();
  }
}

host::Color RankColour(Suit _suit) {
  const bool red = _suit == Suit::Heart || _suit == Suit::Diamond;
  return red ? host::Color{1.0f, 0.0f, 0.0f, 1.0f} : host::Color{0.0f, 0.0f, 0.0f, 1.0f};
}

std::string SymbolImage(Suit _suit) { return "cards/" + std::string(SuitName(_suit)) + "_small.png"; }

std::string PictureImage(Suit _suit) { return "cards/" + std::string(SuitName(_suit)) + "_section_large.png"; }

std::string SmallCardImage(int32_t _value, Suit _suit) {
  return "cards/" + std::to_string(_value) + "_" + std::string(SuitName(_suit)) + ".png";
}

std::vector<CardData> BuildDeck(const std::array<bool, kSuits>& _suitsOn) {
  std::vector<CardData> deck;
  deck.reserve(static_cast<size_t>(kRanks * kSuits));
  for (size_t s = 0; s < kSuitOrder.size(); ++s) {
    // The switches go by place in kSuitOrder; clubs and hearts alone give 26 cards, and no switch
    // gives an empty deck.
    if (!_suitsOn[s]) continue;
    for (int32_t value = 1; value <= kRanks; ++value) deck.push_back({kSuitOrder[s], value});
  }
  return deck;
}

void Shuffle(std::vector<CardData>& _deck) {
  // Each position from the back takes a card drawn evenly from the ones not
  // yet placed (itself included). The generator's integer draws are unbiased
  // and exclude the upper bound.
  for (size_t i = _deck.size(); i > 1; --i) {
    // With 52 cards the first draw is 0 to 51 and fills position 51.
    const auto j = static_cast<size_t>(host::Random::range(0, static_cast<int32_t>(i)));
    if (j != i - 1) std::swap(_deck[i - 1], _deck[j]);
  }
}

}  // namespace cards
