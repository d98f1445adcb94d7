// The quiz on one topic file, as a whole process to time and to measure the memory
// of (run it under /usr/bin/time -v): the has-questions test, opening the file and
// reading the first question, shown on the headless console; then Esc leaves.
//
//   bench_quiz_topic_file PATH/NAME.DAT
//
// Prints how long the quiz took to show its first question (or to stop with its
// run-time error report, printed as the program would) and the question's first bytes.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "shell/quiz.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH/NAME.DAT\n", argv[0]);
    return 2;
  }
  std::string path = argv[1];
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    if (::chdir(path.substr(0, slash).c_str()) != 0) return 2;
    path = path.substr(slash + 1);
  }
  const std::size_t dot = path.rfind('.');
  shell::studySettings.topicNames[0] = path.substr(0, dot);

  auto backend = std::make_unique<console::HeadlessBackend>();
  console::HeadlessBackend* hb = backend.get();
  console::Init(std::move(backend));
  hb->AddKey(console::key::kEsc);  // on the answer line: back to the menu
  const auto start = std::chrono::steady_clock::now();
  int code = 0;
  try {
    shell::topicFlags[0] = true;
    shell::RunQuiz();
  } catch (const console::ProgramExit& e) {
    std::fputs(e.message.c_str(), stderr);
    code = e.code;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("quiz on %s: %.1f ms, exit %d, question row starts \"%s\"\n", argv[1], ms, code,
              hb->Shown().RowText(5).substr(0, 20).c_str());
  console::Init(nullptr);
  return code;
}
