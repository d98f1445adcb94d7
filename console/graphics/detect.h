// Finding out what the terminal can show: one probe, sent as a single write, answered
// within the graphics layer's timeout. It asks, in this order:
//   ESC _ G i=7002,s=1,v=1,a=q,t=d,f=24 ; AAAA ESC \   kitty graphics protocol: OK?
//   ESC _ G a=t,i=7003,... ESC \ and a=f,r=1,i=7003    can frames be edited (errors only)
//   ESC _ G a=d,d=I,i=7003 ESC \                         and the test image freed again
//   ESC [ 16 t                                           cell size in pixels
//   ESC [ c                                              primary device attributes (DA1)
// Every terminal answers DA1, so its reply ends the probe; a 4 among its parameters
// means sixel graphics. The kitty and cell-size questions are left out on the Linux
// console, which would print them.
#pragma once

#include <string>
#include <string_view>

namespace console::graphics {

struct TerminalCaps {
  bool kitty = false;        // answers the kitty graphics query with OK
  bool kittyFrames = false;  // and can edit an image's frame in place
  bool sixel = false;        // DA1 lists sixel graphics
  bool answered = false;     // a DA1 reply came at all
  int cellWidth = 0, cellHeight = 0;
};

inline constexpr int kProbeImageId = 7002;
inline constexpr int kProbeFrameImageId = 7003;

std::string ProbeRequest(bool linuxConsole);
// True once the reply holds the DA1 answer (the last one asked for).
bool ProbeComplete(std::string_view reply);
TerminalCaps ParseProbeReply(std::string_view reply);

}  // namespace console::graphics
