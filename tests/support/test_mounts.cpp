/*
 * Gives a test a scratch file system under the current directory: a tmpfs mounted directly, or a
 * 32 MB disk image formatted as FAT or exFAT and mounted through a loop device, by the kernel or,
 * for exFAT, by exfat-fuse. Make needs the superuser and returns null with a reason in whyNot
 * whenever the machine cannot do it. The fields how_, loop_ and image_ record what was set up, and
 * the destructor undoes exactly those steps.
 */
#include "tests/support/test_mounts.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testing_support {
namespace {

// Runs a command quietly: true when it succeeded.
bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool Have(const std::string& tool) { return Run("command -v " + tool); }

// Lines read like "nodev\ttmpfs" or "\tvfat". fs must be the whole last field, ending the line and
// preceded by a tab or nothing, so "fat" does not match "vfat".
bool KernelHas(const std::string& fs) {
  std::ifstream f("/proc/filesystems");
  for (std::string line; std::getline(f, line);) {
    if (line.size() >= fs.size() && line.substr(line.size() - fs.size()) == fs &&
        (line.size() == fs.size() || line[line.size() - fs.size() - 1] == '\t')) {
      return true;
    }
  }
  return false;
}

// Waits (briefly) until path is a mount point of a user-space driver.
bool Mounted(const std::string& path) {
  // That is 200 tries 10 ms apart, about 2 s. A mount shows as a device number different from its
  // parent folder's, which a FUSE driver may only establish after its command has returned.
  for (int i = 0; i < 200; ++i) {
    struct stat here{}, parent{};
    if (::stat(path.c_str(), &here) == 0 && ::stat((path + "/..").c_str(), &parent) == 0 &&
        here.st_dev != parent.st_dev) {
      return true;
    }
    ::usleep(10'000);
  }
  return false;
}

}  // namespace

const char* MountKindName(MountKind kind) {
  switch (kind) {
    case MountKind::kTmpfs: return "Tmpfs";
    case MountKind::kFat: return "Fat";
    case MountKind::kExFat: return "ExFat";
  }
  return "?";
}

// On any failure return, m is destroyed; with how_ still empty, its destructor only removes the
// image and folder already made.
std::unique_ptr<TestMount> TestMount::Make(MountKind kind, std::string& whyNot) {
  if (::geteuid() != 0) {
    whyNot = "mounting needs the superuser";
    return nullptr;
  }
  std::unique_ptr<TestMount> m(new TestMount);
  const std::string base = std::filesystem::current_path().string() + "/" + MountKindName(kind);
  m->path_ = base + ".mnt";
  std::filesystem::create_directory(m->path_);
  if (kind == MountKind::kTmpfs) {
    if (::mount("tmpfs", m->path_.c_str(), "tmpfs", 0, "size=16m") != 0) {
      whyNot = "this machine does not allow mounting a tmpfs";
      return nullptr;
    }
    m->how_ = "tmpfs";
    return m;
  }
  m->image_ = base + ".img";
  if (!Run("truncate -s 32M " + m->image_)) {
    whyNot = "cannot make a disk image";
    return nullptr;
  }
  if (kind == MountKind::kFat) {
    if (!Have("mkfs.vfat")) {
      whyNot = "mkfs.vfat (dosfstools) is not installed";
      return nullptr;
    }
    if (!Run("mkfs.vfat " + m->image_)) {
      whyNot = "mkfs.vfat failed";
      return nullptr;
    }
    if (KernelHas("vfat") && Run("mount -t vfat -o loop " + m->image_ + " " + m->path_)) {
      m->how_ = "vfat (kernel)";
      return m;
    }
    // (The user-space FAT driver fusefat cannot truncate a file, so it is no stand-in.)
    whyNot = "this kernel has no vfat to mount a FAT image with (the exFAT case and the disk without links "
             "stand in for it)";
    return nullptr;
  }
  if (!Have("mkfs.exfat") || !Run("mkfs.exfat " + m->image_)) {
    whyNot = "mkfs.exfat (exfatprogs) is not installed";
    return nullptr;
  }
  if (KernelHas("exfat") && Run("mount -t exfat -o loop " + m->image_ + " " + m->path_)) {
    m->how_ = "exfat (kernel)";
    return m;
  }
  if (Have("mount.exfat-fuse")) {
    // If popen or fgets fails, the line stays empty, loop_ ends up empty and the FUSE mount is not
    // tried.
    char line[256] = {};
    if (std::FILE* p = ::popen(("losetup -f --show " + m->image_ + " 2>/dev/null").c_str(), "r")) {
      if (!std::fgets(line, sizeof line, p)) line[0] = 0;
      ::pclose(p);
    }
    m->loop_ = line;
    while (!m->loop_.empty() && (m->loop_.back() == '\n' || m->loop_.back() == ' ')) m->loop_.pop_back();
    if (!m->loop_.empty() && Run("mount.exfat-fuse " + m->loop_ + " " + m->path_) && Mounted(m->path_)) {
      m->how_ = "exfat-fuse";
      return m;
    }
  }
  whyNot = "neither the kernel's exfat nor exfat-fuse can mount an exFAT image here";
  return nullptr;
}

TestMount::~TestMount() {
  // how_ is set only after a mount succeeded.
  if (!how_.empty()) {
    // A folder the test left inside is not in the way of taking it down.
    std::error_code ec;
    std::filesystem::current_path(path_ + "/..", ec);
    // Retries for about 1 s (50 tries, 20 ms apart) while the mount is still busy.
    for (int i = 0; i < 50 && ::umount2(path_.c_str(), 0) != 0; ++i) ::usleep(20'000);
  }
  if (!loop_.empty()) Run("losetup -d " + loop_);
  std::error_code ec;
  if (!image_.empty()) std::filesystem::remove(image_, ec);
  std::filesystem::remove(path_, ec);
}

}  // namespace testing_support
