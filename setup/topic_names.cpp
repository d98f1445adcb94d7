#include "setup/topic_names.h"

#include "console/console.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "text/characters.h"
#include "text/messages.h"
#include "text/normalize.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace setup {

bool IsUsableTopicName(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

namespace {

// A letter or digit of any script (with the marks that belong to it: "é" written as e and
// U+0301, a Devanagari vowel sign) or "_".
bool IsNameCharacter(const text::Character& ch) {
  if (ch.raw) return false;
  if (ch.first == '_') return ch.single;
  const text::CharClass first = text::ClassOf(ch.first);
  if (first != text::CharClass::Letter && first != text::CharClass::Number) return false;
  for (std::string_view rest = ch.bytes.substr(text::DecodeUtf8(ch.bytes).length); !rest.empty();) {
    const text::Utf8Step step = text::DecodeUtf8(rest);
    if (step.kind != text::Utf8Step::Kind::Char || text::ClassOf(step.c) != text::CharClass::Mark) return false;
    rest.remove_prefix(step.length);
  }
  return true;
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
    if (!ch.raw && ch.single && text::ClassOf(c) == text::CharClass::Separator && !text::IsControlOrFormat(c)) {
      return _("A space cannot be part of a name. Please enter the name again:");
    }
    // Invisible characters too (a zero-width space, a direction mark): quoted they would
    // show nothing.
    if (!ch.raw && text::IsControlOrFormat(c)) {
      return _("A control character cannot be part of a name. Please enter the name again:");
    }
    return character(ch.bytes);
  }
  return std::nullopt;
}

std::string ReadTopicName(KeyboardStream& in) {
  // Composed first, so that a letter piped in as a base and its mark is one letter, and
  // the name looked at is the name kept.
  std::string name = text::Nfc(ReadTextLine(in, files::kShortTextMax));
  while (const auto refusal = NameRefusal(name)) {
    Bell();
    console::WriteLine(*refusal);
    name = text::Nfc(ReadTextLine(in, files::kShortTextMax));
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
