#include <gtest/gtest.h>

#include <string>

#include "device/Cp1252.h"

namespace vantor {
namespace {

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, Decoding) {
  struct Case {
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {"AZ", "AZ"},
      {"\x80", "\xe2\x82\xac"},  // euro sign
      {"\x9f", "\xc5\xb8"},      // Y with diaeresis
      {"\x8a", "\xc5\xa0"},      // S with caron
      {"\x81", "\xc2\x81"},      // unassigned: the C1 control of the same value
      {"\xa0\xfc\xff", "\xc2\xa0\xc3\xbc\xc3\xbf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(Cp1252, Encoding) {
  struct Case {
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {"\xe2\x82\xac\xc3\xbc", "\x80\xfc"},  // "€ü"
      {"\xe2\x84\xa2", "\x99"},              // trade mark sign
      {"\xc2\x80", "?"},                     // C1 control whose byte holds the euro sign
      {"\xc2\x9d", "\x9d"},                  // unassigned byte's control maps back
      {"\xe6\x97\xa5", "?"},                 // CJK: not in the code page
      {"\xf0\x9f\x98\x80", "?"},             // beyond the basic plane: one "?"
      {"a\xffz", "a?z"},                     // malformed UTF-8
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
}

}  // namespace
}  // namespace vantor
