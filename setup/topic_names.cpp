#include "setup/topic_names.h"

#include "console/console.h"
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

void CreateTopicFile(std::string_view name, FileLog& log) {
  files::CreateTopicFile(name);
  log.Created(files::TopicFileName(name));
}

}  // namespace setup
