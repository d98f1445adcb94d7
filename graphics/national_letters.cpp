#include "graphics/national_letters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "text/cp437.h"
#include "text/unicode.h"

namespace graphics {
namespace {

enum class Mark : std::uint8_t {
  None, Acute, Grave, Circumflex, Diaeresis, Ring, Tilde, Cedilla,
  // The marks of letters beyond code page 437.
  Caron, Ogonek, DoubleAcute, Breve, DotAbove, Macron, CommaBelow, DotBelow, HookAbove, Horn,
};
enum class Build : std::uint8_t { Accent, LigatureAe, LigatureAE, SharpS, Cent, Pound, Yen, Peseta, Florin, OrdinalA, OrdinalO, Micro };

struct Recipe {
  std::uint8_t ch;
  char base;
  Build build;
  Mark mark;
};

constexpr Recipe kRecipes[] = {
    {128, 'C', Build::Accent, Mark::Cedilla},    {129, 'u', Build::Accent, Mark::Diaeresis},
    {130, 'e', Build::Accent, Mark::Acute},      {131, 'a', Build::Accent, Mark::Circumflex},
    {132, 'a', Build::Accent, Mark::Diaeresis},  {133, 'a', Build::Accent, Mark::Grave},
    {134, 'a', Build::Accent, Mark::Ring},       {135, 'c', Build::Accent, Mark::Cedilla},
    {136, 'e', Build::Accent, Mark::Circumflex}, {137, 'e', Build::Accent, Mark::Diaeresis},
    {138, 'e', Build::Accent, Mark::Grave},      {139, 'i', Build::Accent, Mark::Diaeresis},
    {140, 'i', Build::Accent, Mark::Circumflex}, {141, 'i', Build::Accent, Mark::Grave},
    {142, 'A', Build::Accent, Mark::Diaeresis},  {143, 'A', Build::Accent, Mark::Ring},
    {144, 'E', Build::Accent, Mark::Acute},      {145, 'a', Build::LigatureAe, Mark::None},
    {146, 'A', Build::LigatureAE, Mark::None},   {147, 'o', Build::Accent, Mark::Circumflex},
    {148, 'o', Build::Accent, Mark::Diaeresis},  {149, 'o', Build::Accent, Mark::Grave},
    {150, 'u', Build::Accent, Mark::Circumflex}, {151, 'u', Build::Accent, Mark::Grave},
    {152, 'y', Build::Accent, Mark::Diaeresis},  {153, 'O', Build::Accent, Mark::Diaeresis},
    {154, 'U', Build::Accent, Mark::Diaeresis},  {155, 'c', Build::Cent, Mark::None},
    {156, 'L', Build::Pound, Mark::None},        {157, 'Y', Build::Yen, Mark::None},
    {158, 'P', Build::Peseta, Mark::None},       {159, 'f', Build::Florin, Mark::None},
    {160, 'a', Build::Accent, Mark::Acute},      {161, 'i', Build::Accent, Mark::Acute},
    {162, 'o', Build::Accent, Mark::Acute},      {163, 'u', Build::Accent, Mark::Acute},
    {164, 'n', Build::Accent, Mark::Tilde},      {165, 'N', Build::Accent, Mark::Tilde},
    {166, 'a', Build::OrdinalA, Mark::None},     {167, 'o', Build::OrdinalO, Mark::None},
    {225, 's', Build::SharpS, Mark::None},       {230, 'u', Build::Micro, Mark::None},
};

// The recipe of a character of code page 437 (the table is by its byte there).
const Recipe* FindRecipe(char32_t c) {
  const auto b = text::UnicodeToCp437(c);
  if (!b || *b < 128) return nullptr;
  for (const Recipe& r : kRecipes)
    if (r.ch == *b) return &r;
  return nullptr;
}

using Stroke = std::vector<FontPoint>;
using Strokes = std::vector<Stroke>;

struct Box {
  float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
  void Add(const FontPoint& p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  float CentreX() const { return (x0 + x1) / 2; }
};

Box InkBox(const Strokes& strokes) {
  Box b;
  for (const auto& s : strokes)
    for (const auto& p : s) b.Add(p);
  return b;
}

// A glyph's strokes with x measured from its left edge.
Strokes FromLeftEdge(const Glyph& g, float dx = 0, float dy = 0) {
  Strokes out = g.strokes;
  for (auto& s : out)
    for (auto& p : s) {
      p.x += dx - static_cast<float>(g.left);
      p.y += dy;
    }
  return out;
}

// What the font's letters are measured by.
struct Metrics {
  float capTop, baseline, xTop, h;  // h: the height of the capitals
  int copies;                       // how often a line is drawn to give it the face's weight
};

// Splits a glyph's strokes into the body and what floats above the x-height on its own
// (the dot of an i).
void SplitDot(const Strokes& all, float xTop, Strokes& body, Strokes& dot) {
  for (const auto& s : all) {
    bool above = true;
    for (const auto& p : s) above = above && p.y < xTop - 0.5f;
    (above ? dot : body).push_back(s);
  }
}

// A mark's line, drawn as often as the face draws its own lines, each copy a little apart.
void AddLine(Strokes& out, const Stroke& line, const Metrics& m) {
  static constexpr float kOffsets[3][2] = {{0, 0}, {0.7f, 0.35f}, {-0.35f, 0.7f}};
  for (int i = 0; i < m.copies; ++i) {
    Stroke s = line;
    for (auto& p : s) {
      p.x += kOffsets[i][0];
      p.y += kOffsets[i][1];
    }
    out.push_back(std::move(s));
  }
}

// A polyline given in capital heights around (cx, by), y growing downwards.
Stroke Shape(std::initializer_list<std::pair<float, float>> points, float cx, float by, float h) {
  Stroke s;
  for (const auto& [u, v] : points) s.push_back({cx + u * h, by + v * h});
  return s;
}

// A dot of the face's own making (the i's), moved to (cx, cy); a small diamond where
// the face has none.
void AddDot(Strokes& out, const Strokes& dot, float cx, float cy, const Metrics& m) {
  if (dot.empty()) {
    const float r = 0.05f * m.h;
    AddLine(out, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}}, m);
    return;
  }
  const Box b = InkBox(dot);
  const float dx = cx - b.CentreX(), dy = cy - (b.y0 + b.y1) / 2;
  for (Stroke s : dot) {
    for (auto& p : s) {
      p.x += dx;
      p.y += dy;
    }
    out.push_back(std::move(s));
  }
}

// A mark on the letter whose ink is base: a mark above stands a little over base's top (for
// a second mark, over the first), one below hangs from the line given as baseline.
void AddMark(Strokes& out, Mark mark, const Box& base, const Strokes& dot, float baseline, const Metrics& m,
             const Strokes& comma = {}) {
  const float h = m.h, cx = base.CentreX();
  const float by = base.y0 - 0.12f * h;  // the bottom of a mark above the letter
  switch (mark) {
    case Mark::None: break;
    case Mark::Acute: AddLine(out, Shape({{-0.09f, 0}, {0.11f, -0.24f}}, cx, by, h), m); break;
    case Mark::Grave: AddLine(out, Shape({{0.09f, 0}, {-0.11f, -0.24f}}, cx, by, h), m); break;
    case Mark::Circumflex: AddLine(out, Shape({{-0.19f, 0}, {0, -0.2f}, {0.19f, 0}}, cx, by, h), m); break;
    case Mark::Diaeresis:
      AddDot(out, dot, cx - 0.17f * h, by - 0.06f * h, m);
      AddDot(out, dot, cx + 0.17f * h, by - 0.06f * h, m);
      break;
    case Mark::Ring: {
      Stroke ring;
      const float r = 0.11f * h;
      for (int i = 0; i <= 12; ++i) {
        const double a = 2 * std::numbers::pi * i / 12;
        ring.push_back({cx + r * static_cast<float>(std::cos(a)), by - r + r * static_cast<float>(std::sin(a))});
      }
      AddLine(out, ring, m);
      break;
    }
    case Mark::Tilde:
      AddLine(out, Shape({{-0.22f, -0.03f}, {-0.15f, -0.15f}, {-0.06f, -0.17f}, {0.05f, -0.07f}, {0.14f, -0.05f}, {0.22f, -0.18f}}, cx, by, h), m);
      break;
    case Mark::Cedilla:
      AddLine(out, Shape({{0, 0}, {0, 0.1f}, {0.1f, 0.14f}, {0.13f, 0.21f}, {0.08f, 0.28f}, {-0.09f, 0.28f}}, cx, baseline, h), m);
      break;
    case Mark::Caron: AddLine(out, Shape({{-0.19f, -0.2f}, {0, 0}, {0.19f, -0.2f}}, cx, by, h), m); break;
    case Mark::DoubleAcute:
      AddLine(out, Shape({{-0.19f, 0}, {-0.05f, -0.24f}}, cx, by, h), m);
      AddLine(out, Shape({{0.05f, 0}, {0.19f, -0.24f}}, cx, by, h), m);
      break;
    case Mark::Breve: {
      Stroke arc;
      for (int i = 0; i <= 8; ++i) {
        const double a = std::numbers::pi * i / 8;
        arc.push_back({cx - 0.16f * h * static_cast<float>(std::cos(a)), by - 0.2f * h + 0.2f * h * static_cast<float>(std::sin(a))});
      }
      AddLine(out, arc, m);
      break;
    }
    case Mark::DotAbove: AddDot(out, dot, cx, by - 0.06f * h, m); break;
    case Mark::Macron: AddLine(out, Shape({{-0.19f, -0.07f}, {0.19f, -0.07f}}, cx, by, h), m); break;
    case Mark::HookAbove:
      AddLine(out, Shape({{-0.07f, -0.19f}, {-0.02f, -0.24f}, {0.05f, -0.24f}, {0.09f, -0.19f}, {0.07f, -0.13f}, {0.01f, -0.1f}, {0.01f, -0.02f}}, cx, by, h), m);
      break;
    case Mark::Horn:
      // At the top of the letter's right side, rising to the right.
      AddLine(out, Shape({{-0.03f, 0.07f}, {0.05f, 0.03f}, {0.09f, -0.03f}, {0.09f, -0.1f}, {0.05f, -0.13f}}, base.x1, base.y0, h), m);
      break;
    case Mark::Ogonek: {
      // From the foot of the letter's right side, a narrow letter's middle.
      const float x = base.x1 - base.x0 < 0.35f * h ? cx : base.x1 - 0.07f * h;
      AddLine(out, Shape({{0, 0}, {-0.07f, 0.07f}, {-0.08f, 0.15f}, {-0.03f, 0.22f}, {0.06f, 0.24f}}, x, baseline, h), m);
      break;
    }
    case Mark::DotBelow: AddDot(out, dot, cx, baseline + 0.14f * h, m); break;
    case Mark::CommaBelow: {
      if (comma.empty()) {
        AddLine(out, Shape({{0.02f, 0.08f}, {0.03f, 0.16f}, {-0.03f, 0.27f}}, cx, baseline, h), m);
        break;
      }
      // The face's own comma, under the letter.
      const Box b = InkBox(comma);
      const float dx = cx - b.CentreX(), dy = baseline + 0.08f * h - b.y0;
      for (Stroke st : comma) {
        for (auto& p : st) {
          p.x += dx;
          p.y += dy;
        }
        out.push_back(std::move(st));
      }
      break;
    }
  }
}

// The part of a polyline left of x = limit.
Strokes ClipLeftOf(const Strokes& strokes, float limit) {
  Strokes out;
  for (const auto& s : strokes) {
    Stroke cur;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const FontPoint& p = s[i];
      const bool in = p.x <= limit;
      if (i > 0) {
        const FontPoint& q = s[i - 1];
        const bool qIn = q.x <= limit;
        if (in != qIn) {
          const float t = (limit - q.x) / (p.x - q.x);
          const FontPoint cut{limit, q.y + t * (p.y - q.y)};
          if (qIn) {
            cur.push_back(cut);
            out.push_back(std::move(cur));
            cur.clear();
          } else {
            cur.push_back(cut);
          }
        }
      }
      if (in) cur.push_back(p);
    }
    if (cur.size() >= 2 || (cur.size() == 1 && s.size() == 1)) out.push_back(std::move(cur));
  }
  return out;
}

