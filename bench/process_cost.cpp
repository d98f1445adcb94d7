// Whole-process figures for the two programs, each run in its own 80 x 25 pseudo-terminal:
//
//   start     CPU (user + system) and peak resident memory of a whole short run, side by
//             side with `cat /dev/null` in the same kind of terminal, in turns, with the
//             ratio taken pair by pair:
//               torva in an empty folder (the missing-settings message, no sound),
//               tvset on an existing settings file answering N (one bell);
//   keys      bytes sent to the terminal per key in the editor on a nearly full topic file
//             (14,700 of 15,000 bytes): typing a character at the end of a line, cursor
//             down inside the window, cursor down that scrolls the window by one line, PgDn;
//             and the program's CPU time per key (all its threads, the waits included).
//
//   bench_process_cost TORVA TVSET [pairs]     (pairs: start runs of each, default 30)
//   bench_process_cost TORVA --keys            only the bytes per key
//
// The programs run with SDL_AUDIODRIVER=dummy, so a bell costs what loading the audio
// library and opening a device cost, without sounding. Peak memory cannot read below what
// the launcher itself holds when it forks; that floor (`/bin/true`) is printed too.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::int64_t NowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/torva-cost-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
  }

 private:
  std::string path_;
};

// A program in its own pseudo-terminal.
class PtyRun {
 public:
  PtyRun(const std::vector<std::string>& argv, const std::string& cwd) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (::chdir(cwd.c_str()) != 0) ::_exit(127);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::unsetenv("NO_COLOR");
      ::unsetenv("COLORTERM");
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~PtyRun() {
    if (!reaped_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Reap();
    }
    if (master_ >= 0) ::close(master_);
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Send(std::string_view bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

  // Reads until nothing has come for quietMicros (or the program ended); the byte count.
  std::size_t ReadUntilQuiet(std::int64_t quietMicros, std::int64_t limitMicros = 10000000) {
    std::size_t total = 0;
    const std::int64_t end = NowMicros() + limitMicros;
    std::int64_t last = NowMicros();
    char buf[16384];
    for (;;) {
      const std::int64_t now = NowMicros();
      if (now - last >= quietMicros || now >= end) return total;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>((quietMicros - (now - last)) / 1000 + 1)) <= 0) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return total;  // the program ended and its terminal closed
      screen_.append(buf, static_cast<std::size_t>(n));
      total += static_cast<std::size_t>(n);
      last = NowMicros();
    }
  }

  // Reads until text has appeared in the output.
  bool WaitFor(std::string_view text, std::int64_t limitMicros = 10000000) {
    const std::int64_t end = NowMicros() + limitMicros;
    while (screen_.find(text) == std::string::npos) {
      if (NowMicros() >= end) return false;
      if (ReadUntilQuiet(20000, 50000) == 0 && reaped_) return false;
    }
    return true;
  }

  // Reads everything until the program ends; its resource use.
  rusage Finish() {
    while (ReadUntilQuiet(1000000, 5000000) > 0) {
    }
    Reap();
    return usage_;
  }

