#include "setup/topic_names.h"

#include <cstdint>

#include "console/console.h"
#include "console/files.h"
#include "console/run_error_sites.h"
#include "files/settings.h"
#include "files/topic_file.h"

namespace setup {

bool IsUsableTopicName(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string ReadTopicName(KeyboardStream& in) {
  std::string name = ReadTextLine(in, files::kShortTextMax);
  while (!IsUsableTopicName(name)) {
    Bell();
    console::WriteLine("The character \"/\" cannot be part of a name. Please enter the name again:");
    name = ReadTextLine(in, files::kShortTextMax);
  }
  return name;
}

void DeleteTopicFile(std::string_view name, FileLog& log) {
  // A name that cannot name a file here never had one: nothing to delete.
  if (!IsUsableTopicName(name)) return;
  const std::string file = files::TopicFileName(name);
  const std::string onDisk = console::FindExisting(file).value_or(file);
  const int e = console::EraseFile(file);
  if (e == console::kDosFileNotFound) return;
  console::CheckIo(e, console::site::kSetupEraseTopic);
  log.Deleted(console::Utf8ToCp437(onDisk));
}

void CreateTopicFile(std::string_view name, FileLog& log) {
  files::CreateTopicFile(name);
  log.Created(files::TopicFileName(name));
}

}  // namespace setup
