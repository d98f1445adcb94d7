// Whole-program measurement of the idle clock: a program that waits for a key while a
// clock at row 1 is redrawn every second, like the menu's clock, on the real terminal
// backend in a pseudo-terminal of 80 x 25.
//
//   bench_idle_clock [seconds]   runs the clock in a pseudo-terminal for that many seconds
//                                (default 10) after a short settling time and prints:
//                                CPU used, wake-ups, bytes sent to the terminal per second,
//                                and how late each new second reached the terminal after
//                                the wall-clock second began.
//   bench_idle_clock --child     runs just the clock program on this terminal (try it in
//                                tmux); any key ends it.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/console.h"

namespace {

int ClockProgram() {
  console::SetCursorShape(console::CursorShape::Hidden);
  console::SetTextAttr(0x1F);
  console::ClearScreen();
  console::WriteCentered(12, "Waiting for a key; the clock above moves on its own.", 0x1F);
  for (;;) {
    const std::string t = console::FormatPicture(console::kLongTimePicture, console::Now());
    console::WriteDirect(1, 80 - static_cast<int>(t.size()), t, 0x1E);
    if (console::KeyPressed()) {
      console::ReadKey();
      return 0;
    }
    console::IdleForClock();
  }
}

std::int64_t WallMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// CPU time in nanoseconds and the number of times the process was put on a CPU.
struct Usage {
  long long cpuNanos = 0;
  long long runs = 0;
  long long voluntarySwitches = 0;
};

Usage ReadUsage(pid_t pid) {
  Usage u;
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  long long waitNanos = 0;
  sched >> u.cpuNanos >> waitNanos >> u.runs;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) u.voluntarySwitches = std::atoll(line.c_str() + 24);
  return u;
}

struct Chunk {
  std::int64_t wallMicros;
  std::size_t bytes;
};

// Reads what the program sends until deadline (wall clock), noting when each piece came.
void ReadUntil(int master, std::int64_t deadline, std::vector<Chunk>* chunks) {
  char buf[8192];
  for (;;) {
    const std::int64_t now = WallMicros();
    if (now >= deadline) return;
    pollfd p{master, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>((deadline - now + 999) / 1000));
    if (r <= 0) continue;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) return;
    if (chunks) chunks->push_back({WallMicros(), static_cast<std::size_t>(n)});
  }
}

int Measure(int seconds) {
  int master = -1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ::setenv("TERM", "xterm-256color", 1);
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &ws);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) ::_exit(app::RunProgram(console::ProgramKind::FullScreen, ClockProgram));

  // Let it start and paint the whole screen, then begin on a second boundary.
  const std::int64_t settle = (WallMicros() / 1000000 + 2) * 1000000 + 500000;
  ReadUntil(master, settle, nullptr);
  const Usage before = ReadUsage(child);
  std::vector<Chunk> chunks;
  const std::int64_t end = settle + static_cast<std::int64_t>(seconds) * 1000000;
  ReadUntil(master, end, &chunks);
  const Usage after = ReadUsage(child);

  (void)!::write(master, "q", 1);
  ReadUntil(master, WallMicros() + 300000, nullptr);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);

  std::size_t bytes = 0;
  std::vector<double> lateMs;
  for (const Chunk& c : chunks) {
    bytes += c.bytes;
    lateMs.push_back(static_cast<double>(c.wallMicros % 1000000) / 1000.0);
  }
  std::sort(lateMs.begin(), lateMs.end());
  const double cpuPercent = 100.0 * static_cast<double>(after.cpuNanos - before.cpuNanos) / (seconds * 1e9);
  std::printf("idle clock over %d s in an 80 x 25 pseudo-terminal\n", seconds);
  std::printf("  CPU used:              %.4f %% of one core (%.2f ms)\n", cpuPercent,
              static_cast<double>(after.cpuNanos - before.cpuNanos) / 1e6);
  std::printf("  wake-ups:              %lld (%.2f a second; voluntary switches %lld)\n", after.runs - before.runs,
              static_cast<double>(after.runs - before.runs) / seconds,
              after.voluntarySwitches - before.voluntarySwitches);
  std::printf("  bytes to the terminal: %zu in %zu writes, %.1f a second\n", bytes, chunks.size(),
              static_cast<double>(bytes) / seconds);
  if (!lateMs.empty()) {
    std::printf("  lateness of the shown second: median %.2f ms, max %.2f ms\n", lateMs[lateMs.size() / 2],
                lateMs.back());
  }
  std::printf("  program ended with %s %d\n", WIFEXITED(status) ? "exit code" : "signal",
              WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
    return app::RunProgram(console::ProgramKind::FullScreen, ClockProgram);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  return Measure(seconds);
}
