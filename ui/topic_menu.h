// The menu of the study program: a bar of the six topics, the edit entry with a
// pull-down of the same six, and the quit entry. Its shape, look and item numbers are
// here, so the program, the demo and the tests build the one menu.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

class BarMenu;

inline constexpr int kMenuTopics = 6;

// What the items show: the topic names, the edit word, the quit word.
struct TopicMenuTexts {
  std::array<std::string_view, kMenuTopics> topics;
  std::string_view edit;
  std::string_view quit;
};

// The number BarMenu::SelectedKey gives for each item.
inline constexpr std::int32_t kQuizItems = 0;       // the topics on the bar: 0 to 5
inline constexpr std::int32_t kEditItem = 6;        // opens the pull-down, never chosen
inline constexpr std::int32_t kQuitItem = 7;
inline constexpr std::int32_t kEditTopicItems = 8;  // the topics in the pull-down: 8 to 13

// The topic of an item of the bar (to quiz) or of the pull-down (to edit), if it is one.
std::optional<int> QuizTopic(std::int32_t item);
std::optional<int> EditTopic(std::int32_t item);

// Builds the menu on MenuKeyMap; 0 when it is complete, else the failure's status
// (InitStatus when the bar itself could not be made, else the menu's last error).
std::uint16_t BuildTopicMenu(BarMenu& menu, const TopicMenuTexts& texts);

}  // namespace ui
