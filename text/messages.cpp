#include "text/messages.h"

#include <libintl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "text/program_text.h"
#include "text/utf8.h"

#ifndef TORVA_LOCALEDIR
#error "TORVA_LOCALEDIR comes from the install folders in text/CMakeLists.txt"
#endif

namespace text {
namespace {

std::string g_folder;

// The language of the messages, as the environment names it. Only the messages'
// category of the locale is set: the programs look up the character set with a locale
// object of their own, and nothing else they do follows the global locale.
void SelectLanguage() {
  if (::setlocale(LC_MESSAGES, "") != nullptr) return;
  // A locale named but not installed here (a fresh machine knows only C.UTF-8): its
  // language is still what the user asked for. The C library reads the language list
  // of LANGUAGE under any locale but C, so C.UTF-8 with that list gives it.
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  if (name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return;
  if (::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr) return;
  const char* language = std::getenv("LANGUAGE");
  if (language == nullptr || *language == '\0') ::setenv("LANGUAGE", name, 1);
}

bool IsFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// <the program's folder>/../share/locale, when it is there.
std::string FolderBesideProgram() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  const std::string exe(buf, static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};
  const std::size_t parent = exe.rfind('/', slash - 1);
  const std::string folder = (parent == std::string::npos ? std::string() : exe.substr(0, parent)) + "/share/locale";
  return IsFolder(folder) ? folder : std::string();
}

// Whether a catalogue's text is whole UTF-8, as msgfmt --check keeps ours; a text of some
// other catalogue that is not (the system's reasons under a broken installation) would
// show as bytes nobody can read.
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step c = DecodeUtf8(s.substr(i));
    if (c.kind != Utf8Step::Kind::Char) return false;
    i += c.length;
  }
  return true;
}

}  // namespace

void OpenCataloguesIn(const std::string& folder) {
  SelectLanguage();
  g_folder = folder;
  ::bindtextdomain(kTextDomain, folder.c_str());
  ::bind_textdomain_codeset(kTextDomain, "UTF-8");
  // The system's own reasons (strerror) follow the language too; they come in UTF-8
  // like ours, whatever the character set of the global locale, which stays "C".
  ::bind_textdomain_codeset("libc", "UTF-8");
}

void OpenCatalogues() {
  std::string folder = FolderBesideProgram();
  OpenCataloguesIn(folder.empty() ? std::string(TORVA_LOCALEDIR) : folder);
}

const std::string& CatalogueFolder() { return g_folder; }

const char* Catalogue(const char* english) { return ::dgettext(kTextDomain, english); }

const char* CatalogueIn(const char* context, const char* english) {
  // A context is the catalogue's key "context\004text" (as xgettext writes it).
  std::string key = std::string(context) + '\004' + english;
  const char* found = ::dgettext(kTextDomain, key.c_str());
  return found == key.c_str() ? english : found;
}

const char* CataloguePlural(const char* one, const char* many, unsigned long n) {
  return ::dngettext(kTextDomain, one, many, n);
}

std::string ProgramTextOr(std::string_view catalogueText, std::string_view english) {
  return std::string(IsUtf8(catalogueText) ? catalogueText : english);
}

std::string ProgramTextPlural(const char* one, const char* many, unsigned long n) {
  return ProgramTextOr(CataloguePlural(one, many, n), n == 1 ? one : many);
}

std::string ReasonOf(int err) {
  const char* english = ::strerrordesc_np(err);
  const std::string translated = std::strerror(err);
  return english == nullptr ? translated : ProgramTextOr(translated, english);
}

namespace {

// translated is the language's letter as a program text. A "?" never answers: it is the
// stand-in a terminal's character set gives a letter it lacks.
bool Answers(std::string_view character, std::string_view english, const std::string& translated) {
  if (character.empty()) return false;
  const std::string folded = ProgramText::Fold(character);
  if (folded == ProgramText::Fold(english)) return true;
  return translated.find('?') == std::string::npos && folded == ProgramText::Fold(translated);
}

}  // namespace

bool IsYesAnswer(std::string_view character) {
  // TRANSLATORS: The letter that answers yes to a question ending in [Y/N] (in tvset
  // and in the editor): the one the translations of those questions show.
  return Answers(character, "Y", C_("the letter for yes", "Y"));
}

bool IsNoAnswer(std::string_view character) {
  // TRANSLATORS: The letter that answers no to a question ending in [Y/N].
  return Answers(character, "N", C_("the letter for no", "N"));
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
        pattern[i + 2] == '}') {
      const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < values.size()) {
        out += values.begin()[n];
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

std::string FillNumber(std::string_view pattern, long long n) { return Fill(pattern, {std::to_string(n)}); }

}  // namespace text
