/*
 * Checks the number text routines that read and write with a dot whatever the C locale. ParseReal
 * and ParseInt32 accept only plain decimal notation and give an empty optional for anything else.
 * FormatFixed is matched against std::to_chars to the last digit.
 */
#include "support/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <random>

namespace {

TEST(NumberText, ParsesTheUsualNotationOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12", 12},        {"-3.5", -3.5},   {"+2.25", 2.25}, {".5", 0.5},    {"5.", 5},
      {"1.5E2", 150},    {"2e-1", 0.2},    {"-9.00", -9},   {"1,5", {}},    {"", {}},
      {"-", {}},         {"1e", {}},       {"inf", {}},     {"nan", {}},    {"--1", {}},
      {"+-1", {}},       {"1.2.3", {}},    {"0x10", {}},    {"12a", {}},    {"1 2", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseReal(c.text), c.value) << c.text;
}

TEST(NumberText, ParsesThirtyTwoBitIntegers) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", 0}, {"01", 1}, {"-12", -12}, {"+7", 7}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", {}}, {"1.0", {}}, {"1e3", {}}, {"", {}}, {"+-1", {}}, {"--1", {}},
  };
  // 2147483648 is one past the largest int32, so it is refused rather than wrapped.
  for (const Case& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
}

TEST(NumberText, IgnoresACommaLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // The locale name is copied, since the next setlocale call may overwrite the string it returned.
  std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  EXPECT_EQ(ParseReal("1.5"), 1.5);
  EXPECT_EQ(ParseReal("1,5"), std::nullopt);
  EXPECT_EQ(FormatFixed(1234.5, 2), "1234.50");
  EXPECT_EQ(FormatShortest(-0.25), "-0.25");
  // The checks above are EXPECTs, which do not return early, so the locale is restored even when
  // one fails.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, FormatsFixedAndShortest) {
  EXPECT_EQ(FormatFixed(2.0 / 3, 3), "0.667");
  EXPECT_EQ(FormatFixed(-0.004, 2), "0.00");
  // -0.004 rounds to zero at two places and is written with no minus sign, while -0.006 rounds to
  // -0.01.
  EXPECT_EQ(FormatFixed(-0.006, 2), "-0.01");
  EXPECT_EQ(FormatFixed(1e20, 1), "100000000000000000000.0");
  EXPECT_EQ(FormatShortest(0.1), "0.1");
  EXPECT_EQ(FormatShortest(1556020.18), "1556020.18");
  EXPECT_EQ(FormatShortest(-9.0f), "-9");
}

// The general conversion's text, "-0.00" written "0.00".
std::string ReferenceFixed(double value, int decimals) {
  // 400 bytes hold the longest fixed text of a double here: 309 integer digits, a sign, a point
  // and up to 11 decimals.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  // A minus followed by no nonzero digit is a negative value rounded to zero, as "-0.00" for
  // -0.004 at two places; it is trimmed to match FormatFixed.
  if (text.front() == '-' && std::none_of(text.begin() + 1, text.end(), [](char c) { return c >= '1' && c <= '9'; }))
    text.erase(0, 1);
  return text;
}

// The quick path of fixed-point writing gives the general conversion's text
// to the digit: random values over every magnitude a file holds, values at
// and beside exact halves (where one product could round the other way),
// and the edges of the quick path's range.
TEST(NumberText, FixedTextIsTheGeneralConversionsToTheDigit) {
  // A fixed seed makes any differing value reproducible.
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> exponent(-12, 17), unit(-1, 1);
  std::uniform_int_distribution<int> decimals(0, 11);
  std::size_t differing = 0;
  for (int n = 0; n < 1000000; ++n) {
    const double value = unit(random) * std::pow(10.0, exponent(random));
    const int places = decimals(random);
    differing += FormatFixed(value, places) != ReferenceFixed(value, places);
  }
  EXPECT_EQ(differing, 0u);
  for (int places = 0; places <= 10; ++places)
    for (long long k = -2000; k <= 2000; ++k) {
      // The value is (k + 0.5) / 10^places; for example, k = 12 at one place gives 1.25, a half at
      // the last written digit. It is checked together with its neighbours toward zero and to
      // either side.
      const double half = (static_cast<double>(k) + 0.5) / std::pow(10.0, places);
      for (double value : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300), std::nextafter(half, -1e300)})
        ASSERT_EQ(FormatFixed(value, places), ReferenceFixed(value, places)) << value << " to " << places;
    }
  // The values are 2^52 and half below it, where doubles stop holding fractions, the smallest
  // subnormal, both zeros, and ties such as 2.5.
  for (double value : {0x1p52, 0x1p52 - 0.5, 4503599.6270496, 0.125, 2.5, -2.5, 1.005, 0.0, -0.0, 5e-324})
    for (int places = 0; places <= 10; ++places)
      EXPECT_EQ(FormatFixed(value, places), ReferenceFixed(value, places)) << value << " to " << places;
}

}  // namespace
