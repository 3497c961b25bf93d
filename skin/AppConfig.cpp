/*
 * Loads Application.xml from a resource pack into the configuration's fields and lookup maps.
 * LoadConfiguration parses the entry and requires "essential" and "scripts". It registers the
 * program's message ids, then reads essential, scripts and the optional messages in that order.
 * Every reader reports through Problem, which records the text and returns false, so a reader can
 * stop with `return Problem(...)`. A failure inside essential ends the load and leaves the later
 * sections unread. Readers of optional parts only record problems and go on. FindScript,
 * FindMessage, GetCardDirectory and IsRecordingExtension then answer from what was stored.
 */
#include "skin/AppConfig.h"

#include <tinyxml.h>

#include <utility>

#include "skin/AttributeGrammar.h"
#include "skin/ResourcePack.h"
#include "skin/Utf.h"
#include "skin/XmlUtil.h"

namespace vantor {
namespace {

constexpr char kConfigurationEntry[] = "Application.xml";

// Document text is UTF-8; malformed bytes become U+FFFD so that everything
// kept is valid UTF-8.
std::optional<std::string> Utf8Text(const TiXmlElement* e) {
  // xml::Text's null result passes through unchanged, so callers can tell a missing element apart
  // from text.
  std::optional<std::string> text = xml::Text(e);
  if (text)
    *text = SanitizeUtf8(*text);
  return text;
}

// "line N: " for problems found at an element, so the checker can point at it.
std::string At(const TiXmlElement* e) {
  // Row() is 0 or less when the parser has no location, and the prefix is then empty.
  return e && e->Row() > 0 ? "line " + std::to_string(e->Row()) + ": " : std::string();
}

}  // namespace

// Returns false so that a caller can fail and report in a single statement.
bool AppConfig::Problem(std::string text) {
  problems_.push_back(std::move(text));
  return false;
}

bool AppConfig::LoadConfiguration(const ResourcePack& pack) {
  problems_.clear();
  pack_ = &pack;
  // A module directory set beforehand is kept; otherwise it is taken from ExecutableDirectory().
  if (!moduleDirectorySet_)
    moduleDirectory_ = ExecutableDirectory();

  const char* text = pack.FindTextEntry(kConfigurationEntry);
  if (!text)
    return Problem("the pack has no text entry \"Application.xml\"");
  TiXmlDocument doc;
  doc.Parse(text, nullptr,
            TIXML_DEFAULT_ENCODING);  // errors not inspected: the tree is walked as it is
  const TiXmlElement* root = doc.RootElement();
  if (!root)
    return Problem("Application.xml: the document has no root element");
  const TiXmlElement* essential = xml::First(root, "essential");
  const TiXmlElement* scripts = xml::First(root, "scripts");
  // Both missing sections are reported before failing, so one check shows every problem.
  if (!essential)
    Problem("Application.xml: root element has no \"essential\" element");
  if (!scripts)
    Problem("Application.xml: root element has no \"scripts\" element");
  if (!essential || !scripts)
    return false;

  // Program message ids exist with an empty title and comment even without a "messages" element;
  // ReadMessages later overwrites only the fields it finds.
  for (std::string_view id : kProgramMessageIds)
    RegisterMessage(SkinId::FromUtf8(id), nullptr, nullptr);

  // A failure here returns before scripts and messages are read.
  if (!ReadEssential(essential))
    return false;
  ReadScripts(scripts);
  if (const TiXmlElement* messages = xml::First(root, "messages"))
    ReadMessages(messages);
  return true;
}

bool AppConfig::ReadEssential(const TiXmlElement* essential) {
  const std::optional<std::string> brand = Utf8Text(xml::First(essential, "brand"));
  if (!brand)
    return Problem("essential: \"brand\" is missing or has no text");
  brand_ = *brand;

  const TiXmlElement* models = xml::First(essential, "models");
  if (!models)
    return Problem("essential: \"models\" is missing");
  for (const TiXmlElement* m = xml::First(models, "model"); m; m = xml::Next(m, "model")) {
    // A model without text is reported and skipped. The list fails only when no model has text.
    if (std::optional<std::string> name = Utf8Text(m))
      modelNames_.push_back(*name);
    else
      Problem(At(m) + "models: a \"model\" element without text is skipped");
  }
  if (modelNames_.empty())
    return Problem("models: no \"model\" element with text");

  const TiXmlElement* font = xml::First(essential, "font");
  if (!font)
    return Problem("essential: \"font\" is missing");
  const std::optional<std::string> size = xml::Attr(font, "size");
  if (!size)
    return Problem("font: attribute \"size\" is missing");
  ScanInt(*size, fontSize_);  // no leading integer leaves -1
  if (fontSize_ < 0)
    return Problem("font: \"size\" value \"" + *size + "\" is not an integer of 0 or more");
  const std::optional<std::string> face = Utf8Text(font);
  if (!face)
    return Problem("font: the element has no text (the font face)");
  fontFace_ = *face;

  const TiXmlElement* extension = xml::First(essential, "extension");
  if (!extension)
    return Problem("essential: \"extension\" is missing");
  // The extension element is required, but its text is not: without text, no extensions are added.
  if (const std::optional<std::string> list = Utf8Text(extension)) {
    for (std::string_view token : SplitTokens(*list))
      extensions_.emplace_back(token);
  }

  // The site addresses are optional, and when absent they keep their earlier values.
  if (std::optional<std::string> site = Utf8Text(xml::First(essential, "site")))
    siteAddress_ = *site;
  if (std::optional<std::string> site = Utf8Text(xml::First(essential, "updatesite")))
    updateSiteAddress_ = *site;

  const TiXmlElement* path = xml::First(essential, "path");
  if (!path)
    return Problem("essential: \"path\" is missing");
  if (!ReadPaths(path))
    return false;

  const TiXmlElement* sdcard = xml::First(essential, "sdcard");
  if (!sdcard)
    return Problem("essential: \"sdcard\" is missing");
  ReadCardDirectories(sdcard);

  if (const TiXmlElement* localPlay = xml::First(essential, "localfileplay"))
    ReadLocalPlay(localPlay);
  return true;
}

bool AppConfig::ReadPaths(const TiXmlElement* path) {
  // Relative to the module directory: joined, then normalized.
  const std::pair<const char*, std::string*> joined[] = {
      {"script", &scriptPath_}, {"image", &imagePath_}, {"map", &mapPath_}};
  // Example: moduleDirectory_ "/opt/app" and script text "skin" are joined as "/opt/app/skin"
  // before normalizing. With an empty module directory, the text is used alone.
  for (const auto& [name, field] : joined) {
    const std::optional<std::string> text = Utf8Text(xml::First(path, name));
    if (!text)
      return Problem(std::string("path: \"") + name + "\" is missing or has no text");
    const std::string full = moduleDirectory_.empty() ? *text : moduleDirectory_ + "/" + *text;
    *field = NormalizePath(full);
    if (field->empty())
      return Problem(std::string("path: \"") + name + "\" text \"" + *text +
                     "\" normalizes to an empty path");
  }
  // File names on the card: stored as they are.
  const std::pair<const char*, std::string*> plain[] = {{"config", &settingsFileName_},
                                                        {"time", &timeFileName_}};
  // Unlike the joined paths, an empty text is rejected here directly.
  for (const auto& [name, field] : plain) {
    const std::optional<std::string> text = Utf8Text(xml::First(path, name));
    if (!text || text->empty())
      return Problem(std::string("path: \"") + name + "\" is missing or empty");
    *field = *text;
  }
  return true;
}

void AppConfig::ReadCardDirectories(const TiXmlElement* sdcard) {
  for (const TiXmlElement* dir = xml::First(sdcard, "dir"); dir; dir = xml::Next(dir, "dir")) {
    const std::optional<std::string> id = xml::Attr(dir, "id");
    // A missing id is treated like an unknown one, so past this check the id is always present.
    const int32_t category = id ? ParseRecordingCategory(*id) : kCategoryNone;
    if (category == kCategoryNone) {
      Problem(At(dir) + "sdcard: a \"dir\" element with " +
              (id ? "unknown id \"" + *id + "\"" : std::string("no id")) + " is ignored");
      continue;
    }
    // A directory without a name would list the card's root: ignored, so an
    // earlier name for the category stays.
    const std::optional<std::string> name = Utf8Text(dir);
    if (!name) {
      // Dereferencing id is sound here: a missing id gave kCategoryNone above and was skipped.
      Problem(At(dir) + "sdcard: \"dir\" with id \"" + *id + "\" has no text and is ignored");
      continue;
    }
    cardDirectories_[category] = *name;  // a later element replaces the earlier name
  }
}

void AppConfig::ReadLocalPlay(const TiXmlElement* localPlay) {
  // Any nonzero integer enables a flag. An absent attribute leaves the earlier value.
  if (const std::optional<std::string> use = xml::Attr(localPlay, "use"))
    localPlayEnabled_ = ConvertInt(*use) != 0;
  if (const std::optional<std::string> top = xml::Attr(localPlay, "combotop"))
    localPlayComboTop_ = ConvertInt(*top) != 0;
  if (const std::optional<std::string> label = Utf8Text(localPlay))
    localPlayLabel_ = *label;
  else
    localPlayEnabled_ = false;
}

void AppConfig::ReadScripts(const TiXmlElement* scripts) {
  int index = 0;
  for (const TiXmlElement* s = xml::First(scripts, "script"); s;
       s = xml::Next(s, "script"), ++index) {
    // The count includes skipped elements, so "#N" is the element's position among all "script"
    // elements.
    const std::string where = At(s) + "scripts: \"script\" #" + std::to_string(index + 1);
    const TiXmlAttribute* first = s->FirstAttribute();
    if (!first) {
      Problem(where + " is skipped: it has no \"target\" attribute");
      continue;
    }
    // Only the first attribute is examined; a "target" given later in the element does not count.
    if (std::string_view(first->Name()) != "target") {
      Problem(where + " is skipped: its first attribute is \"" + first->Name() +
              "\", not \"target\"");
      continue;
    }
    const SkinId target = SkinId::FromUtf8(first->Value());
    // The entry name is the pack's 8-bit name, compared byte for byte.
    const std::optional<std::string> entryName = xml::Text(s);
    if (!entryName) {
      Problem(where + " (target \"" + target.utf8() + "\") is skipped: no entry name");
      continue;
    }
    const char* text = pack_->FindTextEntry(entryName->c_str());
    if (!text) {
      Problem(where + " (target \"" + target.utf8() +
              "\") is skipped: the pack has no text entry \"" + *entryName + "\"");
      continue;
    }
    // For a duplicate target the first wins. The pack lookup runs first, so a duplicate whose
    // entry is missing reports the missing entry instead.
    if (scripts_.contains(target)) {
      Problem(where + " is skipped: target \"" + target.utf8() + "\" is already given");
      continue;
    }
    scripts_.emplace(target, ScriptEntry{*entryName, std::string(text)});
  }
}

void AppConfig::RegisterMessage(const SkinId& id, const std::string* title,
                                const std::string* comment) {
  // A new entry takes empty strings for null arguments; an existing one changes only the fields
  // given. Example: an id registered empty, then given only a title, keeps an empty comment.
  auto [it, added] = messages_.try_emplace(id);
  if (added) {
    it->second.title = title ? *title : std::string();
    it->second.comment = comment ? *comment : std::string();
    return;
  }
  if (title)
    it->second.title = *title;
  if (comment)
    it->second.comment = *comment;
}

void AppConfig::ReadMessages(const TiXmlElement* messages) {
  int index = 0;
  for (const TiXmlElement* m = xml::First(messages, "message"); m;
       m = xml::Next(m, "message"), ++index) {
    const std::optional<std::string> id = xml::Attr(m, "id");
    if (!id || id->empty()) {
      Problem(At(m) + "messages: \"message\" #" + std::to_string(index + 1) +
              " is skipped: \"id\" is missing or empty");
      continue;
    }
    // Title and comment are both optional; a message with neither still registers its id.
    const std::optional<std::string> title = Utf8Text(xml::First(m, "title"));
    const std::optional<std::string> comment = Utf8Text(xml::First(m, "comment"));
    RegisterMessage(SkinId::FromUtf8(*id), title ? &*title : nullptr,
                    comment ? &*comment : nullptr);
  }
}

const char* AppConfig::FindScript(const SkinId& target) const {
  const auto it = scripts_.find(target);
  // The pointer stays valid as long as that entry stays in scripts_.
  return it == scripts_.end() ? nullptr : it->second.text.c_str();
}

const MessageEntry* AppConfig::FindMessage(const SkinId& id) const {
  const auto it = messages_.find(id);
  return it == messages_.end() ? nullptr : &it->second;
}

std::string AppConfig::GetCardDirectory(int32_t category) const {
  const auto it = cardDirectories_.find(category);
  // An unknown category yields an empty string rather than a failure.
  return it == cardDirectories_.end() ? std::string() : it->second;
}

bool AppConfig::IsRecordingExtension(std::string_view extension) const {
  if (extension.empty())
    return false;
  // The comparison is exact and byte for byte, so letter case matters.
  for (const std::string& e : extensions_) {
    if (e == extension)
      return true;
  }
  return false;
}

}  // namespace vantor