 private:
  void Reap() {
    int status = 0;
    ::wait4(pid_, &status, 0, &usage_);
    reaped_ = true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  rusage usage_{};
  std::string screen_;
};

double CpuMs(const rusage& u) {
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The demo's settings file, next to this source's folder.
std::string Settings() { return ReadFile(std::string(TORVA_SOURCE_DIR) + "/demo/TORVA.CFG"); }

struct Figures {
  std::vector<double> cpu, rss, ratioCpu, ratioRss;
};

void Report(const char* name, const Figures& f) {
  std::printf("  %-34s CPU %6.2f ms (x %.2f of cat)   peak RSS %6.0f KB (x %.2f of cat)\n", name, Median(f.cpu),
              Median(f.ratioCpu), Median(f.rss), Median(f.ratioRss));
}

int Start(const std::string& torva, const std::string& tvset, int pairs) {
  TempDir empty, configured;
  configured.Write("TORVA.CFG", Settings());
  using Runner = std::function<rusage()>;
  const Runner cat = [&] { return PtyRun({"/bin/cat", "/dev/null"}, empty.Path()).Finish(); };
  const Runner truth = [&] { return PtyRun({"/bin/true"}, empty.Path()).Finish(); };
  const Runner torvaRun = [&] { return PtyRun({torva}, empty.Path()).Finish(); };
  const Runner tvsetRun = [&] {
    PtyRun r({tvset}, configured.Path());
    r.WaitFor("[Y/N]");
    r.Send("n\r");
    return r.Finish();
  };
  Figures fCat, fTrue, fTorva, fTvset;
  for (int i = -1; i < pairs; ++i) {  // the first round warms the caches and is not counted
    const rusage c = cat(), t = truth(), a = torvaRun(), b = tvsetRun();
    if (i < 0) continue;
    const auto add = [&](Figures& f, const rusage& u) {
      f.cpu.push_back(CpuMs(u));
      f.rss.push_back(static_cast<double>(u.ru_maxrss));
      f.ratioCpu.push_back(CpuMs(u) / std::max(CpuMs(c), 0.001));
      f.ratioRss.push_back(static_cast<double>(u.ru_maxrss) / static_cast<double>(std::max(c.ru_maxrss, 1L)));
    };
    add(fCat, c);
    add(fTrue, t);
    add(fTorva, a);
    add(fTvset, b);
  }
  std::printf("start: medians of %d runs each, in turns, each in its own 80 x 25 pseudo-terminal\n", pairs);
  Report("cat /dev/null", fCat);
  Report("/bin/true (the launcher's floor)", fTrue);
  Report("torva, empty folder (no sound)", fTorva);
  Report("tvset, settings exist, answer N", fTvset);
  return 0;
}

// A topic file of six-line questions, CR LF, close to the editor's 15,000 bytes.
std::string NearlyFullTopic(std::size_t size) {
  std::string text;
  for (int q = 1;; ++q) {
    char record[400];
    std::snprintf(record, sizeof record,
                  "Question %d: which of these numbers is the sum of %d and %d?\r\n%d\r\n%d\r\n%d\r\n%d\r\nC\r\n", q,
                  q * 7, q * 3, q * 10 - 1, q * 10 + 1, q * 10, q * 10 + 2);
    if (text.size() + std::strlen(record) > size) break;
    text += record;
  }
  return text;
}

struct KeyFigure {
  const char* name;
  std::vector<double> bytes;
  double cpuMicros = 0;  // all keys together
};

// CPU time of every thread of a process so far, in microseconds (the scheduler's own
// nanosecond accounting, finer than the tick-based figures).
double ThreadsCpuMicros(pid_t pid) {
  double total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& t : fs::directory_iterator(tasks, ec)) {
    std::ifstream in(t.path() / "schedstat");
    double nanos = 0;
    in >> nanos;
    total += nanos / 1000.0;
  }
  return total;
}

int Keys(const std::string& torva) {
  TempDir dir;
  dir.Write("TORVA.CFG", Settings());
  const std::string topic = NearlyFullTopic(14700);
  dir.Write("MATH.DAT", topic);
  PtyRun r({torva}, dir.Path());
  if (!r.WaitFor("UIT")) {  // the Q is drawn apart, as the hot letter
    std::fprintf(stderr, "the menu did not appear\n");
    return 1;
  }
  r.ReadUntilQuiet(500000);
  // The edit entry is the seventh on the bar; its pull-down starts with the first topic.
  for (int i = 0; i < 6; ++i) r.Send("\x1b[C"), r.ReadUntilQuiet(150000);
  r.Send("\r");
  r.ReadUntilQuiet(300000);
  r.Send("\r");
  if (!r.WaitFor("Word wrap")) {
    std::fprintf(stderr, "the editor did not appear\n");
    return 1;
  }
  // The menu's sounds opened the audio device; it closes after five seconds of silence,
  // and its thread's CPU time must not fall into the figures.
  r.ReadUntilQuiet(6500000, 6500000);

  const auto measure = [&](KeyFigure& f, std::string_view key, int times) {
    const double cpu0 = ThreadsCpuMicros(r.Pid());
    for (int i = 0; i < times; ++i) {
      r.Send(key);
      f.bytes.push_back(static_cast<double>(r.ReadUntilQuiet(150000)));
    }
    f.cpuMicros = ThreadsCpuMicros(r.Pid()) - cpu0;
  };
  KeyFigure down{"cursor down (inside the window)", {}}, scroll{"cursor down, window scrolls 1 line", {}},
      pgdn{"PgDn", {}}, typing{"typing a character (end of line)", {}};
  measure(down, "\x1b[B", 5);  // line 1 to line 6: the window's last row
  measure(scroll, "\x1b[B", 30);
  measure(pgdn, "\x1b[6~", 10);
  r.Send("\x1b[F");  // End
  r.ReadUntilQuiet(150000);
  measure(typing, "x", 20);

  std::printf("keys: bytes sent to the terminal per key, editor on a %zu-byte topic file (80 x 25)\n",
              topic.size());
  for (const KeyFigure* f : {&typing, &down, &scroll, &pgdn}) {
    double sum = 0;
    for (double b : f->bytes) sum += b;
    std::printf("  %-36s median %5.0f   mean %6.1f   min %4.0f   max %4.0f   (%zu keys)   CPU %5.1f us a key\n",
                f->name, Median(f->bytes), sum / static_cast<double>(f->bytes.size()),
                *std::min_element(f->bytes.begin(), f->bytes.end()), *std::max_element(f->bytes.begin(), f->bytes.end()),
                f->bytes.size(), f->cpuMicros / static_cast<double>(f->bytes.size()));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[2], "--keys") == 0) return Keys(fs::absolute(argv[1]));
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TORVA TVSET [pairs]\n       %s TORVA --keys\n", argv[0], argv[0]);
    return 2;
  }
  // A program that cannot start would be measured as the launcher's floor, not as itself.
  for (const char* program : {argv[1], argv[2]}) {
    if (::access(program, X_OK) != 0) {
      std::fprintf(stderr, "%s: %s\n", program, std::strerror(errno));
      return 2;
    }
  }
  const int pairs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
  const int status = Start(fs::absolute(argv[1]), fs::absolute(argv[2]), pairs);
  std::printf("\n");
  return status != 0 ? status : Keys(fs::absolute(argv[1]));
}
