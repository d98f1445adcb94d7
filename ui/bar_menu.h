// The bar menu: a one-row framed bar of items across the screen, where an item may
// own a pull-down (a framed vertical list hanging under it). A run (Process) ends
// when an item without a pull-down is chosen (cmdSelect), on Esc with no pull-down
// open (cmdQuit), or on a user command; SelectedKey then gives the chosen item's
// number. The menu keeps its highlight and open pull-downs between runs: erasing it
// remembers them and the next run shows them again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/glyph.h"
#include "ui/command_window.h"

namespace ui {

class PullDown;

// Menu option bits.
inline constexpr std::uint16_t mnHotLetter = 0x0001;     // a typed character selects the item with that hot key
inline constexpr std::uint16_t mnLetterChooses = 0x0002; // ... and then acts as Enter
inline constexpr std::uint16_t mnCrossArrows = 0x0008;   // arrows across a list open and close pull-downs
inline constexpr std::uint16_t mnFrameHotSpots = 0x0020; // clicks on frame hot spots (none here)
inline constexpr std::uint16_t mnShowCurrent = 0x0200;   // the bar's current item drawn highlighted
inline constexpr std::uint16_t mnShowHotKeys = 0x0400;   // the bar's hot keys drawn in their colour
inline constexpr std::uint16_t mnReserved = 0xE000;      // kept for the menu itself
inline constexpr std::uint16_t mnQuitting = 0x8000;      // cleared whenever cmdQuit is handled

struct MenuItem {
  std::string name;
  std::uint8_t displayPos = 0;  // column in a horizontal list, row in a vertical one
  std::uint8_t selectPos = 0;   // 1-based position of the hot-key character; 0 none
  std::uint8_t flags = 0;
  std::int32_t key = -1;
  std::unique_ptr<PullDown> pullDown;
  std::string helpText;

  MenuItem();
  ~MenuItem();
  // The hot-key character of the name (empty when the item has none), and the glyph a
  // typed key is matched with in any case (0 when none).
  std::string_view HotKeyText() const;
  text::Glyph HotKey() const;
  bool Enabled() const { return (flags & kDisabled) == 0; }
  static constexpr std::uint8_t kDisabled = 0x01;
};

struct MenuItemList {
  std::vector<std::unique_ptr<MenuItem>> items;  // in the order they were added
  MenuItem* current = nullptr;
  bool horizontal = true;
  std::uint8_t leadSpaces = 0;
  std::string leftMarker, rightMarker;
  AttrPair normal, selected, disabled, hotKey;

  int IndexOf(const MenuItem* item) const;
  // The next / previous enabled item from item, wrapping; item itself if no other.
  MenuItem* Next(MenuItem* item) const;
  MenuItem* Previous(MenuItem* item) const;
  MenuItem* FirstEnabled() const;
  MenuItem* LastEnabled() const;
};

class BarMenu;

// A pull-down: a framed window with its own vertical list, looking like its bar.
class PullDown : public FramedWindow {
 public:
  PullDown(BarMenu& owner, MenuItemList* enclosing);
  bool Init(int x1, int y1, int x2, int y2, bool horizontal);

  MenuItemList list;
  MenuItemList* enclosing;  // the list of the item that owns this pull-down

 protected:
  void UpdateContents() override;

 private:
  BarMenu& owner_;
  ColorSet colors_;
};

class BarMenu : public CommandWindow {
 public:
  BarMenu();
  ~BarMenu() override;

  bool Init(int x1, int y1, int x2, int y2, const ColorSet& colors, WindowOptions windowOptions,
            bool horizontal);
  void Done() override;

  void SetMenuOptions(std::uint16_t bits);
  std::uint16_t MenuOptions() const { return menuOptions_; }

  // These act on the window being built: the pull-down on top of the build stack,
  // else the bar itself.
  void SetExplodeDelay(int ms);
  void AddShadow(std::uint8_t position, std::uint8_t type);
  void AddHeader(std::string_view text, std::uint8_t kind, std::uint8_t colour, std::uint8_t mono);

  void AddItem(std::string_view name, std::uint8_t displayPos, std::uint8_t selectPos, std::int32_t key);
  void AddSubMenu(int x1, int y1, int x2, int y2, bool horizontal, const FrameChars& frameChars);
  void EndSubMenu();

  std::int32_t SelectedKey() const { return selectedKey_; }

  void Draw() override;
  void Erase() override;

  // Inspection.
  MenuItemList& RootList() { return rootList_; }
  MenuItemList& CurrentList();
  MenuItem* CurrentItem();
  int OpenCount() const { return static_cast<int>(openStack_.size()); }
  PullDown* InnermostPullDown() const { return openStack_.empty() ? nullptr : openStack_.back(); }
  int ReopenCount() const { return reopenCount_; }

  // Draws one item of list in the window that holds it.
  void DrawItem(MenuItem& item, MenuItemList& list, FramedWindow& window, bool isCurrent, bool showHotKey);

 protected:
  void UpdateContents() override;
  void RunCommandLoop() override;

 private:
  FramedWindow& WindowOf(MenuItemList& list);
  FramedWindow& WindowBeingBuilt();
  MenuItemList& ListBeingBuilt();
  bool Building() const { return GetLastError() == 0; }
  void DrawList(MenuItemList& list, bool highlight, bool hotKeys);
  void MoveTo(MenuItemList& list, MenuItem* item);
  bool OpenPullDown();
  void ClosePullDown(bool keepReopenCount);
  bool Select();  // Enter on the current item; true when the run is done
  bool HandleCommand();
  bool HandleChar();
  bool HandleMouse();

  MenuItemList rootList_;
  std::vector<PullDown*> buildStack_;
  std::vector<PullDown*> openStack_;
  int reopenCount_ = 0;
  std::uint16_t menuOptions_ = 0;
  std::int32_t selectedKey_ = -1;
  MenuItem* lastReportedItem_ = nullptr;
};

}  // namespace ui
