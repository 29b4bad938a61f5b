/*
 * Fills a table of bingo calls from code and answers lookups on it by value. Build empties
 * m_Messages first, so enabling the component again does not double the rows; it then derives the
 * row count and the list of uncovered numbers from the finished table. NumberExists and
 * GetMessageFromValue scan that same table and change nothing in it. Before the first Build they
 * find no rows and give false and an empty text.
 */
#include "tools/CBingoLingo.h"

#include "host/random.h"

// The registered names are strings apart from the C++ members, so renaming a member does not
// rename its entry here.
void CBingoLingo::CData::describe(host::RecordBuilder<CData>& _record) {
  _record.name("CData")
      .field("m_Value", &CData::m_Value)
      .field("m_SpeechText", &CData::m_SpeechText)
      .field("m_Text", &CData::m_Text);
}

void CBingoLingo::describe(host::TypeBuilder<CBingoLingo>& t) {
  t.field("m_BingoNumberMessages", &CBingoLingo::m_BingoNumberMessages)
      .field("m_NumbersMissing", &CBingoLingo::m_NumbersMissing)
      .field("m_Messages", &CBingoLingo::m_Messages)
      .op("Build", &CBingoLingo::Build);
}

namespace {

// The three ways a number is spoken.
std::string Number(int _n) { return "Number " + std::to_string(_n); }
// Division gives the tens and the remainder the units: 47 becomes "4 and 7". A one-digit 7 would
// come out as "0 and 7", so the rows 1 to 9 use Number instead.
std::string Digits(int _n) { return std::to_string(_n / 10) + " and " + std::to_string(_n % 10); }
std::string DigitsAndNumber(int _n) { return Digits(_n) + " ( " + std::to_string(_n) + " )"; }

}  // namespace

