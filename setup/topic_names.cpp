#include "setup/topic_names.h"

#include "console/console.h"
#include "console/cp437.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "text/characters.h"
#include "text/messages.h"

namespace setup {

bool IsUsableTopicName(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

namespace {

bool IsNameCharacter(const text::Character& ch) {
  if (ch.raw || !ch.single) return false;
  const char32_t c = ch.first;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  // The letters of code page 437: Ç to Ü, á to Ñ, and ß.
  const auto b = console::UnicodeToCp437(c);
  return b && ((*b >= 128 && *b <= 154) || (*b >= 160 && *b <= 165) || *b == 225);
}

}  // namespace

std::optional<std::string> NameRefusal(std::string_view name) {
  // TRANSLATORS: tvset refuses a topic name; {1} is the character ("/", "*").
  const auto character = [](std::string_view c) {
    return text::Fill(_("The character \"{1}\" cannot be part of a name. Please enter the name again:"), {c});
  };
  // A "/" first: it is the one that would reach another directory.
  if (name.find('/') != std::string_view::npos) return character("/");
  text::CharacterReader reader(name);
  for (text::Character ch; reader.Next(ch);) {
    if (IsNameCharacter(ch)) continue;
    const char32_t c = ch.first;
    if (c == ' ') return _("A space cannot be part of a name. Please enter the name again:");
    if (!ch.raw && (c < 0x20 || c == 127 || (c >= 0x80 && c < 0xA0))) {
      return _("A control character cannot be part of a name. Please enter the name again:");
    }
    return character(ch.bytes);
  }
  return std::nullopt;
}

std::string ReadTopicName(KeyboardStream& in) {
  std::string name = ReadTextLine(in, files::kShortTextMax);
  while (const auto refusal = NameRefusal(name)) {
    Bell();
    console::WriteLine(*refusal);
    name = ReadTextLine(in, files::kShortTextMax);
  }
  return name;
}

void CreateTopicFile(std::string_view name, FileLog& log) {
  const std::string file = files::TopicFileName(name);
  if (files::CreateTopicFile(name)) {
    log.Created(file);
    return;
  }
  std::string path;
  storage::ResolveName(file, path);
  // TRANSLATORS: {1} is a question file's name ("MATH.DAT").
  console::WriteLine(text::Fill(_("{1} is there already: its questions are kept."), {path}));
  log.Kept(file);
}

}  // namespace setup
