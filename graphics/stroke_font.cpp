#include "graphics/stroke_font.h"

#include <algorithm>
#include <climits>

#include "graphics/national_letters.h"

namespace console::graphics {
namespace {

constexpr int kFirstChar = 32;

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

std::optional<StrokeFont> StrokeFont::Parse(std::string_view records, std::string* error, std::string_view greek) {
  StrokeFont f;
  std::string why;
  int lineNo = 0;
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
  std::optional<StrokeFont> greekFace;
  if (!greek.empty()) {
    greekFace = Parse(greek, error);
    if (!greekFace) return std::nullopt;
  }
  for (int ch = 128; ch < 256; ++ch) {
    auto& g = f.upper_[static_cast<std::size_t>(ch - 128)];
    if (greekFace) g = GreekLetter(f, *greekFace, static_cast<std::uint8_t>(ch));
    if (!g) g = ComposeNationalLetter(f, static_cast<std::uint8_t>(ch));
  }
  return f;
}

const Glyph* StrokeFont::Find(std::uint8_t ch) const {
  if (ch >= 128) {
    const auto& g = upper_[static_cast<std::size_t>(ch - 128)];
    return g ? &*g : nullptr;
  }
  if (ch < kFirstChar) return nullptr;
  std::size_t i = ch - kFirstChar;
  return i < glyphs_.size() ? &glyphs_[i] : nullptr;
}

int StrokeFont::Advance(std::string_view text) const {
  int w = 0;
  for (char c : text)
    if (const Glyph* g = Find(static_cast<std::uint8_t>(c))) w += g->right - g->left;
  return w;
}

int TextAlong(const StrokeFont& font, double scale, std::string_view text) {
  return detail::RoundToPixel(font.Advance(text) * scale);
}

int TextAcross(const StrokeFont& font, double scale) {
  return detail::RoundToPixel((font.Bottom() - font.CapTop()) * scale);
}

}  // namespace console::graphics
