// The memo editor's hot paths at the size limit: a keystroke at the end of a full
// buffer (the model alone, and the whole loop with its screen update on the headless
// console), ReformatAll over a full buffer, and loading and saving a full file; each in
// code page 437 text and again in a full buffer of other scripts (Russian words and
// Japanese lines: wide characters, a letter with a combining mark, a byte that is no UTF-8).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "console/console.h"
#include "console/headless.h"
#include "memo/memo_file.h"
#include "memo/memo_status.h"
#include "text/codec.h"
#include "text/glyph.h"
#include "ui/colors.h"
#include "ui/framed_window.h"
#include "ui/key_map.h"

namespace {

constexpr int kBufferSize = 15000;
constexpr int kFullText = kBufferSize - 3;  // 14997 bytes

// A question file of the largest size: six-line records of short lines.
std::string FullText(int lineLength) {
  std::string t;
  int col = 0;
  while (static_cast<int>(t.size()) < kFullText) {
    if (col == lineLength) {
      t += "\r\n";
      col = 0;
    } else {
      t += (col % 6 == 5) ? ' ' : static_cast<char>('a' + col % 26);
      ++col;
    }
  }
  t.resize(kFullText);
  if (t.back() == '\r') t.back() = 'x';
  return t;
}

// The same in UTF-8: lines of about lineLength cells of Russian words and Japanese, with
// a decomposed letter and a raw byte now and then; 14,997 units in all.
std::string FullWideText(int lineLength) {
  static const char* const kWords[] = {"\u0441\u043B\u043E\u0432\u043E", "\u65E5\u672C\u8A9E", "e\u0301t\u00E9",
                                       "\u043C\u0438\u0440", "\xFF", "\u3042\u3044\u3046"};
  static const int kCells[] = {5, 6, 3, 3, 1, 6};
  std::string t;
  int units = 0, col = 0;
  for (int i = 0;; ++i) {
    const int w = i % 6;
    if (col + kCells[w] + 1 > lineLength) {
      if (units + 2 > kFullText) break;
      t += "\r\n";
      units += 2;
      col = 0;
      continue;
    }
    if (units + kCells[w] + 1 > kFullText) break;
    t += kWords[w];
    t += ' ';
    units += kCells[w] + 1;
    col += kCells[w] + 1;
  }
  while (units < kFullText) {
    t += 'x';
    ++units;
  }
  return t;
}

memo::Units UnitsOf(const std::string& file, text::Encoding e) {
  memo::Units u;
  text::DecodeGlyphs(file, e, u);
  return u;
}

std::string g_lastError;
void KeepError(std::uint8_t, std::uint16_t& code, std::string_view message) {
  g_lastError = std::to_string(code) + " " + std::string(message);
}

void Load(memo::MemoText& m, const memo::Units& text) {
  m.Attach(kBufferSize, 78, 6);
  m.SetText(text);
}

const memo::Units& Full(bool wide, int lineLength, int less = 0) {
  static std::map<std::tuple<bool, int, int>, memo::Units> made;
  memo::Units& u = made[{wide, lineLength, less}];
  if (u.empty()) {
    u = wide ? UnitsOf(FullWideText(lineLength), text::Encoding::Utf8)
             : UnitsOf(FullText(lineLength), text::Encoding::Cp437);
    u.resize(u.size() - static_cast<std::size_t>(less));
    if (text::IsRightHalf(u.back()) || u.back() == memo::kCR) u.back() = U'x';
  }
  return u;
}

// One character typed and rubbed out on the last line of a buffer two units short
// of full; every step as the loop makes it. wide: a Japanese character in a text of
// other scripts.
void BM_KeystrokeAtEndOfFullBuffer(benchmark::State& state) {
  const bool wide = state.range(0) != 0;
  memo::MemoText m;
  Load(m, Full(wide, 40, 2));
  m.DoEditCommand(memo::cmdTextEnd, 0);
  const console::KeyWord key = wide ? console::GlyphKey(text::GlyphOf(U'\u65E5')) : 'q';
  for (auto _ : state) {
    m.PrepareStep();
    m.DoEditCommand(memo::cmdChar, key);
    m.PrepareStep();
    m.DoEditCommand(memo::cmdBackspace, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeAtEndOfFullBuffer)->ArgName("wide")->Arg(0)->Arg(1);

// Up and down at the end of the text: each move stores the line and finds the next.
void BM_LineMoveAtEndOfFullBuffer(benchmark::State& state) {
  memo::MemoText m;
  Load(m, Full(state.range(0) != 0, 40));
  m.DoEditCommand(memo::cmdTextEnd, 0);
  for (auto _ : state) {
    m.PrepareStep();
    m.DoEditCommand(memo::cmdUp, 0);
    m.PrepareStep();
    m.DoEditCommand(memo::cmdDown, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_LineMoveAtEndOfFullBuffer)->ArgName("wide")->Arg(0)->Arg(1);

// The whole editor loop on the headless console: key map, command, screen update,
// status line, for keys typed at the end of a nearly full buffer.
void BM_EditorLoopKeystroke(benchmark::State& state) {
  console::Init(std::make_unique<console::HeadlessBackend>());
  ui::InitMemoKeyMap();
  memo::MemoFile ed;
  ed.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, kBufferSize);
  ed.SetStatusHook(memo::DrawMemoStatusLine);
  const bool wide = state.range(0) != 0;
  ed.Text().SetText(Full(wide, 40, 200));
  auto* hb = static_cast<console::HeadlessBackend*>(&console::GetBackend());
  hb->AddKey(console::key::kCtrlPgDn);
  hb->AddKey(console::key::kF2);
  ui::MemoKeyMap.AddCommand(memo::cmdSaveFile, 1, console::key::kF2, 0);
  ed.Process();
  constexpr int kKeys = 100;
  for (auto _ : state) {
    for (int i = 0; i < kKeys / 2; ++i) {
      hb->AddKey(wide ? console::GlyphKey(text::GlyphOf(U'\u65E5')) : 'q');
      hb->AddKey(console::key::kBackspace);
    }
    hb->AddKey(console::key::kF2);
    ed.Process();
  }
  state.SetItemsProcessed(state.iterations() * (kKeys + 1));
  ed.Done();
  console::Init(nullptr);
}
BENCHMARK(BM_EditorLoopKeystroke)->ArgName("wide")->Arg(0)->Arg(1);

void BM_ReformatAllFullBuffer(benchmark::State& state) {
  const memo::Units& text = Full(state.range(1) != 0, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    memo::MemoText m;
    Load(m, text);
    m.DoEditCommand(memo::cmdReformatAll, 0);
    benchmark::DoNotOptimize(m.LineCount());
  }
}
BENCHMARK(BM_ReformatAllFullBuffer)
    ->ArgNames({"line", "wide"})
    ->ArgsProduct({{5, 20, 70}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Load and save of a full topic file (the save flushes it to the disk): 14,997 bytes of
// code page 437, or 14,997 units of UTF-8 with a byte-order mark.
void BM_LoadAndSaveFullFile(benchmark::State& state) {
  char dir[] = "/tmp/torva-bench-XXXXXX";
  if (!::mkdtemp(dir)) {
    state.SkipWithError("no scratch directory");
    return;
  }
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  console::Init(std::make_unique<console::HeadlessBackend>());
  ui::InitMemoKeyMap();
  {
    std::FILE* f = std::fopen("FULL.DAT", "wb");
    // A byte that is no UTF-8 keeps a file UTF-8 only behind a byte-order mark.
    const std::string text = state.range(1) != 0 ? "\xEF\xBB\xBF" + FullWideText(40) : FullText(40);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  const bool save = state.range(0) != 0;
  for (auto _ : state) {
    memo::MemoFile ed;
    ed.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, kBufferSize);
    ed.SetErrorHook(KeepError);
    std::int32_t size = 0;
    ed.Load("FULL.DAT", size);
    if (save) ed.Save();
    ed.Done();
    if (!g_lastError.empty()) {
      state.SkipWithError(g_lastError.c_str());
      break;
    }
  }
  console::Init(nullptr);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadAndSaveFullFile)
    ->ArgNames({"save", "wide"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
