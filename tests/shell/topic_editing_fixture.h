// The question editor on the headless console in a scratch directory: six topics with
// the names a test gives, the key maps in place, no topic flag set.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "shell/editing.h"
#include "shell/startup.h"
#include "tests/support/headless_fixture.h"
#include "ui/key_map.h"

namespace shell_testing {

class TopicEditingTest : public testing_support::HeadlessTest {
 protected:
  explicit TopicEditingTest(std::array<std::string, 6> topicNames) : topicNames_(std::move(topicNames)) {}
  void SetUp() override {
    HeadlessTest::SetUp();
    ui::InitKeyMaps();
    shell::studySettings = {};
    shell::studySettings.topicNames = topicNames_;
    shell::ClearTopicFlags();
  }
  // Runs the editing of topic slot until it returns; false when the script ran dry.
  bool EditTopic(int slot) {
    shell::topicFlags[static_cast<std::size_t>(slot)] = true;
    return RunUntilStarved([] { shell::RunEditing(); });
  }
  // Calls each check in turn at the moments the program waits for a key the script
  // does not give; each may add keys.
  void AtWaits(std::vector<std::function<void()>> checks) {
    hb->onStarved = [checks = std::move(checks), n = std::size_t{0}](console::HeadlessBackend&) mutable {
      if (n < checks.size()) checks[n++]();
    };
  }

  testing_support::ScratchDir dir;

 private:
  std::array<std::string, 6> topicNames_;
};

}  // namespace shell_testing