void Append(Strokes& to, const Strokes& from) { to.insert(to.end(), from.begin(), from.end()); }

// Adds strokes moved dx to the right; gives the right edge of a glyph `width` wide so moved.
int AppendShifted(Strokes& to, Strokes from, float dx, int width) {
  for (auto& s : from)
    for (auto& p : s) p.x += dx;
  Append(to, from);
  return static_cast<int>(std::lround(dx)) + width;
}

Strokes Scaled(const Strokes& strokes, float k, float ox, float oy) {
  Strokes out = strokes;
  for (auto& s : out)
    for (auto& p : s) {
      p.x = ox + (p.x - ox) * k;
      p.y = oy + (p.y - oy) * k;
    }
  return out;
}

// The font's measures and what its marks are made of.
struct Kit {
  Metrics m;
  Strokes dot;    // the font's own dot (of its i)
  Strokes comma;  // the font's own comma
};

std::optional<Kit> KitOf(const StrokeFont& font) {
  const Glyph* xg = font.Find(U'x');
  const Glyph* ig = font.Find(U'I');
  if (!xg || !ig) return std::nullopt;
  Kit k;
  k.m.capTop = static_cast<float>(font.CapTop());
  k.m.baseline = static_cast<float>(font.Baseline());
  k.m.h = k.m.baseline - k.m.capTop;
  k.m.xTop = InkBox(xg->strokes).y0;
  k.m.copies = ig->strokes.size() >= 3 ? 3 : 1;
  Strokes unused;
  if (const Glyph* i = font.Find(U'i')) SplitDot(i->strokes, k.m.xTop, unused, k.dot);
  if (const Glyph* c = font.Find(U',')) k.comma = c->strokes;
  return k;
}

