/*
 * Builds the probe sent to a terminal, reads its replies, and combines them with the window size
 * into the geometry the picture is drawn on. KindOfTerminal decides which questions ProbeRequest
 * may ask. The caller feeds reply bytes to a ProbeReplyParser until Complete, which the DA1 reply
 * sets because DA1 is asked last. The parser holds one sequence's state at a time and fills caps_
 * only from the reply forms it recognises. GeometryFrom takes the resulting caps, and CellLeft and
 * CellTop map cell indices to pixel edges of that geometry.
 */
#include "graphics/detect.h"

#include <algorithm>
#include <cstdlib>

#include "console/terminal/sequences.h"
#include "graphics/png_image.h"

namespace graphics {
namespace {

namespace seq = console::terminal::seq;

constexpr char kEsc = console::terminal::seq::kEsc;

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The number after "i=" among the keys of a kitty reply ("Gi=7002,p=1;OK"), or -1.
int KittyId(std::string_view keys) {
  // Walks the comma-separated keys and uses only the first "i=" key that has one to seven digits.
  // Capping the digits keeps the int from overflowing. For "i=7002,p=1" the result is 7002, and
  // "i=70x2" gives -1.
  for (std::size_t at = 0; at < keys.size();) {
    std::size_t end = keys.find(',', at);
    if (end == std::string_view::npos) end = keys.size();
    const std::string_view kv = keys.substr(at, end - at);
    if (StartsWith(kv, "i=") && kv.size() > 2 && kv.size() <= 9) {
      int id = 0;
      for (char c : kv.substr(2)) {
        if (c < '0' || c > '9') return -1;
        id = id * 10 + (c - '0');
      }
      return id;
    }
    at = end + 1;
  }
  return -1;
}

}  // namespace

TerminalKind KindOfTerminal(std::string_view term, bool insideMultiplexer) {
  // This is checked first, so a Linux console inside tmux is still asked only DA1.
  if (StartsWith(term, "linux")) return TerminalKind::LinuxConsole;
  if (insideMultiplexer || StartsWith(term, "screen") || StartsWith(term, "tmux")) return TerminalKind::Multiplexer;
  return TerminalKind::Ordinary;
}

std::string ProbeRequest(TerminalKind kind) {
  std::string r;
  // Only an ordinary terminal gets the kitty questions. DA1 is appended last in every case, so its
  // reply marks the end of the probe.
  if (kind == TerminalKind::Ordinary) {
    const std::string q = std::to_string(kProbeImageId), f = std::to_string(kProbeFrameImageId),
                      png = std::to_string(kProbePngImageId);
    const auto kitty = [&r](const std::string& command) {
      r += seq::kKittyGraphics;
      r += command;
      r += seq::kSt;
    };
    kitty("i=" + q + ",s=1,v=1,a=q,t=d,f=24;AAAA");
    kitty("i=" + png + ",a=q,t=d,f=100;" + kProbePngBase64);
    // The test image is sent quietly (q=2) before its frame is edited, because the edit needs the
    // image to exist. The delete after it is quiet too.
    kitty("a=t,i=" + f + ",s=1,v=1,t=d,f=24,q=2;AAAA");
    // Answered (not quiet): an edit of the frame counts only when the terminal says OK.
    kitty("a=f,r=1,i=" + f + ",s=1,v=1,f=24;AAAA");
    kitty("a=d,d=I,i=" + f + ",q=2");
  }
  if (kind != TerminalKind::LinuxConsole) {
    r += seq::kAreaPixelsQuery;
    r += seq::kCellPixelsQuery;
  }
  r += seq::kPrimaryAttributes;
  return r;
}

std::string SixelSizeRequest() { return std::string(seq::kSixelGeometryQuery) + std::string(seq::kPrimaryAttributes); }

void ProbeReplyParser::Feed(std::string_view bytes) {
  // Once the DA1 reply has been read, the rest of this call's bytes and all later calls are
  // ignored.
  for (const char c : bytes) {
    if (complete_) return;
    switch (state_) {
      case State::Ground:
        if (c == kEsc) state_ = State::Escape;
        break;
      case State::Escape:
        // A new CSI resets all per-sequence state, so a sequence that was cut short leaves nothing
        // behind.
        if (c == '[') {
          state_ = State::Csi;
          marker_ = 0;
          intermediate_ = broken_ = overflow_ = false;
          paramCount_ = 0;
          params_[0] = 0;
        } else if (c == '_' || c == 'P' || c == ']' || c == '^' || c == 'X') {
          state_ = State::String;
          stringKind_ = c;
          kept_.clear();
        } else if (c != kEsc) {
          state_ = State::Ground;
        }
        break;
      case State::Csi:
        if (c >= '0' && c <= '9') {
          if (intermediate_) broken_ = true;
          if (paramCount_ == 0) paramCount_ = 1;
          if (paramCount_ <= kMaxParams) {
            int& p = params_[paramCount_ - 1];
            // Clamping keeps p at or below 99999, so p * 10 + digit always fits in an int. Digits
            // for parameters past the sixteenth are dropped.
            p = std::min(kMaxNumber, p * 10 + (c - '0'));
          }
        } else if (c == ';' || c == ':') {
          if (intermediate_) broken_ = true;
          if (paramCount_ == 0) paramCount_ = 1;
          // At the sixteenth separator overflow_ is set and paramCount_ reaches 17, then stops
          // there. Later digits are then discarded.
          if (paramCount_ < kMaxParams) {
            params_[paramCount_] = 0;
          } else {
            overflow_ = true;
          }
          if (paramCount_ <= kMaxParams) ++paramCount_;
        } else if (c >= '<' && c <= '?') {
          // A private marker is valid only before any parameter. One found later marks the
          // sequence broken, though it is still recorded.
          if (paramCount_ > 0 || marker_ != 0 || intermediate_) broken_ = true;
          marker_ = c;
        } else if (c >= ' ' && c <= '/') {
          intermediate_ = true;
        } else if (c >= '@' && c <= '~') {
          Csi(c);
          state_ = State::Ground;
        } else if (c == kEsc) {
          state_ = State::Escape;  // cut short by a new sequence
        } else if (c == '\x18' || c == '\x1a') {
          state_ = State::Ground;  // cancelled
        }
        break;
      case State::String:
        if (c == kEsc) {
          state_ = State::StringEscape;
        } else if (c == '\a' && stringKind_ == ']') {
          StringEnd();
        } else if (c == '\x18' || c == '\x1a') {
          state_ = State::Ground;
        } else if (kept_.size() < kMaxStringKept) {
          kept_ += c;
        }
        break;
      case State::StringEscape:
        if (c == '\\') {
          StringEnd();
        } else {
          // Not a string terminator: the string was cut short and a new sequence begins.
          state_ = State::Escape;
          // The byte is read again as the one after ESC, so ESC [ starts a CSI. The recursion is
          // one level deep, because the Escape state never calls Feed.
          Feed(std::string_view(&c, 1));
        }
        break;
    }
  }
}

void ProbeReplyParser::Csi(char final) {
  if (broken_ || intermediate_) return;
  // n counts only the stored parameters, and the lambda returns 0 for those that are missing.
  const std::size_t n = std::min(paramCount_, kMaxParams);
  auto param = [&](std::size_t i) { return i < n ? params_[i] : 0; };
  // For example ESC[?62;4;22c: the first parameter 62 is skipped, the 4 sets sixel, and the probe
  // is complete.
  if (final == 'c' && marker_ == '?') {
    caps_.answered = true;
    // The first parameter is the terminal's class; the rest are its features.
    for (std::size_t i = 1; i < n; ++i)
      if (params_[i] == 4) caps_.sixel = true;
    complete_ = true;
  } else if (final == 't' && marker_ == 0 && n == 3 && !overflow_ && param(1) > 0 && param(2) > 0) {
    if (param(0) == 4) {
      caps_.areaHeight = param(1);
      caps_.areaWidth = param(2);
    } else if (param(0) == 6) {
      caps_.cellHeight = param(1);
      caps_.cellWidth = param(2);
    }
  } else if (final == 'S' && marker_ == '?' && n == 4 && !overflow_ && param(0) == 2 && param(1) == 0 && param(2) > 0 &&
             param(3) > 0) {
    // From ESC[?2;0;1000;600S: item 2 with status 0 gives a maximum sixel image of 1000 x 600.
    caps_.sixelMaxWidth = param(2);
    caps_.sixelMaxHeight = param(3);
  }
}

void ProbeReplyParser::StringEnd() {
  state_ = State::Ground;
  // Only an APC string beginning with 'G' is a kitty graphics reply. Its keys come before ';' and
  // its message after it.
  if (stringKind_ != '_' || kept_.empty() || kept_[0] != 'G') return;
  const std::string_view body = std::string_view(kept_).substr(1);
  const std::size_t semi = body.find(';');
  if (semi == std::string_view::npos) return;
  const int id = KittyId(body.substr(0, semi));
  const bool ok = StartsWith(body.substr(semi + 1), "OK");
  if (id == kProbeImageId) caps_.kitty = ok;
  if (id == kProbePngImageId) caps_.kittyPng = ok;
  // Any reply other than OK to the frame questions sets frameError_, and that vetoes kittyFrames
  // in Caps.
  if (id == kProbeFrameImageId) (ok ? frameOk_ : frameError_) = true;
}

TerminalCaps ProbeReplyParser::Caps() const {
  TerminalCaps c = caps_;
  // Frame editing and PNG count only where the base kitty query was answered OK.
  c.kittyFrames = c.kitty && frameOk_ && !frameError_;
  c.kittyPng = c.kitty && c.kittyPng;
  return c;
}

TerminalGeometry GeometryFrom(const console::TerminalSize& size, const TerminalCaps& caps, bool colour, bool linuxConsole) {
  TerminalGeometry g;
  g.cols = std::clamp(size.cols, 1, kMaxCols);
  g.rows = std::clamp(size.rows, 1, kMaxRows);
  // Pixels per cell: from the window's pixel size, else the text area's reply, else the
  // cell size reply.
  auto perCell = [](long long pixels, int cells) { return cells > 0 ? static_cast<int>(pixels / cells) : 0; };
  // Pixels per cell are divided by the terminal's true counts, not the clamped ones. With 674 px
  // over 80 columns, cw is 8.
  const int trueCols = std::max(1, size.cols), trueRows = std::max(1, size.rows);
  long long areaW = 0, areaH = 0;
  if (size.pixelWidth > 0 && size.pixelHeight > 0) {
    areaW = size.pixelWidth;
    areaH = size.pixelHeight;
  } else if (caps.areaWidth > 0 && caps.areaHeight > 0) {
    areaW = caps.areaWidth;
    areaH = caps.areaHeight;
  }
  int cw = perCell(areaW, trueCols), ch = perCell(areaH, trueRows);
  bool exactArea = false;
  // The largest sixel image a terminal reports is its text area where it lies within a
  // cell of the size said above (which may hold a border as well): then that is the area
  // its cells share, and they may be fractions of a pixel (a browser terminal's are).
  if (cw > 0 && ch > 0 && caps.sixelMaxWidth > 0 && caps.sixelMaxHeight > 0 &&
      std::abs(caps.sixelMaxWidth - areaW) <= cw && std::abs(caps.sixelMaxHeight - areaH) <= ch) {
    // For example, a window 680 px wide with cw 8 and a sixel maximum of 674 lies within one cell,
    // so the area becomes 674.
    areaW = caps.sixelMaxWidth;
    areaH = caps.sixelMaxHeight;
    cw = perCell(areaW, trueCols);
    ch = perCell(areaH, trueRows);
    exactArea = true;
  }
  // If no area is known, the cell size reply is used. In that case there is no exact area to keep
  // fractions from.
  if (cw <= 0 || ch <= 0) {
    cw = caps.cellWidth;
    ch = caps.cellHeight;
    exactArea = false;
  }
  if (cw > 0 && ch > 0) {
    g.cellWidth = std::min(cw, kMaxCellPixels);
    g.cellHeight = std::min(ch, kMaxCellPixels);
    // The fractions are kept only where the terminal's whole size is kept too.
    const bool whole = g.cols == trueCols && g.rows == trueRows && cw < kMaxCellPixels && ch < kMaxCellPixels;
    // 674 % 80 is 34, so areaWidth is kept at 674. An area that divides evenly leaves areaWidth at
    // 0 and the whole-pixel width suffices.
    if (exactArea && whole && areaW % trueCols != 0) g.areaWidth = static_cast<int>(areaW);
    if (exactArea && whole && areaH % trueRows != 0) g.areaHeight = static_cast<int>(areaH);
  }
  g.sixelMaxWidth = std::max(0, caps.sixelMaxWidth);
  g.sixelMaxHeight = std::max(0, caps.sixelMaxHeight);
  g.colour = colour;
  // The Linux console gets no bright backgrounds, and its bright foregrounds are sent as bold.
  g.brightBackground = !linuxConsole;
  g.brightAsBold = linuxConsole;
  return g;
}

int CellLeft(const TerminalGeometry& g, int c) {
  // Cell edges take the floor of c * area / cols, computed in long long. With 674 over 80, columns
  // 1, 2 and 3 start at pixels 8, 16 and 25.
  if (g.areaWidth > 0) return static_cast<int>(static_cast<long long>(c) * g.areaWidth / std::max(1, g.cols));
  return c * std::max(1, g.cellWidth);
}

int CellTop(const TerminalGeometry& g, int r) {
  // Rows use the same floor rule as columns, with a cell height of 1 standing in when it is
  // unknown.
  if (g.areaHeight > 0) return static_cast<int>(static_cast<long long>(r) * g.areaHeight / std::max(1, g.rows));
  return r * std::max(1, g.cellHeight);
}

}  // namespace graphics
