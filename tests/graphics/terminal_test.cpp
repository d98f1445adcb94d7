// Graphics mode on the real terminal backend, over a pseudo-terminal read by libvterm:
// the probe is answered by the emulator, the picture appears as blocks, and leaving
// graphics mode gives back the text screen cell for cell.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "graphics/graphics.h"

namespace {

namespace gfx = graphics;

// A terminal emulator on the other side of a pseudo-terminal, answering queries.
class EmulatedTerminal {
 public:
  EmulatedTerminal(int cols, int rows) : cols_(cols), rows_(rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_xpixel = static_cast<unsigned short>(cols * 10);
    ws.ws_ypixel = static_cast<unsigned short>(rows * 20);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) master_ = slave_ = -1;
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Reply, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    reader_ = std::thread([this] { Read(); });
  }
  ~EmulatedTerminal() {
    stop_ = true;
    reader_.join();
    vterm_free(vt_);
    ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  int Slave() const { return slave_; }

  struct Cell {
    std::uint32_t ch;
    VTermColor fg, bg;
    bool operator==(const Cell& o) const {
      return ch == o.ch && vterm_color_is_equal(&fg, &o.fg) && vterm_color_is_equal(&bg, &o.bg);
    }
  };
  std::vector<Cell> Cells() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Cell> out;
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) {
        VTermScreenCell sc;
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &sc);
        out.push_back({sc.chars[0] ? sc.chars[0] : ' ', sc.fg, sc.bg});
      }
    return out;
  }
  // Until done() holds for the screen the emulator shows (the deadline only bounds a
  // failure): a test waits for what it will look at, never for a quiet spell.
  bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const long seen = received_.load();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      // Until more output has been fed to the emulator (or a slice has passed).
      std::unique_lock<std::mutex> lock(mutex_);
      fed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return received_.load() != seen; });
    }
  }
  int Count(std::uint32_t from, std::uint32_t to) {
    int n = 0;
    for (const auto& c : Cells()) n += c.ch >= from && c.ch <= to;
    return n;
  }

 private:
  static void Reply(const char* s, std::size_t len, void* user) {
    auto* self = static_cast<EmulatedTerminal*>(user);
    if (::write(self->master_, s, len) < 0) return;
  }
  void Read() {
    char buf[8192];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
        received_ += n;
      }
      fed_.notify_all();
    }
  }
  int cols_, rows_;
  int master_ = -1, slave_ = -1;
  VTerm* vt_;
  VTermScreen* screen_;
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::atomic<long> received_{0};
  std::condition_variable fed_;
  std::thread reader_;
};

TEST(GraphicsOnATerminal, BlocksShowAndTheTextScreenComesBackExactly) {
  for (int cols : {80, 100}) {
    EmulatedTerminal term(cols, 25 + (cols - 80) / 4);
    console::terminal::TerminalOptions o;
    o.inFd = o.outFd = term.Slave();
    o.term = "xterm-256color";
    o.handleSignals = false;
    auto backend = console::terminal::MakeTerminalBackendOn(o);
    ASSERT_NE(backend, nullptr);
    console::Init(std::move(backend));
    gfx::ForgetInstalled();
    gfx::InstallDriver("EGAVGA");
    gfx::InstallFont("TRIPLEX");

    for (int r = 1; r <= 25; ++r) console::WriteDirect(r, 1, std::string(80, static_cast<char>('A' + r % 26)), static_cast<std::uint8_t>(r));
    console::WriteCentered(12, " the quiz ", 0x4F);
    console::SetCursorShape(console::CursorShape::Hidden);
    console::Flush();
    // The whole text screen: every capital but the ten cells the quiz's title covers.
    ASSERT_TRUE(term.WaitFor([&] { return term.Count('A', 'Z') == 80 * 25 - 10; })) << cols;
    const auto text = term.Cells();

    int d = gfx::kDetect, m = 0;
    gfx::Initialize(d, m);
    ASSERT_EQ(gfx::LastResult(), gfx::kOk);
    EXPECT_EQ(gfx::Stats().method, gfx::Method::Quadrants);  // the emulator has no pixel graphics
    gfx::SetTextStyle(gfx::kTriplexFont, gfx::TextDirection::Horizontal, 6);
    gfx::SetTextJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Centre);
    for (int i = 0; i < 8; ++i) {
      gfx::SetColor(1 + i);
      gfx::DrawText(319, 239, "CORRECT");
      console::Delay(45);
    }
    // The word in block characters, nothing of the text screen, and the picture over the
    // whole terminal, beyond the 80 x 25 too.
    const auto unpainted = [&] {
      int n = 0;
      for (const auto& c : term.Cells()) n += VTERM_COLOR_IS_DEFAULT_BG(&c.bg) ? 1 : 0;
      return n;
    };
    EXPECT_TRUE(term.WaitFor([&] { return term.Count(0x2580, 0x259F) > 100 && term.Count('A', 'Z') == 0 && unpainted() == 0; }))
        << cols << ": " << term.Count(0x2580, 0x259F) << " blocks, " << term.Count('A', 'Z') << " capitals, "
        << unpainted() << " cells unpainted";

    gfx::RestoreTextMode();
    gfx::Close();
    console::Flush();
    EXPECT_TRUE(term.WaitFor([&] { return term.Cells() == text; })) << cols << ": the text screen did not come back";
    EXPECT_EQ(term.Count(0x2580, 0x259F), 0) << cols;
    console::Shutdown();
    console::Init(nullptr);
  }
}

}  // namespace
