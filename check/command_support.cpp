#include "check/command_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/visible_text.h"
#include "text/messages.h"

namespace check {

void Say(std::FILE* to, const std::string& line) {
  // Quotes of files, names and arguments are in it: their control bytes are shown.
  const std::string shown = console::MessageBytes(line);
  std::fwrite(shown.data(), 1, shown.size(), to);
  std::fputc('\n', to);
}

InFolder::InFolder(const std::string& folder, std::FILE* err) {
  previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (::chdir(folder.c_str()) != 0) {
    Say(err, "torva: " + folder + ": " + std::strerror(errno));
    return;
  }
  // Without the right to list it, names in another case could not be found.
  if (::access(".", R_OK | X_OK) != 0) {
    Say(err, "torva: " + folder + ": " + std::strerror(errno));
    return;
  }
  entered_ = true;
}

InFolder::~InFolder() {
  if (previous_ < 0) return;
  if (::fchdir(previous_) != 0) { /* the process ends right after the command */
  }
  ::close(previous_);
}

std::string Prefix(const std::string& folder) {
  if (folder == ".") return {};
  return folder.ends_with('/') ? folder : folder + "/";
}

bool OutputFailed(std::FILE* out, std::FILE* err) {
  errno = 0;
  if (std::fflush(out) == 0 && !std::ferror(out)) return false;
  Say(err, "torva: " + U_("standard output") + ": " + std::strerror(errno != 0 ? errno : EIO));
  return true;
}

}  // namespace check
