/*
 * Parses Hershey-style glyph records into a font whose glyphs run from the blank upwards, and
 * takes its vertical metrics from the glyph 'H' and the descenders of "gjpqy". Characters beyond
 * printable ASCII are built on demand by BuildLetter and cached per code-point sequence under the
 * recursive lock, failures included. Companion faces are parsed once, on first request, from the
 * string views the font keeps, with no companions of their own. Advance decodes UTF-8 and sums the
 * widths of the glyphs found.
 */
#include "graphics/stroke_font.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <mutex>

#include "graphics/national_letters.h"
#include "text/utf8.h"

namespace graphics {
namespace {

constexpr int kFirstChar = 32;

// Only the pair count and the pairs are read; the five-digit number is never checked. Blanks in
// the count are skipped, so "  5" reads as 5, and the count includes the edge pair.
bool ParseRecord(std::string_view rec, Glyph& g, std::string& why) {
  // Five digits, three digits of pair count, then the pairs.
  if (rec.size() < 10) {
    why = "glyph record too short";
    return false;
  }
  int count = 0;
  for (std::size_t i = 5; i < 8; ++i) {
    char c = rec[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') {
      why = "bad pair count";
      return false;
    }
    count = count * 10 + (c - '0');
  }
  if (count < 1 || rec.size() < 8 + static_cast<std::size_t>(count) * 2) {
    why = "glyph record shorter than its count";
    return false;
  }
  // Offsets from 'R': 'R' gives 0, 'N' gives -4, 'V' gives 4.
  auto coord = [](char c) { return static_cast<int>(c) - 'R'; };
  auto point = [&coord](char a, char b) { return FontPoint{static_cast<float>(coord(a)), static_cast<float>(coord(b))}; };
  g.left = coord(rec[8]);
  g.right = coord(rec[9]);
  if (g.right < g.left) {
    why = "glyph edges reversed";
    return false;
  }
  g.strokes.clear();
  g.strokes.emplace_back();
  for (int i = 1; i < count; ++i) {
    const char a = rec[8 + 2 * i], b = rec[9 + 2 * i];
    // A pen lift starts a new polyline; repeated lifts leave empty ones, which are dropped below,
    // and so is the first one if the glyph has no points.
    if (a == ' ' && b == 'R') {
      g.strokes.emplace_back();
      continue;
    }
    if (a < ' ' || a > '~' || b < ' ' || b > '~') {
      why = "coordinate outside the font grid";
      return false;
    }
    g.strokes.back().push_back(point(a, b));
  }
  std::erase_if(g.strokes, [](const auto& s) { return s.empty(); });
  return true;
}

}  // namespace

// The glyphs beyond printable ASCII, built when first asked for, and the companion faces.
// The lock is recursive: building a letter asks for the letters it is made of.
struct StrokeFont::Letters {
  // At most this many characters are kept; past it a new one is not drawn (only a text
  // made to fill it gets there: the settings' texts are two short lines).
  static constexpr std::size_t kLimit = 4096;
  Companions companions;
  std::recursive_mutex lock;
  std::map<std::u32string, std::optional<Glyph>, std::less<>> built;
  std::array<bool, 3> parsed{};
  std::array<std::optional<StrokeFont>, 3> faces;
};

StrokeFont::StrokeFont() : letters_(std::make_unique<Letters>()) {}
StrokeFont::StrokeFont(StrokeFont&&) noexcept = default;
StrokeFont& StrokeFont::operator=(StrokeFont&&) noexcept = default;
StrokeFont::~StrokeFont() = default;

std::optional<StrokeFont> StrokeFont::Parse(std::string_view records, std::string* error, Companions companions) {
  StrokeFont f;
  f.letters_->companions = companions;
  std::string why;
  int lineNo = 0;
  // Blank lines are skipped but still counted, so the line number in an error matches the input.
  while (!records.empty()) {
    std::size_t end = records.find('\n');
    std::string_view line = records.substr(0, end);
    records = end == std::string_view::npos ? std::string_view{} : records.substr(end + 1);
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty()) continue;
    Glyph g;
    if (!ParseRecord(line, g, why)) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    }
    f.glyphs_.push_back(std::move(g));
  }
  // The capitals and the descenders must be there: they give the metrics.
  if (f.glyphs_.size() < static_cast<std::size_t>('z' - kFirstChar + 1)) {
    if (error) *error = "too few glyphs";
    return std::nullopt;
  }
  const Glyph& h = f.glyphs_['H' - kFirstChar];
  // An 'H' without points leaves top at INT_MAX, which the check below rejects; bottom is never
  // above the baseline.
  int top = INT_MAX, base = INT_MIN;
  for (const auto& s : h.strokes)
    for (const auto& p : s) {
      top = std::min(top, static_cast<int>(p.y));
      base = std::max(base, static_cast<int>(p.y));
    }
  int bottom = base;
  for (char c : std::string_view("gjpqy"))
    for (const auto& s : f.glyphs_[static_cast<std::size_t>(c - kFirstChar)].strokes)
      for (const auto& p : s) bottom = std::max(bottom, static_cast<int>(p.y));
  if (top >= base) {
    if (error) *error = "no capital height";
    return std::nullopt;
  }
  f.capTop_ = top;
  f.baseline_ = base;
  f.bottom_ = bottom;
  return f;
}

