#include "graphics/national_letters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace console::graphics {
namespace {

enum class Mark : std::uint8_t { None, Acute, Grave, Circumflex, Diaeresis, Ring, Tilde, Cedilla };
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

const Recipe* FindRecipe(std::uint8_t ch) {
  for (const Recipe& r : kRecipes)
    if (r.ch == ch) return &r;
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

void AddMark(Strokes& out, Mark mark, const Box& base, const Strokes& dot, float baseline, const Metrics& m) {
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

Strokes Scaled(const Strokes& strokes, float k, float ox, float oy) {
  Strokes out = strokes;
  for (auto& s : out)
    for (auto& p : s) {
      p.x = ox + (p.x - ox) * k;
      p.y = oy + (p.y - oy) * k;
    }
  return out;
}

}  // namespace

char GreekPlace(std::uint8_t ch) {
  static constexpr std::pair<std::uint8_t, char> kPlaces[] = {
      {224, 'a'}, {226, 'C'}, {227, 'p'}, {228, 'R'}, {229, 'r'}, {230, 'l'}, {231, 's'},
      {232, 'U'}, {233, 'H'}, {234, 'X'}, {235, 'd'}, {237, 'u'}, {238, 'e'},
  };
  for (const auto& [byte, place] : kPlaces)
    if (byte == ch) return place;
  return 0;
}

std::optional<Glyph> GreekLetter(const StrokeFont& font, const StrokeFont& greek, std::uint8_t ch) {
  const char place = GreekPlace(ch);
  const Glyph* g = place ? greek.Find(static_cast<std::uint8_t>(place)) : nullptr;
  if (!g) return std::nullopt;
  // The Greek face's capitals to the font's: both measured on their H (eta in Greek).
  const float k = static_cast<float>(font.Baseline() - font.CapTop()) / static_cast<float>(greek.Baseline() - greek.CapTop());
  Glyph out;
  out.left = 0;
  out.right = static_cast<int>(std::lround((g->right - g->left) * k));
  out.strokes = g->strokes;
  for (auto& s : out.strokes)
    for (auto& p : s) {
      p.x = (p.x - static_cast<float>(g->left)) * k;
      p.y = static_cast<float>(font.Baseline()) + (p.y - static_cast<float>(greek.Baseline())) * k;
    }
  return out;
}

char PlainTwin(std::uint8_t ch) {
  const Recipe* r = FindRecipe(ch);
  return r ? r->base : 0;
}

std::optional<Glyph> ComposeNationalLetter(const StrokeFont& font, std::uint8_t ch) {
  const Recipe* r = FindRecipe(ch);
  if (!r) return std::nullopt;
  const Glyph* base = font.Find(static_cast<std::uint8_t>(r->base));
  const Glyph* xg = font.Find('x');
  const Glyph* ig = font.Find('I');
  if (!base || !xg || !ig || base->strokes.empty()) return std::nullopt;

  Metrics m{};
  m.capTop = static_cast<float>(font.CapTop());
  m.baseline = static_cast<float>(font.Baseline());
  m.h = m.baseline - m.capTop;
  m.xTop = InkBox(xg->strokes).y0;
  m.copies = ig->strokes.size() >= 3 ? 3 : 1;
  const float h = m.h;

  // The font's own dot, for the diaeresis.
  Strokes dot, unused;
  if (const Glyph* i = font.Find('i')) SplitDot(i->strokes, m.xTop, unused, dot);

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
      const Glyph* e = font.Find(r->build == Build::LigatureAe ? 'e' : 'E');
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
      for (auto& s : second)
        for (auto& p : s) p.x += dx;
      Append(out, second);
      g.right = static_cast<int>(std::lround(dx)) + (e->right - e->left);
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
      const Glyph* t = font.Find('t');
      if (!t) return std::nullopt;
      out = body;
      Strokes tail = FromLeftEdge(*t);
      const float dx = ink.x1 - InkBox(tail).x0 + 0.08f * h;
      for (auto& s : tail)
        for (auto& p : s) p.x += dx;
      Append(out, tail);
      g.right = static_cast<int>(std::lround(dx)) + (t->right - t->left);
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

}  // namespace console::graphics
