/*
 * Tests number parsing, number formatting and small string helpers, mostly through tables of input
 * and expected output. The parse functions return an empty optional for bad text, while the
 * to-variants throw a ParseError that quotes it. Results must not depend on the process locale,
 * and formatted shortest numbers must parse back to the same value.
 */
#include "host/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

namespace host {
namespace {

TEST(Text, ParseInt32) {
  struct Case {
    std::string_view text;
    std::optional<int32_t> expected;
  };
  // Whitespace around the number and one leading sign are accepted, and the rest must be digits to
  // the end. The limits pass and one beyond them fails instead of wrapping. In the last case the
  // literal is split because "\xa05" would be read as a single hex escape.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"  -17\t\n", -17},
      {"+5", 5},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {"- 5", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"1.0", std::nullopt},
      {"0x10", std::nullopt},
      {"\xc2\xa0"
       "5",
       std::nullopt},  // non-ASCII space is not whitespace
  };
  for (const Case& c : cases) EXPECT_EQ(parseInt32(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Text, ParseWideIntegers) {
  EXPECT_EQ(parseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(parseInt64("9223372036854775808"), std::nullopt);
  EXPECT_EQ(parseUInt64("18446744073709551615"), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(parseUInt64("18446744073709551616"), std::nullopt);
  EXPECT_EQ(parseUInt64("+5"), 5u);
  // Any minus sign is refused for an unsigned type, even in front of zero.
  EXPECT_EQ(parseUInt64("-5"), std::nullopt);
  EXPECT_EQ(parseUInt64("-0"), std::nullopt);
}

TEST(Text, ParseFloatingPoint) {
  struct Case {
    std::string_view text;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1.5", 1.5},
      {"-.5", -0.5},
      {".25", 0.25},
      {"+2.5", 2.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1E-2", 0.01},
      {" 3 ", 3.0},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1.5x", std::nullopt},
      {"1,5", std::nullopt},
      {"1e", std::nullopt},
      {"nan", std::nullopt},
      {"-inf", std::nullopt},
      {"infinity", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1e400", std::nullopt},
  };
  for (const Case& c : cases) {
    // Each text goes through both parsers, which must agree on what counts as a number. 1e400 is
    // well formed but too large even for a double.
    EXPECT_EQ(parseDouble(c.text), c.expected) << '"' << c.text << '"';
    std::optional<float> f = parseFloat(c.text);
    if (c.expected) {
      ASSERT_TRUE(f) << c.text;
      EXPECT_FLOAT_EQ(*f, static_cast<float>(*c.expected)) << c.text;
    } else {
      EXPECT_EQ(f, std::nullopt) << c.text;
    }
  }
  EXPECT_EQ(parseFloat("1e39"), std::nullopt);  // fits a double, not a float
  EXPECT_EQ(parseFloat("0.1"), 0.1f);           // correctly rounded to float, not via double
}

TEST(Text, ThrowingVariantsNameTheText) {
  EXPECT_EQ(toInt32(" 7 "), 7);
  EXPECT_EQ(toUInt64("18446744073709551615"), std::numeric_limits<uint64_t>::max());
  EXPECT_FLOAT_EQ(toFloat("-.5"), -0.5f);
  EXPECT_DOUBLE_EQ(toDouble("1e3"), 1000.0);

  // Catches ParseError alone, so another exception type fails the test. A call that does not throw
  // yields "no exception", which shows up as a plain mismatch.
  auto messageOf = [](auto fn) -> std::string {
    try {
      fn();
    } catch (const ParseError& e) {
      return e.what();
    }
    return "no exception";
  };
  EXPECT_EQ(messageOf([] { toInt32("12abc"); }), "\"12abc\" is not an integer");
  EXPECT_EQ(messageOf([] { toInt32("99999999999"); }), "\"99999999999\" is out of range for a 32-bit integer");
  EXPECT_EQ(messageOf([] { toUInt64("-1"); }), "\"-1\" is not a non-negative integer");
  EXPECT_EQ(messageOf([] { toFloat("1.5x"); }), "\"1.5x\" is not a number");
  EXPECT_EQ(messageOf([] { toDouble(""); }), "\"\" is not a number");
}

TEST(Text, FormatFixed) {
  struct Case {
    double value;
    int decimals;
    std::string_view expected;
  };
  // Exact halves go to the even digit: 12.5 gives 12, 13.5 gives 14 and 0.125 gives 0.12. A result
  // that rounds to zero loses its minus sign, so -0.04 gives "0.0" while -0.06 gives "-0.1".
  // Negative decimals count as 0.
  const Case cases[] = {
      {12.5, 1, "12.5"},  {12.5, 0, "12"},      {13.5, 0, "14"},
      {0.125, 2, "0.12"}, {-0.0, 1, "0.0"},     {-0.0, 0, "0"},
      {-0.04, 1, "0.0"},  {-0.06, 1, "-0.1"},   {1e20, 0, "100000000000000000000"},
      {3.0, -2, "3"},     {-2.25, 3, "-2.250"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected) << c.value;
  // The largest double has 309 digits before the point; the minus sign adds 1 and ".00" adds 3.
  EXPECT_EQ(formatFixed(-std::numeric_limits<double>::max(), 2).size(), 309u + 1 + 3);
}

TEST(Text, FormatShortestRoundTrips) {
  EXPECT_EQ(formatShortest(0.1), "0.1");
  // The float needs its own shortest form: widened to double it would print as
  // 0.10000000149011612.
  EXPECT_EQ(formatShortest(0.1f), "0.1");
  EXPECT_EQ(formatShortest(1e21), "1e+21");
  for (double v : {1.0 / 3.0, 123456.789, 5e-324, -2.5}) {
    EXPECT_EQ(parseDouble(formatShortest(v)), v);
  }
}

// A locale with ',' as the decimal mark must change nothing. Skipped where no
// such locale is installed.
TEST(Text, NumbersIgnoreTheLocale) {
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    // setlocale returns null for a locale that is not installed and otherwise changes the whole
    // process, so the test ends by setting "C" again for those that follow.
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no comma-decimal locale installed";
  EXPECT_EQ(formatFixed(12.5, 1), "12.5");
  EXPECT_EQ(parseDouble("1.5"), 1.5);
  EXPECT_EQ(parseDouble("1,5"), std::nullopt);
  std::setlocale(LC_ALL, "C");
}

TEST(Text, Split) {
  using V = std::vector<std::string>;
  // There is one part more than there are separators, so empty parts are kept and empty text gives
  // one empty part.
  EXPECT_EQ(split("a,,b", ','), (V{"a", "", "b"}));
  EXPECT_EQ(split("", ','), (V{""}));
  EXPECT_EQ(split(",", ','), (V{"", ""}));
  EXPECT_EQ(split("abc", ','), (V{"abc"}));
  EXPECT_EQ(split("a;b;", ';'), (V{"a", "b", ""}));
}

TEST(Text, TrimAndCase) {
  // Whitespace inside the text stays. Case folding covers ASCII letters alone, so the two-byte
  // forms of é and É stay different.
  EXPECT_EQ(trim(" \t\r\n\v\fx y \n"), "x y");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(toLower("MiXeD 123 \xc3\x89"), "mixed 123 \xc3\x89");  // non-ASCII bytes untouched
  EXPECT_TRUE(iequals("Seed", "sEED"));
  EXPECT_FALSE(iequals("seed", "seeds"));
  EXPECT_FALSE(iequals("\xc3\xa9", "\xc3\x89"));
  EXPECT_TRUE(iequals("", ""));
}

}  // namespace
}  // namespace host