// The right edge for a glyph whose ink now reaches x1, keeping the base's room after its ink.
int RightEdge(const Glyph& base, const Box& baseInk, float x1) {
  const float after = static_cast<float>(base.right - base.left) - baseInk.x1;
  return static_cast<int>(std::lround(std::max(x1 + after, 0.0f)));
}

// A letter of a companion face, sized so that its capitals (measured on capTop..baseline
// of the companion) are the font's.
Glyph FromCompanion(const StrokeFont& font, const Glyph& g, float capTop, float baseline) {
  const float k = static_cast<float>(font.Baseline() - font.CapTop()) / (baseline - capTop);
  Glyph out;
  out.left = 0;
  out.right = static_cast<int>(std::lround((g.right - g.left) * k));
  out.strokes = g.strokes;
  for (auto& s : out.strokes)
    for (auto& p : s) {
      p.x = (p.x - static_cast<float>(g.left)) * k;
      p.y = static_cast<float>(font.Baseline()) + (p.y - baseline) * k;
    }
  return out;
}

std::optional<Glyph> GreekLetter(const StrokeFont& font, char32_t c) {
  const char place = GreekPlace(c);
  const StrokeFont* greek = place ? font.Companion(StrokeFont::Script::Greek) : nullptr;
  const Glyph* g = greek ? greek->Find(static_cast<char32_t>(place)) : nullptr;
  if (!g) return std::nullopt;
  // Measured on both faces' H (eta in Greek).
  return FromCompanion(font, *g, static_cast<float>(greek->CapTop()), static_cast<float>(greek->Baseline()));
}

