// A linear pre-pass over XML text that TinyXML is about to parse.
//
// TinyXML recurses once per nesting level (parsing and destroying the
// tree), so deeply nested input exhausts the stack, and it checks every new
// attribute against all earlier ones of its element, so an element with
// tens of thousands of attributes takes minutes. This pass follows the same
// grammar TinyXML accepts, without recursion, and reports the deepest
// nesting and the largest attribute count TinyXML would reach before it
// stops; callers refuse text whose figures exceed their limits.
#pragma once

#include <cstddef>

namespace vantor {

struct XmlShape {
  size_t maxDepth = 0;       // elements open at once
  size_t maxAttributes = 0;  // attributes of one element
};

// `text` must be NUL-terminated. Any bytes are accepted.
XmlShape MeasureXmlShape(const char* text);

}  // namespace vantor
