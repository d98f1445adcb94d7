#include "ui/topic_menu.h"

#include "ui/bar_menu.h"
#include "ui/colors.h"
#include "ui/framed_window.h"

namespace ui {
namespace {

// The bar: row 3 from column 4 to 76, its frame around it; an item every ten columns,
// the edit and quit words at the end.
constexpr console::Rect kBar{4, 3, 76, 3};
constexpr std::uint8_t kTopicColumn = 2, kTopicSpacing = 10, kEditColumn = 60, kQuitColumn = 68;
// The pull-down hangs under the edit word, its corners on the bar's lower frame line.
constexpr console::Rect kPullDown{62, 5, 69, 10};
// Every item is chosen by its first letter.
constexpr std::uint8_t kFirstLetter = 1;
// Framed and cleared, the tone sweep with their animation, the screen under them kept
// only while they are shown (the menu adds what a bar and its pull-down always have).
// Both explode and implode, and cast a shadow.
constexpr WindowOptions kBarOptions = woFramed | woClear | woSound | woBufferOnDraw;
constexpr int kExplodeDelayMs = 15;
constexpr std::uint8_t kShadowPosition = 0, kShadowType = 0;
// The title on the bar's top frame line, in its middle: yellow on red, or grey on black.
constexpr std::string_view kTitle = " TORVA 2.2 ";
constexpr std::uint8_t kHeaderTopCentre = 3, kTitleColour = 0x4E, kTitleMono = 0x07;
// A letter picks its item and acts as Enter at once; the arrows across a list open and
// close the pull-down.
constexpr std::uint16_t kMenuOptions = mnHotLetter | mnLetterChooses | mnCrossArrows;

std::optional<int> TopicOf(std::int32_t item, std::int32_t first) {
  if (item < first || item >= first + kMenuTopics) return std::nullopt;
  return item - first;
}

}  // namespace

std::optional<int> QuizTopic(std::int32_t item) { return TopicOf(item, kQuizItems); }
std::optional<int> EditTopic(std::int32_t item) { return TopicOf(item, kEditTopicItems); }

std::uint16_t BuildTopicMenu(BarMenu& menu, const TopicMenuTexts& texts) {
  if (!menu.Init(kBar.x1, kBar.y1, kBar.x2, kBar.y2, SharedColors, kBarOptions, true)) return InitStatus;
  menu.SetMenuOptions(kMenuOptions);
  menu.SetFrameChars(FramedWindowChars);
  menu.SetExplodeDelay(kExplodeDelayMs);
  menu.AddShadow(kShadowPosition, kShadowType);
  menu.AddHeader(kTitle, kHeaderTopCentre, kTitleColour, kTitleMono);
  for (int slot = 0; slot < kMenuTopics; ++slot)
    menu.AddItem(texts.topics[static_cast<std::size_t>(slot)],
                 static_cast<std::uint8_t>(kTopicColumn + kTopicSpacing * slot), kFirstLetter, kQuizItems + slot);
  menu.AddItem(texts.edit, kEditColumn, kFirstLetter, kEditItem);
  menu.AddSubMenu(kPullDown.x1, kPullDown.y1, kPullDown.x2, kPullDown.y2, false, PullDownFrameChars);
  menu.SetExplodeDelay(kExplodeDelayMs);
  menu.AddShadow(kShadowPosition, kShadowType);
  for (int slot = 0; slot < kMenuTopics; ++slot)
    menu.AddItem(texts.topics[static_cast<std::size_t>(slot)], static_cast<std::uint8_t>(1 + slot), kFirstLetter,
                 kEditTopicItems + slot);
  menu.EndSubMenu();
  menu.AddItem(texts.quit, kQuitColumn, kFirstLetter, kQuitItem);
  menu.EndSubMenu();
  return menu.GetLastError();
}

}  // namespace ui