std::optional<Glyph> CyrillicLetter(const StrokeFont& font, char32_t c) {
  const auto place = CyrillicPlaceOf(c);
  const StrokeFont* face = place ? font.Companion(place->face) : nullptr;
  const Glyph* g = face ? face->Find(static_cast<char32_t>(place->at)) : nullptr;
  // Measured on En, which both Cyrillic faces have at 'N': flat at the top and the foot.
  const Glyph* en = face ? face->Find(U'N') : nullptr;
  if (!g || !en) return std::nullopt;
  const Box b = InkBox(en->strokes);
  return FromCompanion(font, *g, b.y0, b.y1);
}

// The x of each upright stroke at least minLength long (the copies a heavy face draws of
// a stem taken as one), left to right.
std::vector<float> Stems(const Strokes& strokes, float minLength) {
  std::vector<float> xs;
  for (const auto& s : strokes)
    for (std::size_t i = 1; i < s.size(); ++i) {
      const float dx = std::abs(s[i].x - s[i - 1].x), dy = std::abs(s[i].y - s[i - 1].y);
      if (dy >= minLength && dx <= 0.15f * dy) xs.push_back((s[i].x + s[i - 1].x) / 2);
    }
  std::sort(xs.begin(), xs.end());
  std::vector<float> stems;
  std::size_t first = 0;
  for (std::size_t i = 1; i <= xs.size(); ++i) {
    if (i == xs.size() || xs[i] - xs[i - 1] > 2.5f) {
      if (i > first) {
        float sum = 0;
        for (std::size_t k = first; k < i; ++k) sum += xs[k];
        stems.push_back(sum / static_cast<float>(i - first));
      }
      first = i;
    }
  }
  return stems;
}

// How a letter without a decomposition (or a sign) is made from a plain one.
enum class Make : std::uint8_t {
  Same,          // the plain letter itself (Cyrillic і ј ѕ are the Latin ones)
  Slash,         // a stroke across the stem (ł Ł)
  SlashThrough,  // a stroke across the whole letter (ø Ø)
  BarStem,       // a bar across the stem that rises highest (đ ħ Đ)
  BarAcross,     // a bar across both stems, above the middle (Ħ)
  Dotless,       // the i without its dot
  Ligature,      // the plain letter joined to second (œ Œ)
  Mirrored,      // turned about its upright middle (Є є from Э э)
  Upturn,        // a stroke up from the end of the top bar (Ґ ґ)
  Small,         // the capital brought down to the small letters' height (э)
  FinalSigma,    // ς: the lower part of zeta
  Inverted,      // turned upside down, hanging from the small letters' top (¡ ¿)
  Guillemets,    // two small angles (« »)
  Degree,        // a small ring at the top (°)
  PlusMinus,     // a plus over a line (±)
  MiddleDot,     // a dot at the middle of the small letters (·)
};

struct Special {
  char32_t c;
  char32_t plain;  // the letter or sign it is made from
  Make make;
  char32_t second = 0;
};

constexpr Special kSpecials[] = {
    {U'ł', U'l', Make::Slash},        {U'Ł', U'L', Make::Slash},        {U'ø', U'o', Make::SlashThrough},
    {U'Ø', U'O', Make::SlashThrough}, {U'đ', U'd', Make::BarStem},      {U'Đ', U'D', Make::BarStem},
    {U'ħ', U'h', Make::BarStem},      {U'Ħ', U'H', Make::BarAcross},    {U'ı', U'i', Make::Dotless},
    {U'œ', U'o', Make::Ligature, U'e'}, {U'Œ', U'O', Make::Ligature, U'E'},
    {U'і', U'i', Make::Same},         {U'І', U'I', Make::Same},         {U'ј', U'j', Make::Same},
    {U'Ј', U'J', Make::Same},         {U'ѕ', U's', Make::Same},         {U'Ѕ', U'S', Make::Same},
    {U'Є', U'Э', Make::Mirrored},     {U'є', U'э', Make::Mirrored},     {U'Ґ', U'Г', Make::Upturn},
    {U'ґ', U'г', Make::Upturn},       {U'э', U'Э', Make::Small},        {U'ς', U'ζ', Make::FinalSigma},
    {U'¡', U'!', Make::Inverted},     {U'¿', U'?', Make::Inverted},     {U'«', U'<', Make::Guillemets},
    {U'»', U'>', Make::Guillemets},   {U'°', U'o', Make::Degree},       {U'±', U'+', Make::PlusMinus},
    {U'·', U'.', Make::MiddleDot},    {U'∙', U'.', Make::MiddleDot},
};

