/*
 * Test helpers for file contents and a per-test folder. CrLf and LinesOfFile turn lines into file
 * bytes and back. ScratchDir makes a fresh folder under /tmp, makes it the process's working
 * folder so relative paths in a test land there, and reads and writes whole files in it by name.
 * Its destructor changes back to the previous folder and then removes the scratch one, so it must
 * outlive the test's last file use.
 */
#include "tests/support/headless_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

std::vector<std::string> LinesOfFile(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  // getline drops only the LF, so each line of a CR LF file keeps its trailing CR.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

ScratchDir::ScratchDir() {
  char tmpl[] = "/tmp/torva-test-XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overloads keep the destructor from throwing; if one of them fails, files are
  // left behind rather than ending the run.
  std::filesystem::current_path(previous_, ec);
  // Make everything writable again so a test that removed write bits is cleaned up too.
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::Put(const std::string& name, const std::string& bytes) const {
  // Put truncates an existing file. If the file cannot be opened, for example because a folder in
  // its name is absent, nothing is written and nothing is reported.
  std::ofstream f(path_ + "/" + name, std::ios::binary);
  f << bytes;
}

std::string ScratchDir::Get(const std::string& name) const {
  std::ifstream f(path_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool ScratchDir::Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

void ScratchDir::PutDemo(const std::string& folder) const {
  // Only regular files are copied, not subfolders, and copy_file throws if a file of that name is
  // already in the scratch folder.
  for (const auto& e : std::filesystem::directory_iterator(std::string(TORVA_SOURCE_DIR) + "/demo/" + folder))
    if (e.is_regular_file()) std::filesystem::copy_file(e.path(), path_ + "/" + e.path().filename().string());
}

}  // namespace testing_support
