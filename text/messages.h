// The fixed texts of both programs -- their screens, messages, the options' reports,
// --help -- in the learner's language, from GNU gettext catalogues (the domain "torva",
// one catalogue a language for both programs). The English written in the sources is
// the text looked up and the text shown where a catalogue has none.
//
// Every such text is written in the sources inside one of the marks below, which
// xgettext extracts (po/CMakeLists.txt). A text with a fixed place on the screen carries
// a comment for the translators just above it, starting "TRANSLATORS:" and ending in its
// room, "[room N]" (columns a line may take), with the columns of each placeholder it
// holds, "[room 34; {1} 6]": the catalogue check in the tests holds every translation to
// it.
//
//   _("text")              the text as a program text (program_text.h): what the screen
//                          writers, the settings and a program's ending message take
//   C_("context", "text")  the same, for a short text that means different things in
//                          different places
//   P_("one", "many", n)   the plural form for n (the languages have one to three)
//   U_("text"), UP_(...)   the catalogue's UTF-8 text itself, for what is written as UTF-8
//                          already: the options' reports on standard output and error,
//                          --help and the usage line
//   N_("text")             only marks a text of a table for extraction; the table's user
//   NC_("context", "text") translates it with _(), C_() or U_() where it is shown
//
// A text with parts filled in at run time holds them as {1} to {9} (Fill below), so a
// translation can put them in the order its language needs.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace text {

inline constexpr const char* kTextDomain = "torva";

// Once at the start of each program, before its first text. The language comes from
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG as in every program of the system (LC_ALL=C
// means English); a locale that is named but not installed on this machine still gives
// its language. The catalogues come from beside the program (its folder's
// ../share/locale: where `cmake --install` and the package put them, and where the build
// tree keeps them) or else from the folder the build was configured to install them to.
void OpenCatalogues();
// The same with the catalogues of that folder (the tests).
void OpenCataloguesIn(const std::string& folder);
// The folder the catalogues are read from; empty before OpenCatalogues.
const std::string& CatalogueFolder();

// The catalogue's text for english, in UTF-8 (english itself when it has none).
const char* Catalogue(const char* english);
// The same for a text marked with a context.
const char* CatalogueIn(const char* context, const char* english);
// The form for n of a text with a plural.
const char* CataloguePlural(const char* one, const char* many, unsigned long n);

// A catalogue's text as a program text (UTF-8, as the catalogues are read): the text as
// it is, or english where it is not whole UTF-8 and so could not be shown. Every mark
// below goes through it; the locale's own character set is the output's business.
std::string ProgramTextOr(std::string_view catalogueText, std::string_view english);
// The form for n of a text with a plural, the same way.
std::string ProgramTextPlural(const char* one, const char* many, unsigned long n);
// The system's reason for errno err (strerror) in the learner's language as a program
// text, the same way.
std::string ReasonOf(int err);

// Whether a typed character answers yes (or no) to a question that offers [Y/N]: the
// letter of the learner's language in either case, and Y (or N) in every language, so
// that answers piped in by a script mean the same whatever the language.
bool IsYesAnswer(std::string_view character);
bool IsNoAnswer(std::string_view character);

// pattern with {1} to {9} replaced by the values in that order; a placeholder without a
// value stays as it is.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);
// The same with one number for {1} (the number a plural form was chosen by).
std::string FillNumber(std::string_view pattern, long long n);

}  // namespace text

#define _(english) ::text::ProgramTextOr(::text::Catalogue(english), english)
#define C_(context, english) ::text::ProgramTextOr(::text::CatalogueIn(context, english), english)
#define P_(one, many, n) ::text::ProgramTextPlural(one, many, static_cast<unsigned long>(n))
#define U_(english) std::string(::text::Catalogue(english))
#define UP_(one, many, n) std::string(::text::CataloguePlural(one, many, static_cast<unsigned long>(n)))
#define N_(english) english
#define NC_(context, english) english
