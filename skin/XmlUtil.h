// Small helpers over TinyXML for the configuration and skin readers: the
// documents are walked as they parse, errors not inspected.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vantor::xml {

// The first child element with this name, or nullptr.
inline const TiXmlElement* First(const TiXmlNode* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}
// The next sibling element with this name, or nullptr.
inline const TiXmlElement* Next(const TiXmlElement* e, const char* name) {
  return e ? e->NextSiblingElement(name) : nullptr;
}
// The element's own text (the text of its first child), or nullopt when the
// element has none.
inline std::optional<std::string> Text(const TiXmlElement* e) {
  if (!e)
    return std::nullopt;
  const char* t = e->GetText();
  if (!t)
    return std::nullopt;
  return std::string(t);
}
// An attribute's value, or nullopt when absent.
inline std::optional<std::string> Attr(const TiXmlElement* e, const char* name) {
  if (!e)
    return std::nullopt;
  const char* v = e->Attribute(name);
  if (!v)
    return std::nullopt;
  return std::string(v);
}

}  // namespace vantor::xml