const StrokeFont* StrokeFont::Companion(Script script) const {
  std::lock_guard<std::recursive_mutex> hold(letters_->lock);
  const auto i = static_cast<std::size_t>(script);
  if (!letters_->parsed[i]) {
    // Set before parsing, so records that fail are tried once only and later calls return nullptr.
    letters_->parsed[i] = true;
    const Companions& c = letters_->companions;
    const std::string_view records = script == Script::Greek ? c.greek : script == Script::Cyrillic ? c.cyrillic : c.cyrillicRest;
    if (!records.empty()) letters_->faces[i] = Parse(records);
  }
  return letters_->faces[i] ? &*letters_->faces[i] : nullptr;
}

const Glyph* StrokeFont::Find(char32_t c) const {
  // With fewer than 95 records the missing printable characters give nullptr; 0x7F to 0x9F are
  // controls.
  if (c >= static_cast<char32_t>(kFirstChar) && c < 0x7F) {
    const std::size_t i = c - kFirstChar;
    return i < glyphs_.size() ? &glyphs_[i] : nullptr;
  }
  if (c < 0xA0) return nullptr;  // controls
  return Find(std::u32string_view(&c, 1));
}

const Glyph* StrokeFont::Find(std::u32string_view character) const {
  // A single code point below 0xA0 takes the ASCII path without touching the lock or the map.
  if (character.size() == 1 && character[0] < 0xA0) return Find(character[0]);
  if (character.empty()) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(letters_->lock);
  auto& built = letters_->built;
  auto at = built.find(character);
  if (at == built.end()) {
    // At the limit a new character is neither built nor remembered, so each later request returns
    // nullptr again.
    if (built.size() >= Letters::kLimit) return nullptr;
    std::optional<Glyph> g = BuildLetter(*this, character);
    // The key is stored as an owned string; std::less<> lets the view be looked up without one.
    at = built.emplace(std::u32string(character), std::move(g)).first;
  }
  return at->second ? &*at->second : nullptr;
}

int StrokeFont::Advance(std::string_view text) const {
  int w = 0;
  while (!text.empty()) {
    const text::Utf8Step step = text::DecodeUtf8(text);
    text.remove_prefix(step.length);
    // Malformed bytes take no room.
    if (step.kind != text::Utf8Step::Kind::Char) continue;
    if (const Glyph* g = Find(step.c)) w += g->right - g->left;
  }
  return w;
}

int TextAcross(const StrokeFont& font, double scale) {
  // From the top of the capitals to the lowest descender: a font with CapTop -12 and Bottom 16 at
  // scale 0.5 gives 28 * 0.5 = 14 pixels.
  return detail::RoundToPixel((font.Bottom() - font.CapTop()) * scale);
}

}  // namespace graphics
