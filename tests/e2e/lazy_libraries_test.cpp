// The audio library, zlib and the Unicode library are loaded when a run first needs them:
// a run that has made no sound has no audio library in its memory, and the first tone
// brings it in; text in Western letters and code page 437's screens never need the
// Unicode library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace {

using testing_support::PtyTerminal;
using testing_support::ScratchDir;

std::string MapsOf(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/maps");
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool Maps(pid_t pid, const std::string& library) { return MapsOf(pid).find(library) != std::string::npos; }

// tvset with its answers piped: it never sounds a note. Stopped at its first question,
// and again after the first topic's name, with the rest of its input still to come.
TEST(LazyLibraries, APipedTvsetWaitingForAnAnswerHasLoadedNeither) {
  ScratchDir dir;
  int in[2], out[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::execl(TVSET_BIN, TVSET_BIN, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  std::string shown;
  const auto waitFor = [&](const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      shown.append(buf, static_cast<std::size_t>(n));
    }
    return shown.find(text) != std::string::npos;
  };
  ASSERT_TRUE(waitFor("[Y/N]")) << shown;
  const std::string maps = MapsOf(pid);
  EXPECT_NE(maps.find("tvset"), std::string::npos) << "not the program's own map";
  EXPECT_EQ(maps.find("libSDL2"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libz.so"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libutf8proc"), std::string::npos) << maps;
  // A name in Western letters is checked, composed and upper-cased without the Unicode
  // library too.
  const std::string answers = "y\n\xC3\xA9tude_2\n";
  ASSERT_EQ(::write(in[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  ASSERT_TRUE(waitFor("SECOND")) << shown;
  EXPECT_EQ(MapsOf(pid).find("libutf8proc"), std::string::npos) << MapsOf(pid);
  ::close(in[1]);  // the answers end: tvset says so and stops
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out[0]);
  EXPECT_TRUE(WIFEXITED(status));
}

// torva's menu opens with a sweep of tones: by then the audio library is in (here with
// SDL's silent dummy driver), though nothing at the start asked for it.
TEST(LazyLibraries, TheFirstToneLoadsTheAudioLibrary) {
  ScratchDir dir;
  std::ifstream cfg(std::string(TORVA_SOURCE_DIR) + "/demo/TORVA.CFG", std::ios::binary);
  std::ofstream(dir.Path() + "/TORVA.CFG", std::ios::binary) << cfg.rdbuf();
  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path()});
  ASSERT_TRUE(t.WaitForText("UIT"));
  ASSERT_TRUE(t.WaitFor([&] { return Maps(t.Pid(), "libSDL2"); })) << MapsOf(t.Pid());
  EXPECT_FALSE(Maps(t.Pid(), "libz.so")) << "zlib is for one graphics protocol only";
}

int Threads(pid_t pid) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) n += !e.path().empty();
  return n;
}

// A learner in a remote session without sound of its own: no tone can reach them, so the
// audio library is never loaded and the program runs one thread, also on the wrong-answer
// screen with its siren; the question's bell is the terminal's own.
TEST(LazyLibraries, ARemoteSessionWithoutSoundNeverLoadsTheAudioLibrary) {
  ScratchDir dir;
  dir.PutDemo();
  PtyTerminal t({.program = TORVA_BIN,
                 .cwd = dir.Path(),
                 .env = {"SDL_AUDIODRIVER", "AUDIODEV", "PULSE_SERVER", "PIPEWIRE_REMOTE",
                         "SSH_CONNECTION=192.0.2.7 50122 192.0.2.1 22", "XDG_RUNTIME_DIR=" + dir.Path()}});
  ASSERT_TRUE(t.WaitForText("UIT"));
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("What is 7 x 8?"));
  EXPECT_NE(t.Output().find('\a'), std::string::npos) << "the bell";
  t.SendKeys("A<Enter>");
  ASSERT_TRUE(t.WaitForText("WRONG"));
  // The wrong answer's sound and screen all done: Enter has brought the question back.
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("What is 7 x 8?"));
  ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:"));
  EXPECT_FALSE(Maps(t.Pid(), "libSDL2")) << MapsOf(t.Pid());
  EXPECT_FALSE(Maps(t.Pid(), "libutf8proc")) << "the demo's Western text and frames need no Unicode library";
  EXPECT_EQ(Threads(t.Pid()), 1);
}

}  // namespace
