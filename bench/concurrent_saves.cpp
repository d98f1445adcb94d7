// Many editors saving one topic file at once, in processes of their own, each as the
// editor's F2 does: over the version it loaded or saved last, keeping MATH.BAK, and
// saying "Saved. The version changed meanwhile is kept as MATH.BAK" (or where else it
// is) when another one saved in between. Counts the saves that failed, what they said,
// and the hidden temporary files (.MATH.*.tvsave) left in the folder at the end, and
// checks that MATH.DAT and MATH.BAK each hold one whole version.
//   bench_concurrent_saves [EDITORS [SAVES [FOLDER]]]    default 50 editors, 8 saves, a new folder in /tmp
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "memo/memo_file.h"
#include "storage/file_save.h"
#include "storage/files.h"
#include "storage/whole_file.h"

namespace {

std::string Version(int editor, int save) {
  return "editor " + std::to_string(editor) + " save " + std::to_string(save) + "\r\n" +
         std::string(static_cast<std::size_t>(100 + 37 * editor + save), static_cast<char>('a' + editor % 26)) + "\x1a";
}

bool IsWholeVersion(const std::string& s) {
  int editor = -1, save = -1;
  if (std::sscanf(s.c_str(), "editor %d save %d", &editor, &save) != 2) return s == "first\x1a";
  return s == Version(editor, save);
}

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// One editor: its saves, and one line per thing it said.
void Editor(int editor, int saves, int report) {
  storage::WholeFile loaded = storage::ReadWholeFile("MATH.DAT", {.forWriting = true});
  storage::FileStamp stamp = loaded.stamp;
  std::string out;
  for (int s = 0; s < saves; ++s) {
    storage::SaveOptions how;
    how.backupName = "MATH.BAK";
    how.expected = stamp;
    const storage::SaveResult r = storage::SaveFile("MATH.DAT", Version(editor, s), how);
    if (!r.ok()) {
      out += "failed: " + storage::FileFailureText() + "\n";
      continue;
    }
    stamp = r.saved;
    if (!r.changedMeanwhile) {
      out += "saved\n";
    } else {
      const std::string keptAs = r.backupKept ? how.backupName : storage::NameOfPath(r.displacedKeptAs);
      out += memo::ChangedMeanwhileMessage(keptAs) + "\n";
    }
  }
  (void)!::write(report, out.data(), out.size());
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const int editors = argc > 1 ? std::atoi(argv[1]) : 50;
  const int saves = argc > 2 ? std::atoi(argv[2]) : 8;
  std::string folder = argc > 3 ? argv[3] : "";
  if (folder.empty()) {
    char name[] = "/tmp/concurrent-saves-XXXXXX";
    folder = ::mkdtemp(name);
  }
  std::filesystem::current_path(folder);
  std::ofstream("MATH.DAT", std::ios::binary) << "first\x1a";

  std::map<pid_t, int> pipes;
  for (int e = 0; e < editors; ++e) {
    int p[2];
    if (::pipe(p) != 0) return 2;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(p[0]);
      Editor(e, saves, p[1]);
    }
    ::close(p[1]);
    pipes[pid] = p[0];
  }
  std::map<std::string, int> said;
  for (const auto& [pid, fd] : pipes) {
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    ::waitpid(pid, nullptr, 0);
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
      ++said[all.substr(at, end - at)];
    }
  }
  int leftovers = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    const std::string n = e.path().filename().string();
    if (n != "MATH.DAT" && n != "MATH.BAK") {
      ++leftovers;
      std::printf("  left: %s\n", n.c_str());
    }
  }
  const bool datWhole = IsWholeVersion(Read("MATH.DAT"));
  const bool bakWhole = IsWholeVersion(Read("MATH.BAK"));
  std::printf("%d editors x %d saves of one file in %s\n", editors, saves, folder.c_str());
  int failed = 0;
  for (const auto& [what, n] : said) {
    std::printf("  %6d  %s\n", n, what.c_str());
    if (what.starts_with("failed")) failed += n;
  }
  std::printf("  failed saves: %d; hidden files left: %d; MATH.DAT whole: %s; MATH.BAK whole: %s\n", failed, leftovers,
              datWhole ? "yes" : "NO", bakWhole ? "yes" : "NO");
  std::filesystem::current_path("/");
  if (argc <= 3) std::filesystem::remove_all(folder);
  return failed == 0 && leftovers == 0 && datWhole && bakWhole ? 0 : 1;
}
