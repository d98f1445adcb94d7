#include "setup/topic_names.h"

#include "console/console.h"
#include "console/cp437.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "storage/files.h"

namespace setup {

bool IsUsableTopicName(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

namespace {

bool IsNameCharacter(std::uint8_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  // The letters of code page 437: Ç to Ü, á to Ñ, and ß.
  return (c >= 128 && c <= 154) || (c >= 160 && c <= 165) || c == 225;
}

std::string Refused(const std::string& what) { return what + " cannot be part of a name. Please enter the name again:"; }

}  // namespace

std::optional<std::string> NameRefusal(std::string_view name) {
  // A "/" first: it is the one that would reach another directory.
  if (name.find('/') != std::string_view::npos) return Refused("The character \"/\"");
  for (char ch : name) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (IsNameCharacter(c)) continue;
    if (c == ' ') return Refused("A space");
    if (!console::LineInputTakes(c) || c == 127) return Refused("A control character");
    return Refused("The character \"" + std::string(1, ch) + "\"");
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
  console::WriteLine(console::Utf8ToCp437(path) + " is there already: its questions are kept.");
  log.Kept(file);
}

}  // namespace setup