void Transform(Strokes& strokes, float kx, float ky, float ox, float oy, float dx = 0, float dy = 0) {
  for (auto& s : strokes)
    for (auto& p : s) {
      p.x = ox + (p.x - ox) * kx + dx;
      p.y = oy + (p.y - oy) * ky + dy;
    }
}

std::optional<Glyph> MakeSpecial(const StrokeFont& font, const Special& sp, const Kit& kit) {
  const Metrics& m = kit.m;
  const float h = m.h;
  const Glyph* base = font.Find(sp.plain);
  if (!base || base->strokes.empty()) return std::nullopt;
  Glyph g;
  g.left = 0;
  g.right = base->right - base->left;
  Strokes body = FromLeftEdge(*base);
  const Box ink = InkBox(body);
  Strokes& out = g.strokes;
  out = body;
  switch (sp.make) {
    case Make::Same: break;
    case Make::Slash: {
      const auto stems = Stems(body, 0.5f * h);
      const float x = stems.empty() ? ink.CentreX() : stems.front();
      const float y = m.baseline - 0.45f * h;
      const bool small = sp.c == U'ł';
      AddLine(out, {{x - (small ? 0.17f : 0.12f) * h, y + 0.09f * h}, {x + (small ? 0.17f : 0.22f) * h, y - 0.09f * h}}, m);
      break;
    }
    case Make::SlashThrough:
      AddLine(out, {{ink.x0 - 0.04f * h, m.baseline + 0.05f * h}, {ink.x1 + 0.04f * h, ink.y0 - 0.05f * h}}, m);
      break;
    case Make::BarStem: {
      // The stem that rises highest: the ascender of d and h, the stem of D.
      float x = ink.x0, top = FLT_MAX;
      for (const auto& s : body)
        for (std::size_t i = 1; i < s.size(); ++i) {
          const float dx = std::abs(s[i].x - s[i - 1].x), dy = std::abs(s[i].y - s[i - 1].y);
          const float y0 = std::min(s[i].y, s[i - 1].y);
          if (dy >= 0.5f * h && dx <= 0.15f * dy && y0 < top - 0.5f) {
            top = y0;
            x = (s[i].x + s[i - 1].x) / 2;
          }
        }
      if (sp.c == U'Đ') {
        const auto stems = Stems(body, 0.5f * h);
        if (!stems.empty()) x = stems.front();
        AddLine(out, {{x - 0.13f * h, m.baseline - 0.5f * h}, {x + 0.2f * h, m.baseline - 0.5f * h}}, m);
      } else {
        const float y = (m.capTop + m.xTop) / 2;
        const float before = sp.c == U'đ' ? 0.16f : 0.12f, after = sp.c == U'đ' ? 0.12f : 0.16f;
        AddLine(out, {{x - before * h, y}, {x + after * h, y}}, m);
      }
      break;
    }
    case Make::BarAcross: {
      const auto stems = Stems(body, 0.5f * h);
      const float x0 = stems.empty() ? ink.x0 : stems.front(), x1 = stems.empty() ? ink.x1 : stems.back();
      const float y = m.capTop + 0.25f * h;
      AddLine(out, {{x0 - 0.1f * h, y}, {x1 + 0.1f * h, y}}, m);
      break;
    }
    case Make::Dotless: {
      Strokes plain, itsDot;
      SplitDot(body, m.xTop, plain, itsDot);
      out = std::move(plain);
      break;
    }
    case Make::Ligature: {
      const Glyph* e = font.Find(sp.second);
      if (!e) return std::nullopt;
      Strokes second = FromLeftEdge(*e);
      const Box eInk = InkBox(second);
      float join = ink.x1 - 0.1f * h;  // the e touches the o
      if (sp.c == U'Œ') {
        // The O's left part; the E's stem stands where its right part was.
        join = ink.x0 + 0.62f * (ink.x1 - ink.x0);
        out = ClipLeftOf(body, join);
        const auto stems = Stems(second, 0.5f * h);
        const float stem = stems.empty() ? eInk.x0 : stems.front();
        const float dx = join - stem;
        g.right = AppendShifted(out, std::move(second), dx, e->right - e->left);
        break;
      }
      const float dx = join - eInk.x0;
      g.right = AppendShifted(out, std::move(second), dx, e->right - e->left);
      break;
    }
    case Make::Mirrored:
      Transform(out, -1, 1, ink.CentreX(), 0);
      break;
    case Make::Upturn: {
      // Up from the right end of the top bar.
      float x = ink.x1;
      for (const auto& s : body)
        for (std::size_t i = 1; i < s.size(); ++i)
          if (std::abs(s[i].y - ink.y0) < 0.5f && std::abs(s[i - 1].y - ink.y0) < 0.5f) x = std::max(x, std::max(s[i].x, s[i - 1].x));
      x = std::min(x, ink.x1) - 0.02f * h;
      AddLine(out, {{x, ink.y0}, {x, ink.y0 - (ink.y0 < m.xTop - 0.3f * h ? 0.2f : 0.16f) * h}}, m);
      break;
    }
    case Make::Small: {
      const float ky = (m.baseline - m.xTop) / (m.baseline - ink.y0), kx = std::min(1.0f, ky * 1.2f);
      Transform(out, kx, ky, ink.x0, m.baseline);
      g.right = RightEdge(*base, ink, ink.x0 + (ink.x1 - ink.x0) * kx);
      break;
    }
    case Make::FinalSigma: {
      // Zeta without what it has above the small letters' top.
      Strokes low;
      for (const auto& s : body) {
        Stroke cur;
        for (const auto& p : s) {
          if (p.y >= m.xTop - 0.02f * h) {
            cur.push_back(p);
          } else if (cur.size() >= 2) {
            low.push_back(std::move(cur));
            cur.clear();
          } else {
            cur.clear();
          }
        }
        if (cur.size() >= 2) low.push_back(std::move(cur));
      }
      if (low.empty()) return std::nullopt;
      out = std::move(low);
      break;
    }
    case Make::Inverted: {
      // Turned about the middle of the capitals, then hung from the small letters' top.
      const float cy = (ink.y0 + ink.y1) / 2;
      Transform(out, -1, -1, ink.CentreX(), cy, 0, (m.xTop - ink.y0) - 0.02f * h);
      break;
    }
    case Make::Guillemets: {
      const float k = 0.55f;
      Transform(out, k, k, ink.CentreX(), (ink.y0 + ink.y1) / 2, 0, (m.xTop + m.baseline) / 2 - (ink.y0 + ink.y1) / 2);
      Strokes second = out;
      const float apart = 0.24f * h;
      Transform(second, 1, 1, 0, 0, apart, 0);
      Append(out, second);
      const Box now = InkBox(out);
      Transform(out, 1, 1, 0, 0, ink.x0 - now.x0, 0);
      g.right = RightEdge(*base, ink, ink.x0 + (now.x1 - now.x0));
      break;
    }
    case Make::Degree: {
      out.clear();
      Stroke ring;
      const float r = 0.12f * h, cx = ink.x0 + r, cy = m.capTop + r;
      for (int i = 0; i <= 12; ++i) {
        const double a = 2 * std::numbers::pi * i / 12;
        ring.push_back({cx + r * static_cast<float>(std::cos(a)), cy + r * static_cast<float>(std::sin(a))});
      }
      AddLine(out, ring, m);
      g.right = RightEdge(*base, ink, ink.x0 + 2 * r);
      break;
    }
    case Make::PlusMinus:
      Transform(out, 1, 1, 0, 0, 0, -0.12f * h);
      AddLine(out, {{ink.x0, ink.y1 + 0.08f * h}, {ink.x1, ink.y1 + 0.08f * h}}, m);
      break;
    case Make::MiddleDot: {
      const Box b = InkBox(body);
      Transform(out, 1, 1, 0, 0, 0, (m.xTop + m.baseline) / 2 - (b.y0 + b.y1) / 2);
      break;
    }
  }
  return g;
}

