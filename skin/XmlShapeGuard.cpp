#include "skin/XmlShapeGuard.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace vantor {
namespace {

// The character classes TinyXML uses: bytes from 127 up count as letters.
bool IsAlphaByte(unsigned char c) {
  return c >= 127 || std::isalpha(c);
}
bool IsAlnumByte(unsigned char c) {
  return c >= 127 || std::isalnum(c);
}
bool IsWhite(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool StartsWith(const char* p, const char* tag) {
  for (; *tag; ++p, ++tag) {
    if (*p != *tag)
      return false;
  }
  return true;
}
bool StartsWithNoCase(const char* p, const char* tag) {
  for (; *tag; ++p, ++tag) {
    if (std::tolower(static_cast<unsigned char>(*p)) !=
        std::tolower(static_cast<unsigned char>(*tag)))
      return false;
  }
  return true;
}

// White space, and the three UTF-8 byte-order marks TinyXML skips with it.
const char* SkipWhite(const char* p) {
  for (;;) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && u[2] == 0xBE) ||
                         (u[1] == 0xBF && u[2] == 0xBF))) {
      p += 3;
    } else if (*p && IsWhite(*p)) {
      ++p;
    } else {
      return p;
    }
  }
}

// A name as TinyXML reads it; nullptr when none starts at p.
const char* ReadName(const char* p) {
  const auto first = static_cast<unsigned char>(*p);
  if (!*p || !(IsAlphaByte(first) || *p == '_'))
    return nullptr;
  while (*p && (IsAlnumByte(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' ||
                *p == '.' || *p == ':'))
    ++p;
  return p;
}

// Past `terminator`, or at the end of the text when it never comes.
const char* SkipPast(const char* p, const char* terminator) {
  const char* hit = std::strstr(p, terminator);
  return hit ? hit + std::strlen(terminator) : p + std::strlen(p);
}

// One attribute (name, "=", value); nullptr where TinyXML gives up.
const char* ReadAttribute(const char* p) {
  p = SkipWhite(p);
  p = ReadName(p);
  if (!p)
    return nullptr;
  p = SkipWhite(p);
  if (*p != '=')
    return nullptr;
  p = SkipWhite(p + 1);
  if (!*p)
    return nullptr;
  if (*p == '\'' || *p == '"') {
    const char* close = std::strchr(p + 1, *p);
    return close ? close + 1 : nullptr;
  }
  while (*p && !IsWhite(*p) && *p != '/' && *p != '>') {
    if (*p == '\'' || *p == '"')
      return nullptr;
    ++p;
  }
  return p;
}

// The "<?xml ...>" declaration; nullptr where TinyXML gives up.
const char* ReadDeclaration(const char* p) {
  p += 5;
  while (*p) {
    if (*p == '>')
      return p + 1;
    p = SkipWhite(p);
    if (StartsWithNoCase(p, "version") || StartsWithNoCase(p, "encoding") ||
        StartsWithNoCase(p, "standalone")) {
      p = ReadAttribute(p);
      if (!p)
        return nullptr;
    } else {
      while (*p && *p != '>' && !IsWhite(*p))
        ++p;
    }
  }
  return nullptr;
}

}  // namespace

XmlShape MeasureXmlShape(const char* text) {
  XmlShape shape;
  std::vector<std::string_view> open;  // names of the elements being read
  const char* p = SkipWhite(text);
  while (*p) {
    if (*p != '<') {
      if (open.empty())
        break;  // text at the document level ends the document
      const char* lt = std::strchr(p, '<');
      p = lt ? lt : p + std::strlen(p);
      p = SkipWhite(p);
      continue;
    }
    if (!open.empty() && StartsWith(p, "</")) {
      const std::string_view name = open.back();
      if (std::strncmp(p + 2, name.data(), name.size()) != 0 || p[2 + name.size()] != '>')
        break;  // mismatched end tag: TinyXML stops here
      p += 3 + name.size();
      open.pop_back();
    } else if (StartsWithNoCase(p, "<?xml")) {
      p = ReadDeclaration(p);
      if (!p)
        break;
    } else if (StartsWith(p, "<!--")) {
      p = SkipPast(p + 4, "-->");
    } else if (StartsWith(p, "<![CDATA[")) {
      p = SkipPast(p + 9, "]]>");
    } else if (p[1] == '_' || (p[1] != '!' && IsAlphaByte(static_cast<unsigned char>(p[1])))) {
      const char* nameStart = p + 1;
      const char* nameEnd = ReadName(nameStart);
      if (!nameEnd)
        break;
      p = nameEnd;
      size_t attributes = 0;
      bool opened = false;
      for (;;) {
        p = SkipWhite(p);
        if (!*p)
          break;
        if (*p == '/') {
          p = p[1] == '>' ? p + 2 : nullptr;
          break;
        }
        if (*p == '>') {
          ++p;
          opened = true;
          break;
        }
        p = ReadAttribute(p);
        if (!p)
          break;
        shape.maxAttributes = std::max(shape.maxAttributes, ++attributes);
      }
      if (!p)
        break;
      if (opened) {
        open.emplace_back(nameStart, static_cast<size_t>(nameEnd - nameStart));
        shape.maxDepth = std::max(shape.maxDepth, open.size());
      }
    } else {
      // "<!..." and anything else TinyXML keeps as an unknown node: to ">".
      p = SkipPast(p + 1, ">");
    }
    p = SkipWhite(p);
  }
  return shape;
}

}  // namespace vantor
