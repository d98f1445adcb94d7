/*
 * Walks a chain of symbolic links one name at a time, and follows a link only when the link
 * belongs to the effective user or sits in a folder only that user can write. Each name is opened
 * itself with O_PATH and O_NOFOLLOW, checked through fstat, and its text is read from that same
 * descriptor. UserName and RefusedLinkReason build the owner's name and the note shown for a
 * refused link.
 */
#include "storage/link_rule.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "storage/leftovers.h"
#include "text/messages.h"

namespace storage {
namespace {

// Hops 0 to 40 let up to 41 names be opened; a chain still going after that gives ELOOP.
constexpr int kMaxLinkHops = 40;

// The folder holding path can be written by nobody but this user.
bool OnlyTheUserWrites(const std::string& path) {
  struct stat folder{};
  if (::stat(DirOf(path).c_str(), &folder) != 0) return false;
  // Both the folder's owner and its group and other write bits count.
  return folder.st_uid == ::geteuid() && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool MayFollow(const std::string& path, const struct stat& link) {
  return link.st_uid == ::geteuid() || OnlyTheUserWrites(path);
}

}  // namespace

std::string UserName(uid_t uid) {
  // When the entry does not fit in this buffer, getpwuid_r fails and the name falls back to "uid
  // N".
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr && found->pw_name[0] != '\0') {
    return found->pw_name;
  }
  return text::Fill(_("uid {1}"), {std::to_string(uid)});
}

std::string RefusedLinkReason(const std::string& owner) { return text::Fill(_("Link of {1}, not followed"), {owner}); }

int FollowLinksForWriting(const std::string& path, LinkEnd& end) {
  end = LinkEnd{};
  std::string p = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    // The name itself, never what it points to: what is checked is what is read.
    const int fd = ::open(p.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT) return errno;
      end.target = p;  // a new file (or a dangling link's target) is created there
      return 0;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
      const int err = errno;
      ::close(fd);
      return err;
    }
    if (!S_ISLNK(st.st_mode)) {
      ::close(fd);
      end.target = p;
      return 0;
    }
    if (!MayFollow(p, st)) {
      ::close(fd);
      end.refusedLink = p;
      end.refusedOwner = UserName(st.st_uid);
      return EACCES;
    }
    char buf[PATH_MAX];
    // An empty path with an O_PATH descriptor reads the very link that was just checked.
    const ssize_t n = ::readlinkat(fd, "", buf, sizeof buf);
    const int err = errno;
    ::close(fd);
    if (n < 0) return err;
    if (n == 0) return ENOENT;
    // A result that fills the whole buffer may be cut short, so it is refused.
    if (static_cast<std::size_t>(n) >= sizeof buf) return ENAMETOOLONG;
    const std::string link(buf, static_cast<std::size_t>(n));
    // A relative link counts from its own folder: "a/MATH.DAT" holding "banks/math.dat" leads to
    // "a/banks/math.dat".
    p = link[0] == '/' ? link : Join(DirOf(p), link);
    end.followed = true;
  }
  return ELOOP;
}

}  // namespace storage