Mark MarkOf(char32_t c) {
  switch (c) {
    case 0x0300: return Mark::Grave;
    case 0x0301: return Mark::Acute;
    case 0x0302: return Mark::Circumflex;
    case 0x0303: return Mark::Tilde;
    case 0x0304: return Mark::Macron;
    case 0x0306: return Mark::Breve;
    case 0x0307: return Mark::DotAbove;
    case 0x0308: return Mark::Diaeresis;
    case 0x0309: return Mark::HookAbove;
    case 0x030A: return Mark::Ring;
    case 0x030B: return Mark::DoubleAcute;
    case 0x030C: return Mark::Caron;
    case 0x031B: return Mark::Horn;
    case 0x0323: return Mark::DotBelow;
    case 0x0326: return Mark::CommaBelow;
    case 0x0327: return Mark::Cedilla;
    case 0x0328: return Mark::Ogonek;
    default: return Mark::None;
  }
}

bool IsBelow(Mark k) { return k == Mark::Cedilla || k == Mark::Ogonek || k == Mark::CommaBelow || k == Mark::DotBelow; }

// A plain letter with its marks, in the order given (canonical order puts the ones below
// first, then the horn, then those above, the nearest first).
std::optional<Glyph> WithMarks(const StrokeFont& font, char32_t plain, std::u32string_view marks, const Kit& kit) {
  const Metrics& m = kit.m;
  const float h = m.h;
  const Glyph* base = font.Find(plain);
  if (!base || base->strokes.empty()) return std::nullopt;
  std::vector<Mark> kinds;
  for (char32_t c : marks) {
    const Mark k = MarkOf(c);
    if (k == Mark::None) return std::nullopt;
    kinds.push_back(k);
  }
  Glyph g;
  g.left = 0;
  g.right = base->right - base->left;
  Strokes body = FromLeftEdge(*base);
  const bool anyAbove = std::any_of(kinds.begin(), kinds.end(), [](Mark k) { return !IsBelow(k) && k != Mark::Horn; });
  if (anyAbove && (plain == U'i' || plain == U'j' || plain == U'і' || plain == U'ј')) {
    Strokes noDot, itsDot;  // the marks take the place of the dot
    SplitDot(body, m.xTop, noDot, itsDot);
    body = std::move(noDot);
  }
  const Box ink = InkBox(body);
  g.strokes = body;
  Box above = ink;  // the top marks above stand over
  float below = std::max(m.baseline, ink.y1);
  const bool tallStem = plain == U'd' || plain == U'l' || plain == U't' || plain == U'L';
  for (const Mark k : kinds) {
    Strokes mark;
    if (k == Mark::Caron && tallStem) {
      // Beside the stem's top, as Czech and Slovak write ď ľ ť Ľ.
      const float x = plain == U'L' ? ink.x0 + 0.45f * (ink.x1 - ink.x0) : ink.x1 + 0.06f * h;
      AddLine(mark, Shape({{0.02f, 0}, {0.02f, 0.08f}, {-0.03f, 0.2f}}, x, ink.y0, h), m);
      if (plain != U'L') g.right = RightEdge(*base, ink, InkBox(mark).x1);
    } else if (k == Mark::Cedilla || k == Mark::Ogonek) {
      AddMark(mark, k, ink, kit.dot, m.baseline, m);
    } else if (IsBelow(k)) {
      AddMark(mark, k, ink, kit.dot, below, m, kit.comma);
      below = InkBox(mark).y1;
    } else if (k == Mark::Horn) {
      AddMark(mark, k, ink, kit.dot, m.baseline, m);
    } else {
      AddMark(mark, k, above, kit.dot, m.baseline, m);
      // The next one above this one, closer than this one is to the letter.
      above.y0 = InkBox(mark).y0 + 0.05f * h;
    }
    Append(g.strokes, mark);
  }
  return g;
}

}  // namespace

