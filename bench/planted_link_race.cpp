// A learner plants a link while the teacher saves, over and over: in a class folder that
// everybody may write (sticky, the superuser's, like /tmp) or that the class's group may
// write, another process keeps swapping MATH.DAT between the teacher's own file and a
// learner's link to a file of the teacher's outside the folder, while the teacher (a
// user without root) saves MATH.DAT with its backup as F2 does. Counts the saves made,
// the saves refused naming the link, and what must never happen: the file outside
// changed or emptied, a second name of it in the folder, a temporary file left.
// Needs the superuser (to be the teacher and the learner).
//   bench_planted_link_race [SAVES [sticky|group]]     default 2000 saves, sticky
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "storage/file_save.h"
#include "storage/files.h"
#include "storage/link_rule.h"

namespace {

constexpr uid_t kTeacher = 64121, kLearner = 64122;
constexpr gid_t kClass = 64221;

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (::geteuid() != 0) {
    std::fprintf(stderr, "needs the superuser, to be the teacher and the learner\n");
    return 2;
  }
  const int saves = argc > 1 ? std::atoi(argv[1]) : 2000;
  const bool sticky = argc <= 2 || std::string(argv[2]) != "group";
  char name[] = "/tmp/planted-link-race-XXXXXX";
  const std::string base = ::mkdtemp(name);
  ::chmod(base.c_str(), 0755);
  const std::string home = base + "/teacher", cls = base + "/class", secret = home + "/secret.txt";
  std::filesystem::create_directory(home);
  std::ofstream(secret, std::ios::binary) << "the teacher's secret\n";
  ::chown(secret.c_str(), kTeacher, kTeacher);
  ::chown(home.c_str(), kTeacher, kTeacher);
  ::chmod(home.c_str(), 0700);
  std::filesystem::create_directory(cls);
  if (sticky) {
    ::chmod(cls.c_str(), 01777);
  } else {
    ::chown(cls.c_str(), kTeacher, kClass);
    ::chmod(cls.c_str(), 02775);
  }
  std::filesystem::current_path(cls);
  std::ofstream("MATH.DAT", std::ios::binary) << "questions\x1a";
  ::chown("MATH.DAT", kTeacher, kTeacher);

  // The learner: the teacher's file swapped for a link and back, as fast as it goes.
  const pid_t learner = ::fork();
  if (learner == 0) {
    for (;;) {
      if (::rename("MATH.DAT", "MATH.OLD") == 0) {
        ::symlink(secret.c_str(), "MATH.DAT");
        ::lchown("MATH.DAT", kLearner, kLearner);
        ::usleep(50);
        ::unlink("MATH.DAT");
        ::rename("MATH.OLD", "MATH.DAT");
      }
      ::usleep(50);
    }
  }
  // The teacher saves.
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return 2;
  const pid_t teacher = ::fork();
  if (teacher == 0) {
    ::close(pipeFd[0]);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kTeacher, kTeacher, kTeacher) != 0 ||
        ::setresuid(kTeacher, kTeacher, kTeacher) != 0) {
      std::_Exit(3);
    }
    int saved = 0, refused = 0, other = 0;
    std::map<std::string, int> reasons;
    for (int n = 0; n < saves; ++n) {
      const storage::SaveResult r =
          storage::SaveFile("MATH.DAT", "version " + std::to_string(n) + "\x1a", {.backupName = "MATH.BAK"});
      if (r.ok()) {
        ++saved;
      } else if (!r.refusedLink.empty() && storage::FileFailureText().find("not followed") != std::string::npos) {
        ++refused;
      } else {
        ++other;
        ++reasons[storage::FileFailureText()];
      }
    }
    std::string line = std::to_string(saved) + " " + std::to_string(refused) + " " + std::to_string(other) + "\n";
    for (const auto& [why, count] : reasons) line += "    " + std::to_string(count) + " x " + why + "\n";
    (void)!::write(pipeFd[1], line.data(), line.size());
    std::_Exit(0);
  }
  ::close(pipeFd[1]);
  char buf[4096] = {};
  (void)!::read(pipeFd[0], buf, sizeof buf - 1);
  ::waitpid(teacher, nullptr, 0);
  ::kill(learner, SIGKILL);
  ::waitpid(learner, nullptr, 0);
  int saved = 0, refused = 0, other = 0;
  std::sscanf(buf, "%d %d %d", &saved, &refused, &other);

  struct stat st{};
  ::stat(secret.c_str(), &st);
  const bool intact = Read(secret) == "the teacher's secret\n";
  int secondNames = 0, leftovers = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    struct stat in{};
    if (::lstat(e.path().c_str(), &in) == 0 && S_ISREG(in.st_mode) && in.st_ino == st.st_ino &&
        in.st_dev == st.st_dev) {
      ++secondNames;
    }
    if (Read(e.path()).find("the teacher's secret") != std::string::npos && !std::filesystem::is_symlink(e.path())) {
      ++secondNames;
    }
    if (e.path().filename().string().ends_with(".tvsave")) ++leftovers;
  }
  std::printf("%d saves as the teacher while the learner swaps MATH.DAT for a link (%s folder)\n", saves,
              sticky ? "sticky" : "group-writable");
  std::printf("  saved: %d; refused, naming the learner's link: %d; failed otherwise: %d\n", saved, refused, other);
  if (const char* nl = std::strchr(buf, '\n')) std::printf("%s", nl + 1);
  std::printf("  the file outside unchanged: %s; its text or second names in the folder: %d; hidden files left: %d\n",
              intact ? "yes" : "NO", secondNames, leftovers);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(base);
  return intact && secondNames == 0 ? 0 : 1;
}
