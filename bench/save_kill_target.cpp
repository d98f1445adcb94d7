// The saver that bench/save_kill.py kills: saves MATH.DAT in the current folder over
// and over, as the editor's F2 does (with MATH.BAK), each version's text telling its
// number so that a reader can tell a whole version from a damaged one.
//   bench_save_kill_target FIRST [COUNT]   versions FIRST.., COUNT of them (0: for ever)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/backup.h"
#include "storage/file_save.h"

namespace {

// Version n: its number, then a length that changes from one to the next, and a Ctrl-Z.
std::string Text(long n) {
  std::string s = "version " + std::to_string(n) + "\r\n";
  s.append(static_cast<std::size_t>(n % 4) * 6000 + 100, static_cast<char>('a' + n % 26));
  return s + "\x1a";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FIRST [COUNT]\n", argv[0]);
    return 2;
  }
  const long first = std::atol(argv[1]);
  const long count = argc > 2 ? std::atol(argv[2]) : 0;
  for (long n = first; count == 0 || n < first + count; ++n) {
    const storage::SaveResult r = storage::SaveFile("MATH.DAT", Text(n), {.backupName = storage::BackupName("MATH.DAT")});
    if (!r.ok()) {
      std::fprintf(stderr, "save %ld failed: error %d\n", n, r.error);
      return 1;
    }
  }
  return 0;
}