char GreekPlace(char32_t c) {
  if (c == 0x00B5) return 'l';  // the micro sign is mu
  if (c >= 0x0391 && c <= 0x03A1) return static_cast<char>('A' + (c - 0x0391));
  if (c >= 0x03A3 && c <= 0x03A9) return static_cast<char>('R' + (c - 0x03A3));
  if (c >= 0x03B1 && c <= 0x03C1) return static_cast<char>('a' + (c - 0x03B1));
  if (c >= 0x03C3 && c <= 0x03C9) return static_cast<char>('r' + (c - 0x03C3));
  return 0;
}

std::optional<CyrillicPlace> CyrillicPlaceOf(char32_t c) {
  using Script = StrokeFont::Script;
  // A (U+0410) to Shcha (U+0429): the alphabet's first 26 letters, in order.
  if (c >= 0x0410 && c <= 0x0429) return CyrillicPlace{Script::Cyrillic, static_cast<char>('A' + (c - 0x0410))};
  if (c >= 0x0430 && c <= 0x0449) return CyrillicPlace{Script::Cyrillic, static_cast<char>('a' + (c - 0x0430))};
  // The rest of the alphabet, where the other face has them (its small э is a copy of the
  // capital: the small one is built).
  static constexpr std::pair<char32_t, char> kRest[] = {
      {U'Ъ', ']'}, {U'Ы', '$'}, {U'Ь', '_'}, {U'Э', 'C'}, {U'Ю', 'U'}, {U'Я', '^'},
      {U'ъ', '|'}, {U'ы', '&'}, {U'ь', '~'}, {U'ю', 'u'}, {U'я', '}'},
  };
  for (const auto& [letter, at] : kRest)
    if (letter == c) return CyrillicPlace{Script::CyrillicRest, at};
  return std::nullopt;
}

char PlainTwin(char32_t c) {
  const Recipe* r = FindRecipe(c);
  return r ? r->base : 0;
}

