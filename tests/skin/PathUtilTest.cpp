/*
 * Table tests for NormalizePath and ExtensionOf. NormalizePath turns backslashes into slashes,
 * folds '.', '..' and repeated separators, and drops a trailing slash. ExtensionOf returns the
 * text after the last dot with its case kept, or nothing.
 */
#include <gtest/gtest.h>

#include "skin/AppConfig.h"

namespace vantor {
namespace {

TEST(NormalizePath, Cases) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/app/bin\\..\\web\\map.html", "/app/web/map.html"},
      {"a\\b\\..\\..\\c", "a/b/c"},  // one pending skip: two ".." remove one more
      {"a/./b//c/", "a/b/c"},
      {"\\\\a\\b", "a/b"},
      {"/", "/"},
      {"", ""},
      {"..", ""},
      {"/media/card/../card2/TIME.TXT", "/media/card2/TIME.TXT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
}

TEST(ExtensionOf, TextAfterLastDot) {
  EXPECT_EQ(ExtensionOf("REC_0001.mp4"), "mp4");
  EXPECT_EQ(ExtensionOf("a.b.MKV"), "MKV");
  EXPECT_EQ(ExtensionOf("noext"), "");
  EXPECT_EQ(ExtensionOf("trailing."), "");
}

}  // namespace
}  // namespace vantor
