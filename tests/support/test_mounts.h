// File systems of other kinds mounted for the length of a test, where the machine
// allows it (the superuser, the kernel's file system or its user-space driver, the
// tools that make one): a tmpfs, a FAT (a USB stick's) and an exFAT image. Each is
// mounted on a folder under the current one and taken down by the destructor.
#pragma once

#include <memory>
#include <string>

namespace testing_support {

enum class MountKind { kTmpfs, kFat, kExFat };
const char* MountKindName(MountKind kind);

class TestMount {
 public:
  // The mount, or null with whyNot saying what the machine lacks.
  static std::unique_ptr<TestMount> Make(MountKind kind, std::string& whyNot);
  ~TestMount();
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;
  // The mounted folder (absolute).
  const std::string& Path() const { return path_; }
  // How it is mounted ("vfat (kernel)", "exfat-fuse", ...).
  const std::string& How() const { return how_; }

 private:
  TestMount() = default;
  std::string path_, image_, loop_, how_;
};

}  // namespace testing_support
