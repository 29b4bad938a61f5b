#pragma once
// Playing cards for the cards tool: the suits, one card, the deck, and the
// names of the images and texts that show a card. CRandomCards names these
// as its own _Suit and CCardData.
//
// Images: the small suit symbol "cards/<suit>_small.png" beside the rank of
// a large card, the large picture "cards/<suit>_section_large.png" in its
// lower part, and one small card per rank and suit for the history strip,
// "cards/<value>_<suit>.png" (the ace of clubs is cards/1_club.png, the
// queen of hearts cards/12_heart.png). Ranks read "A", "2" to "10", "J",
// "Q", "K"; clubs and spades are black, hearts and diamonds red. An ace
// counts 1 and jack, queen and king 11, 12 and 13.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/math.h"
#include "host/registry.h"

namespace cards {

// Values are stored in scenes: never renumber.
enum class Suit : int32_t { Club = 0, Spade = 1, Heart = 2, Diamond = 3, None = 99 };

inline constexpr int32_t kRanks = 13;
inline constexpr int32_t kSuits = 4;
inline constexpr std::array<Suit, kSuits> kSuitOrder{Suit::Club, Suit::Spade, Suit::Heart, Suit::Diamond};

// One card of the deck.
struct CardData {
  Suit m_Suit = Suit::None;
  int32_t m_Value = 0;  // 1 (ace) to 13 (king)

  bool operator==(const CardData&) const = default;
  static void describe(host::RecordBuilder<CardData>& _record);
};

// "club", "spade", "heart", "diamond"; empty for None.
std::string_view SuitName(Suit _suit);
bool IsRank(int32_t _value);
// "A", "2" ... "10", "J", "Q", "K"; empty outside 1 to 13.
std::string RankText(int32_t _value);
// Black for clubs and spades, red for hearts and diamonds (alpha 1).
host::Color RankColour(Suit _suit);
std::string SymbolImage(Suit _suit);
std::string PictureImage(Suit _suit);
// "cards/<value>_<suit>.png".
std::string SmallCardImage(int32_t _value, Suit _suit);

// Thirteen cards, ace to king, of each suit switched on, in the order club,
// spade, heart, diamond.
std::vector<CardData> BuildDeck(const std::array<bool, kSuits>& _suitsOn);

// A uniform (Fisher-Yates) shuffle from the one process generator: every
// order of the deck is as likely as any other.
void Shuffle(std::vector<CardData>& _deck);

}  // namespace cards

template <>
struct host::EnumNames<cards::Suit> {
  using E = cards::Suit;
  static constexpr std::array<std::pair<std::string_view, E>, 5> members{
      {{"Club", E::Club}, {"Spade", E::Spade}, {"Heart", E::Heart}, {"Diamond", E::Diamond}, {"None", E::None}}};
};
