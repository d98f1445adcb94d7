#include "storage/metadata.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/leftovers.h"

namespace storage {
namespace {

bool OwnMark(std::string_view name) { return name == kTempMark || name == kBackupMark; }

// A listxattr result as names, marks left out.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    std::string name = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!name.empty() && !OwnMark(name)) names.push_back(std::move(name));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Reads a list or a value whose size may change between asking and reading.
template <typename Call>
bool ReadSized(Call call, std::string& out) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    const ssize_t got = call(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

bool ReadAttribute(int fd, const std::string& name, std::string& value) {
  return ReadSized([&](char* b, std::size_t n) { return ::fgetxattr(fd, name.c_str(), b, n); }, value);
}

}  // namespace

std::vector<std::string> AttributeNames(const std::string& path) {
  std::string list;
  if (!ReadSized([&](char* b, std::size_t n) { return ::llistxattr(path.c_str(), b, n); }, list)) return {};
  return Split(list);
}

std::vector<std::string> AttributeNames(int fd) {
  std::string list;
  if (!ReadSized([&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); }, list)) return {};
  return Split(list);
}

bool ReadAttribute(const std::string& path, const std::string& name, std::string& value) {
  return ReadSized([&](char* b, std::size_t n) { return ::lgetxattr(path.c_str(), name.c_str(), b, n); }, value);
}

int KeepMetadata(FileOps& ops, const std::string& path, const struct stat& old, int fd, std::string& lost) {
  // The errno of the call that failed, taken before anything allocates.
  const auto fail = [&](const char* what, const std::string& attribute = {}) {
    const int err = errno;
    lost = attribute.empty() ? std::string(what) : std::string(what) + " " + attribute;
    return err ? err : EPERM;
  };
  struct stat now{};
  if (::fstat(fd, &now) != 0) return fail("the new file");
  // The owner first: changing it clears the set-user-ID and set-group-ID bits, which the
  // permissions set last put back.
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    errno = 0;
    if (ops.SetOwner(fd, now.st_uid != old.st_uid ? old.st_uid : static_cast<uid_t>(-1),
                     now.st_gid != old.st_gid ? old.st_gid : static_cast<gid_t>(-1)) != 0) {
      return fail(now.st_uid != old.st_uid ? "the owner" : "the group");
    }
  }
  // Exactly the old file's attributes: any the new one got from its folder (a default
  // access control list) go, every one of the old file's is copied.
  const std::vector<std::string> wanted = AttributeNames(path);
  for (const std::string& name : AttributeNames(fd)) {
    errno = 0;
    if (!std::binary_search(wanted.begin(), wanted.end(), name) && ops.RemoveAttribute(fd, name) != 0) {
      return fail("the extended attribute", name);
    }
  }
  for (const std::string& name : wanted) {
    std::string value, present;
    errno = 0;
    if (!ReadAttribute(path, name, value)) return fail("the extended attribute", name);
    if (ReadAttribute(fd, name, present) && present == value) continue;
    errno = 0;
    if (ops.SetAttribute(fd, name, value) != 0) return fail("the extended attribute", name);
  }
  // The permissions last (an access control list sets the group bits too). A file
  // system without permissions of its own refuses; what counts is the result.
  const mode_t mode = old.st_mode & 07777;
  errno = 0;
  const int set = ops.SetMode(fd, mode);
  const int setErr = errno;
  if (::fstat(fd, &now) != 0 || (now.st_mode & 07777) != mode) {
    errno = set != 0 ? setErr : EPERM;
    return fail("the permissions");
  }
  errno = 0;
  if (AttributeNames(fd) != wanted) return fail("the extended attributes");
  return 0;
}

void CopyMetadataLoosely(FileOps& ops, const std::string& path, const struct stat& old, int fd) {
  mode_t mode = old.st_mode & 0777;
  struct stat now{};
  if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid &&
      ops.SetOwner(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    mode &= ~static_cast<mode_t>(070);  // not the old file's group: none of its rights go to another
  }
  const std::vector<std::string> wanted = AttributeNames(path);
  for (const std::string& name : AttributeNames(fd)) {
    if (!std::binary_search(wanted.begin(), wanted.end(), name)) (void)ops.RemoveAttribute(fd, name);
  }
  for (const std::string& name : wanted) {
    std::string value;
    if (ReadAttribute(path, name, value)) (void)ops.SetAttribute(fd, name, value);
  }
  (void)ops.SetMode(fd, mode);
}

}  // namespace storage
