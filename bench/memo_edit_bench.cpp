// The memo editor's hot paths at the size limit: a keystroke at the end of a full
// buffer (the model alone, and the whole loop with its screen update on the headless
// console), ReformatAll over a full buffer, and loading and saving a full file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "memo/memo_file.h"
#include "memo/memo_status.h"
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


std::string g_lastError;
void KeepError(std::uint8_t, std::uint16_t& code, std::string_view message) {
  g_lastError = std::to_string(code) + " " + std::string(message);
}

void Load(memo::MemoText& m, const std::string& text) {
  m.Attach(kBufferSize, 78, 6);
  m.SetText(text);
}

// One character typed and rubbed out on the last line of a buffer two bytes short
// of full; every step as the loop makes it.
void BM_KeystrokeAtEndOfFullBuffer(benchmark::State& state) {
  memo::MemoText m;
  Load(m, FullText(40).substr(0, kFullText - 2));
  m.DoEditCommand(memo::cmdTextEnd, 0);
  for (auto _ : state) {
    m.PrepareStep();
    m.DoEditCommand(memo::cmdChar, 'q');
    m.PrepareStep();
    m.DoEditCommand(memo::cmdBackspace, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeAtEndOfFullBuffer);

// Up and down at the end of the text: each move stores the line and finds the next.
void BM_LineMoveAtEndOfFullBuffer(benchmark::State& state) {
  memo::MemoText m;
  Load(m, FullText(40));
  m.DoEditCommand(memo::cmdTextEnd, 0);
  for (auto _ : state) {
    m.PrepareStep();
    m.DoEditCommand(memo::cmdUp, 0);
    m.PrepareStep();
    m.DoEditCommand(memo::cmdDown, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_LineMoveAtEndOfFullBuffer);

// The whole editor loop on the headless console: key map, command, screen update,
// status line, for keys typed at the end of a nearly full buffer.
void BM_EditorLoopKeystroke(benchmark::State& state) {
  console::Init(std::make_unique<console::HeadlessBackend>());
  ui::InitMemoKeyMap();
  memo::MemoFile ed;
  ed.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, kBufferSize);
  ed.SetStatusHook(memo::DrawMemoStatusLine);
  ed.Text().SetText(FullText(40).substr(0, kFullText - 200));
  auto* hb = static_cast<console::HeadlessBackend*>(&console::GetBackend());
  hb->AddKey(console::key::kCtrlPgDn);
  hb->AddKey(console::key::kF2);
  ui::MemoKeyMap.AddCommand(memo::cmdSaveFile, 1, console::key::kF2, 0);
  ed.Process();
  constexpr int kKeys = 100;
  for (auto _ : state) {
    for (int i = 0; i < kKeys / 2; ++i) {
      hb->AddKey('q');
      hb->AddKey(console::key::kBackspace);
    }
    hb->AddKey(console::key::kF2);
    ed.Process();
  }
  state.SetItemsProcessed(state.iterations() * (kKeys + 1));
  ed.Done();
  console::Init(nullptr);
}
BENCHMARK(BM_EditorLoopKeystroke);

void BM_ReformatAllFullBuffer(benchmark::State& state) {
  const std::string text = FullText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    memo::MemoText m;
    Load(m, text);
    m.DoEditCommand(memo::cmdReformatAll, 0);
    benchmark::DoNotOptimize(m.LineCount());
  }
}
BENCHMARK(BM_ReformatAllFullBuffer)->Arg(5)->Arg(20)->Arg(70)->Unit(benchmark::kMillisecond);

// Load and save of a 14997-byte topic file (the save flushes it to the disk).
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
    const std::string text = FullText(40);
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
BENCHMARK(BM_LoadAndSaveFullFile)->ArgName("save")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
