/*
 * Writes the console's facts to the diagnostic log, one line per topic, taken from the active
 * backend, the locale's character set and the Unicode library; nothing is written unless the log
 * is open and a backend is active.
 */
#include "console/start_log.h"

#include <cstdlib>
#include <string>

#include "console/backend.h"
#include "console/charset.h"
#include "console/console.h"
#include "system/diagnostic_log.h"
#include "text/unicode.h"

namespace console {
namespace {

// The fallback covers a value outside the three named states.
const char* LibraryStateName(text::LibraryState s) {
  switch (s) {
    case text::LibraryState::NotNeeded: return "not loaded (it is loaded with the first character past the Western letters)";
    case text::LibraryState::Loaded: return "loaded";
    case text::LibraryState::Missing: return "missing (widths and case past the Western letters are guessed)";
  }
  return "?";
}

}  // namespace

void LogConsoleFacts(std::string_view backend) {
  if (!sys::LogOpen() || !Active()) return;
  const Backend& b = GetBackend();
  sys::Log("console", std::string(backend) + (b.IsTerminal() ? ", TERM=" + b.TermName() : std::string()));
  const TerminalSize s = b.Size();
  std::string size = std::to_string(s.cols) + " x " + std::to_string(s.rows) + " cells";
  // Pixels are logged only when both dimensions are known; zero or negative in either leaves them
  // out.
  if (s.pixelWidth > 0 && s.pixelHeight > 0)
    size += ", " + std::to_string(s.pixelWidth) + " x " + std::to_string(s.pixelHeight) + " pixels";
  sys::Log("size", size);
  // A terminal's colours and mouse are said by the terminal backend, with how it knew.
  if (!b.IsTerminal()) {
    sys::Log("colour", b.IsColor() ? "yes" : "no (monochrome)");
    sys::Log("mouse", sys::YesNo(b.HasMouse()));
  }
  const Charset& charset = Charset::Locale();
  std::string set = charset.Name();
  // Checked in the precedence order the C library uses for LC_CTYPE; the first non-empty one is
  // named as the source, and with none set no source is added.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      set += std::string(" (from ") + name + "=" + value + ")";
      break;
    }
  }
  if (!charset.IsUtf8()) set += ", characters outside it shown as stand-ins";
  sys::Log("charset", set);
  sys::Log("unicode library", std::string(text::kUnicodeLibrary) + ": " + LibraryStateName(text::UnicodeLibrary()));
}

}  // namespace console