namespace {

// A letter or sign of code page 437, as it has always been drawn.
std::optional<Glyph> FromRecipe(const StrokeFont& font, const Recipe* r, const Kit& kit) {
  const Metrics& m = kit.m;
  const float h = m.h;
  const Glyph* base = font.Find(static_cast<char32_t>(r->base));
  if (!base || base->strokes.empty()) return std::nullopt;
  const Strokes& dot = kit.dot;
  Glyph g;
  g.left = 0;
  g.right = base->right - base->left;
  Strokes body = FromLeftEdge(*base);
  if (r->base == 'i') {  // the marks take the place of the dot
    Strokes plain, itsDot;
    SplitDot(body, m.xTop, plain, itsDot);
    body = std::move(plain);
  }
  const Box ink = InkBox(body);
  Strokes& out = g.strokes;
  switch (r->build) {
    case Build::Accent:
      out = body;
      AddMark(out, r->mark, ink, dot, m.baseline, m);
      break;
    case Build::LigatureAe:
    case Build::LigatureAE: {
      const Glyph* e = font.Find(r->build == Build::LigatureAe ? U'e' : U'E');
      if (!e) return std::nullopt;
      Strokes second = FromLeftEdge(*e);
      const Box eInk = InkBox(second);
      float join = ink.x1;  // where the e begins: the a's stem
      if (r->build == Build::LigatureAE) {
        // The A's left leg and half its bar; the E's stem rises from the apex.
        float sum = 0;
        int n = 0;
        for (const auto& s : body)
          for (const auto& p : s)
            if (p.y <= ink.y0 + 0.02f * h) {
              sum += p.x;
              ++n;
            }
        join = n ? sum / static_cast<float>(n) : ink.CentreX();
        out = ClipLeftOf(body, join);
      } else {
        out = body;
      }
      const float dx = join - eInk.x0;
      g.right = AppendShifted(out, std::move(second), dx, e->right - e->left);
      break;
    }
    case Build::SharpS: {
      // A long s that closes into a round one, from the baseline to the capitals' top.
      const float x0 = ink.x0;
      out.clear();
      AddLine(out,
              Shape({{0, 0}, {0, -0.72f}, {0.04f, -0.88f}, {0.13f, -0.97f}, {0.25f, -1.0f}, {0.36f, -0.96f}, {0.43f, -0.86f},
                     {0.43f, -0.74f}, {0.36f, -0.64f}, {0.22f, -0.58f}, {0.36f, -0.54f}, {0.46f, -0.45f}, {0.5f, -0.32f},
                     {0.47f, -0.16f}, {0.39f, -0.05f}, {0.27f, 0}, {0.14f, -0.02f}},
                    x0, m.baseline, h),
              m);
      g.right = static_cast<int>(std::lround(x0 * 2 + 0.5f * h));
      break;
    }
    case Build::Cent:
      out = body;
      AddLine(out, {{ink.CentreX(), m.xTop - 0.16f * h}, {ink.CentreX(), m.baseline + 0.16f * h}}, m);
      break;
    case Build::Pound:
      out = body;
      AddLine(out, Shape({{-0.12f, 0}, {0.28f, 0}}, ink.x0, m.baseline - 0.45f * h, h), m);
      AddLine(out, Shape({{0, 0}, {0.08f, -0.06f}, {0.2f, -0.06f}, {0.28f, 0.02f}}, ink.x0, m.capTop, h), m);
      break;
    case Build::Yen:
      out = body;
      AddLine(out, Shape({{-0.24f, 0}, {0.24f, 0}}, ink.CentreX(), m.baseline - 0.38f * h, h), m);
      AddLine(out, Shape({{-0.24f, 0}, {0.24f, 0}}, ink.CentreX(), m.baseline - 0.22f * h, h), m);
      break;
    case Build::Peseta: {
      const Glyph* t = font.Find(U't');
      if (!t) return std::nullopt;
      out = body;
      Strokes tail = FromLeftEdge(*t);
      const float dx = ink.x1 - InkBox(tail).x0 + 0.08f * h;
      g.right = AppendShifted(out, std::move(tail), dx, t->right - t->left);
      break;
    }
    case Build::Florin:
      // The f drops below the line, as the sign's hook does.
      out = FromLeftEdge(*base, 0, 0.3f * h);
      break;
    case Build::OrdinalA:
    case Build::OrdinalO: {
      // A small raised letter over a bar.
      out = Scaled(body, 0.6f, ink.CentreX(), m.capTop);
      const float bar = m.capTop + 0.6f * (m.baseline - m.capTop) + 0.12f * h;
      AddLine(out, {{ink.CentreX() - 0.2f * h, bar}, {ink.CentreX() + 0.2f * h, bar}}, m);
      break;
    }
    case Build::Micro:
      out = body;
      AddLine(out, {{ink.x0, m.xTop}, {ink.x0, m.baseline + 0.3f * h}}, m);
      break;
  }
  return g;
}


}  // namespace

std::optional<Glyph> BuildLetter(const StrokeFont& font, std::u32string_view character) {
  if (character.empty()) return std::nullopt;
  const auto kit = KitOf(font);
  if (!kit) return std::nullopt;
  if (character.size() == 1) {
    const char32_t c = character[0];
    if (c == 0x00A0) {  // the no-break space is a blank
      if (const Glyph* blank = font.Find(U' ')) return *blank;
    }
    if (auto g = GreekLetter(font, c)) return g;
    if (const Recipe* r = FindRecipe(c)) return FromRecipe(font, r, *kit);
    if (auto g = CyrillicLetter(font, c)) return g;
    for (const Special& sp : kSpecials)
      if (sp.c == c) return MakeSpecial(font, sp, *kit);
  }
  // A letter and its marks: what the character decomposes to.
  std::u32string parts;
  for (char32_t c : character) {
    if (c < 0x80) {
      parts += c;
    } else {
      parts += text::Decomposed(c);
    }
  }
  if (parts.size() < 2 || MarkOf(parts[0]) != Mark::None) return std::nullopt;
  return WithMarks(font, parts[0], std::u32string_view(parts).substr(1), *kit);
}

}  // namespace graphics