void CBingoLingo::Build() {
  m_Messages.clear();
  // The rows below number exactly 100: one for each of 1 to 90 and ten extra (two for 52; one each
  // for 2, 3, 6, 20, 26, 30, 33 and 89). The space is reserved once, so adding them does not
  // reallocate.
  m_Messages.reserve(100);
  // The spoken text is moved into the row, and the call becomes a string in the CData constructor.
  // Rows are appended, so the order of the calls below is the order of the table.
  const auto row = [this](int _n, std::string _speech, const char* _call) {
    m_Messages.emplace_back(_n, std::move(_speech), _call);
  };
  row(1, Number(1), "Kelly's eye");
  row(2, Number(2), "One little duck");
  // A second call for a number is a further row with the same value. Duplicates are not rejected:
  // they are what GetMessageFromValue chooses between.
  row(2, Number(2), "Me and you");
  row(3, Number(3), "Cup of tea");
  row(3, Number(3), "You and me");
  row(4, Number(4), "Knock at the door");
  row(5, Number(5), "Man alive");
  row(6, Number(6), "Chopping sticks");
  row(6, Number(6), "Half a dozen");
  row(7, Number(7), "Lucky seven");
  row(8, Number(8), "Garden gate");
  row(9, Number(9), "Doctor's orders");
  row(10, Number(10), "Cock and hen");
  row(11, Number(11), "Legs eleven");
  row(12, DigitsAndNumber(12), "One dozen");
  row(13, DigitsAndNumber(13), "Unlucky for some");
  row(14, DigitsAndNumber(14), "Valentine's Day");
  row(15, DigitsAndNumber(15), "Young and keen");
  row(16, DigitsAndNumber(16), "Sweet sixteen");
  row(17, DigitsAndNumber(17), "Dancing queen");
  row(18, DigitsAndNumber(18), "Coming of age");
  row(19, DigitsAndNumber(19), "Goodbye teens");
  row(20, Number(20), "One score");
  row(20, Number(20), "Getting plenty");
  row(21, DigitsAndNumber(21), "Key of the door");
  row(22, Number(22), "Two little ducks");
  row(23, DigitsAndNumber(23), "Thee and me");
  row(24, DigitsAndNumber(24), "Two dozen");
  row(25, DigitsAndNumber(25), "Duck and dive");
  row(26, DigitsAndNumber(26), "Half a crown");
  row(26, DigitsAndNumber(26), "A to Z");
  row(27, DigitsAndNumber(27), "Duck and a crutch");
  row(28, DigitsAndNumber(28), "In a state");
  row(29, DigitsAndNumber(29), "Rise and shine");
  row(30, Number(30), "Dirty Gertie");
  row(30, Number(30), "Flirty thirty");
  row(31, DigitsAndNumber(31), "Get up and run");
  row(32, "3 and 2 ( 32  )", "Buckle my shoe");
  row(33, Number(33), "All the threes");
  row(33, Number(33), "Fish, chips and peas");
  row(34, DigitsAndNumber(34), "Ask for more");
  row(35, DigitsAndNumber(35), "Jump and jive");
  row(36, DigitsAndNumber(36), "Three dozen");
  row(37, DigitsAndNumber(37), "");
  row(38, DigitsAndNumber(38), "Christmas cake");
  row(39, "3 and 39 ( 39 )", "Thirty-nine steps");
  row(40, Number(40), "Naughty forty");
  row(41, DigitsAndNumber(41), "");
  row(42, DigitsAndNumber(42), "");
  row(43, DigitsAndNumber(43), "Down on your knees");
  row(44, DigitsAndNumber(44), "Droopy drawers");
  row(45, DigitsAndNumber(45), "Halfway there");
  row(46, DigitsAndNumber(46), "Up to tricks");
  row(47, DigitsAndNumber(47), "");
  row(48, DigitsAndNumber(48), "Four dozen");
  row(49, DigitsAndNumber(49), "");
  row(50, Number(50), "Half a century");
  row(51, DigitsAndNumber(51), "");
  // Digits leaves out the bracketed number, so for 52 the random choice can change the spoken part
  // as well: "5 and 2" in two rows, "5 and 2 ( 52 )" in the third.
  row(52, Digits(52), "Chicken Vindaloo");
  row(52, Digits(52), "Weeks in a year");
  row(52, DigitsAndNumber(52), "Deck of Cards");
  row(53, DigitsAndNumber(53), "Stuck in the tree");
  row(54, DigitsAndNumber(54), "Clean the floor");
  row(55, Number(55), "Snakes alive");
  row(56, Number(56), "Was she worth it?");
  row(57, DigitsAndNumber(57), "All the beans");
  row(58, DigitsAndNumber(58), "");
  row(59, DigitsAndNumber(59), "The Brighton line");
  row(60, Number(60), "Five dozen");
  row(61, DigitsAndNumber(61), "");
  row(62, Digits(62), "Tickety-boo");
  row(63, DigitsAndNumber(63), "");
  row(64, Number(64), "Red raw");
  row(65, Number(65), "Old age pension");
  row(66, Digits(66), "Clickety click");
  row(67, Digits(67), "Stairway to heaven");
  row(68, Digits(68), "Saving grace");
  row(69, Digits(69), "Either way up");
  row(70, DigitsAndNumber(70), "");
  row(71, Digits(71), "Bang on the drum");
  row(72, Digits(72), "Six dozen");
  row(73, Digits(73), "Queen bee");
  row(74, Digits(74), "Hit the floor");
  row(75, DigitsAndNumber(75), "");
  row(76, Digits(76), "Trombones");
  row(77, Digits(77), "Sunset strip");
  row(78, DigitsAndNumber(78), "39 more steps");
  row(79, DigitsAndNumber(79), "");
  row(80, Number(80), "Eight and blank");
  row(81, DigitsAndNumber(81), "Stop and run");
  row(82, Digits(82), "Straight on through");
  row(83, Digits(83), "Time for tea");
  row(84, DigitsAndNumber(84), "Seven dozen");
  row(85, Digits(85), "Staying alive");
  row(86, Digits(86), "Between the sticks");
  row(87, Digits(87), "Fat lady with a crutch");
  row(88, Digits(88), "Two Fat Ladies");
  row(89, Digits(89), "Nearly there");
  row(89, Digits(89), "Almost there");
  row(90, Number(90), "Top of the shop");

  // Counts rows, not numbers: 100 here, though 90 numbers are covered.
  m_BingoNumberMessages = static_cast<int32_t>(m_Messages.size());
  m_NumbersMissing.clear();
  for (int32_t n = 1; n <= 90; ++n)
    if (!NumberExists(n)) m_NumbersMissing += std::to_string(n) + ",";
  // Each missing number is followed by a comma: if 37 and 41 were missing, "37,41," would be cut
  // to "37,41". The shortest non-empty list, such as "5,", has two characters, so the test holds
  // back only the empty string, on which pop_back must not be called.
  if (m_NumbersMissing.size() > 1) m_NumbersMissing.pop_back();
}

bool CBingoLingo::NumberExists(int32_t _value) const {
  for (const CData& row : m_Messages)
    if (row.m_Value == _value) return true;
  return false;
}

std::string CBingoLingo::GetMessageFromValue(int32_t _value) const {
  // Pointers spare copying the strings of each match; they stay valid because m_Messages is not
  // changed here.
  std::vector<const CData*> rows;
  for (const CData& row : m_Messages)
    if (row.m_Value == _value) rows.push_back(&row);
  if (rows.empty()) return {};
  // The upper bound is exclusive: the three rows of 52 give an index from 0 to 2. A number with
  // one row skips the generator, so its lookup does not advance the random sequence.
  const CData& chosen = rows.size() == 1
                            ? *rows.front()
                            : *rows[static_cast<size_t>(host::Random::range(0, static_cast<int32_t>(rows.size())))];
  return "[ " + chosen.m_SpeechText + " ] " + chosen.m_Text;
}
