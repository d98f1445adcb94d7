#include "console/graphics/detect.h"

#include <vector>

namespace console::graphics {
namespace {

// The parameters of the first "ESC [ <lead> ... <final>" in reply, or false.
bool FindCsi(std::string_view reply, char lead, char final, std::vector<int>& params, std::size_t from = 0) {
  for (std::size_t at = reply.find("\x1b[", from); at != std::string_view::npos; at = reply.find("\x1b[", at + 1)) {
    std::size_t i = at + 2;
    if (lead) {
      if (i >= reply.size() || reply[i] != lead) continue;
      ++i;
    }
    params.assign(1, 0);
    bool ok = false;
    for (; i < reply.size(); ++i) {
      char c = reply[i];
      if (c >= '0' && c <= '9') {
        params.back() = params.back() * 10 + (c - '0');
        if (params.back() > 100000) break;
      } else if (c == ';') {
        params.push_back(0);
      } else {
        ok = c == final;
        break;
      }
    }
    if (ok) return true;
  }
  return false;
}

std::string KittyReplyFor(int id) { return "\x1b_Gi=" + std::to_string(id) + ";"; }

}  // namespace

std::string ProbeRequest(bool linuxConsole) {
  std::string r;
  if (!linuxConsole) {
    const std::string q = std::to_string(kProbeImageId), f = std::to_string(kProbeFrameImageId);
    r += "\x1b_Gi=" + q + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
    r += "\x1b_Ga=t,i=" + f + ",s=1,v=1,t=d,f=24,q=1;AAAA\x1b\\";
    r += "\x1b_Ga=f,r=1,i=" + f + ",s=1,v=1,f=24,q=1;AAAA\x1b\\";
    r += "\x1b_Ga=d,d=I,i=" + f + ",q=2\x1b\\";
    r += "\x1b[16t";
  }
  r += "\x1b[c";
  return r;
}

bool ProbeComplete(std::string_view reply) {
  std::vector<int> p;
  return FindCsi(reply, '?', 'c', p);
}

TerminalCaps ParseProbeReply(std::string_view reply) {
  TerminalCaps caps;
  std::vector<int> p;
  if (FindCsi(reply, '?', 'c', p)) {
    caps.answered = true;
    for (std::size_t i = 1; i < p.size(); ++i)
      if (p[i] == 4) caps.sixel = true;
  }
  if (FindCsi(reply, 0, 't', p) && p.size() == 3 && p[0] == 6 && p[1] > 0 && p[2] > 0) {
    caps.cellHeight = p[1];
    caps.cellWidth = p[2];
  }
  const std::string q = KittyReplyFor(kProbeImageId);
  if (std::size_t at = reply.find(q); at != std::string_view::npos) {
    caps.kitty = reply.substr(at + q.size(), 2) == "OK";
  }
  // The frame test is quiet unless it fails.
  caps.kittyFrames = caps.kitty && reply.find(KittyReplyFor(kProbeFrameImageId)) == std::string_view::npos;
  return caps;
}

}  // namespace console::graphics
