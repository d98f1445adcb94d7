#include "ui/bar_menu.h"

#include <new>

#include "console/console.h"
#include "text/program_text.h"
#include "text/messages.h"

namespace ui {

using text::ProgramText;

namespace {
constexpr std::size_t kMaxName = 255;
constexpr std::uint16_t kErrNoItem = 8500;
}  // namespace

// ---- items and lists ------------------------------------------------------------------

MenuItem::MenuItem() = default;
MenuItem::~MenuItem() = default;

std::string_view MenuItem::HotKeyText() const {
  return selectPos == 0 ? std::string_view() : ProgramText::CharacterAt(name, selectPos - 1u);
}

text::Glyph MenuItem::HotKey() const { return ProgramText::FoldedGlyph(HotKeyText()); }

int MenuItemList::IndexOf(const MenuItem* item) const {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return static_cast<int>(i);
  return -1;
}

MenuItem* MenuItemList::Next(MenuItem* item) const {
  const int n = static_cast<int>(items.size());
  const int from = IndexOf(item);
  for (int j = 1; j <= n; ++j) {
    MenuItem* m = items[static_cast<std::size_t>((from + j + n) % n)].get();
    if (m->Enabled()) return m;
  }
  return item;
}

MenuItem* MenuItemList::Previous(MenuItem* item) const {
  const int n = static_cast<int>(items.size());
  int from = IndexOf(item);
  if (from < 0) from = 0;
  for (int j = 1; j <= n; ++j) {
    MenuItem* m = items[static_cast<std::size_t>((from - j + 2 * n) % n)].get();
    if (m->Enabled()) return m;
  }
  return item;
}

MenuItem* MenuItemList::FirstEnabled() const {
  for (const auto& m : items)
    if (m->Enabled()) return m.get();
  return nullptr;
}

MenuItem* MenuItemList::LastEnabled() const {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if ((*it)->Enabled()) return it->get();
  return nullptr;
}

// ---- pull-down --------------------------------------------------------------------------

PullDown::PullDown(BarMenu& owner, MenuItemList* enc) : enclosing(enc), owner_(owner) {}

bool PullDown::Init(int x1, int y1, int x2, int y2, bool horizontal) {
  // A pull-down always looks like its bar: the bar's item colours, frame and shadow
  // over the window services' own colour set.
  const MenuItemList& root = owner_.RootList();
  colors_ = DefaultColorSet;
  colors_.SetPair(kPairText, root.normal);
  colors_.SetPair(kPairSelected, root.selected);
  colors_.SetPair(kPairDisabled, root.disabled);
  colors_.SetPair(kPairHotKey, root.hotKey);
  colors_.SetPair(kPairFrame, owner_.Frame().frameColors);
  colors_.SetPair(kPairFrame2, owner_.Frame().secondColors);
  colors_.SetPair(kPairShadow, owner_.Frame().shadowColors);
  const WindowOptions options =
      ((owner_.Options() & ~woOnScreen) | woFramed | woClear) & ~static_cast<WindowOptions>(0x0100);
  if (!FramedWindow::Init(x1, y1, x2, y2, colors_, options)) return false;
  list.horizontal = horizontal;
  list.leadSpaces = horizontal ? 0 : 1;
  list.normal = colors_.Pair(kPairText);
  list.selected = colors_.Pair(kPairSelected);
  list.disabled = colors_.Pair(kPairDisabled);
  list.hotKey = colors_.Pair(kPairHotKey);
  return true;
}

void PullDown::UpdateContents() {
  for (auto& item : list.items) owner_.DrawItem(*item, list, *this, item.get() == list.current, true);
}

// ---- building -------------------------------------------------------------------------------

BarMenu::BarMenu() = default;
BarMenu::~BarMenu() { BarMenu::Done(); }

bool BarMenu::Init(int x1, int y1, int x2, int y2, const ColorSet& colors, WindowOptions windowOptions,
                   bool horizontal) {
  BarMenu::Done();
  const WindowOptions options = (windowOptions & ~static_cast<WindowOptions>(0x0100)) | woClear;
  if (!CommandWindow::Init(x1, y1, x2, y2, colors, options, &MenuKeyMap, kUnitMenu)) return false;
  SetCursorType(static_cast<std::uint8_t>(console::CursorShape::Hidden));
  rootList_ = MenuItemList{};
  rootList_.horizontal = horizontal;
  rootList_.leadSpaces = horizontal ? 0 : 1;
  rootList_.normal = colors.Pair(kPairText);
  rootList_.selected = colors.Pair(kPairSelected);
  rootList_.disabled = colors.Pair(kPairDisabled);
  rootList_.hotKey = colors.Pair(kPairHotKey);
  menuOptions_ = 0x062B;
  selectedKey_ = -1;
  reopenCount_ = 0;
  lastReportedItem_ = nullptr;
  return true;
}

void BarMenu::Done() {
  if (!Initialized()) return;
  if (OnScreen()) Erase();
  // Pull-downs still on screen (when something else was current) erase themselves.
  while (!openStack_.empty()) ClosePullDown(true);
  buildStack_.clear();
  rootList_.current = nullptr;
  rootList_.items.clear();
  lastReportedItem_ = nullptr;
  reopenCount_ = 0;
  FramedWindow::Done();
}

void BarMenu::SetMenuOptions(std::uint16_t bits) {
  menuOptions_ = static_cast<std::uint16_t>(menuOptions_ | (bits & ~mnReserved));
}

FramedWindow& BarMenu::WindowBeingBuilt() {
  if (buildStack_.empty()) return *this;
  return *buildStack_.back();
}

MenuItemList& BarMenu::ListBeingBuilt() {
  if (buildStack_.empty()) return rootList_;
  return buildStack_.back()->list;
}

void BarMenu::SetExplodeDelay(int ms) {
  if (!Building()) return;
  WindowBeingBuilt().SetExplodeDelay(ms);
}

void BarMenu::AddShadow(std::uint8_t position, std::uint8_t type) {
  if (!Building()) return;
  FramedWindow& w = WindowBeingBuilt();
  w.AddShadow(position, type);
  if (w.Frame().error != 0) ReportError(w.Frame().error, {});
}

void BarMenu::AddHeader(std::string_view text, std::uint8_t kind, std::uint8_t colour, std::uint8_t mono) {
  if (!Building()) return;
  FramedWindow& w = WindowBeingBuilt();
  w.AddHeader(text, kind, colour, mono);
  if (w.Frame().error != 0) ReportError(w.Frame().error, {});
}

void BarMenu::AddItem(std::string_view name, std::uint8_t displayPos, std::uint8_t selectPos, std::int32_t key) {
  if (!Building()) return;
  MenuItemList& list = ListBeingBuilt();
  try {
    auto item = std::make_unique<MenuItem>();
    item->name.assign(ProgramText::TakeColumns(name, kMaxName));
    item->displayPos = displayPos;
    item->selectPos = selectPos;
    item->flags = 0;
    item->key = key;
    MenuItem* raw = item.get();
    // Behind the current item, so items follow in the order they are added.
    const int at = list.IndexOf(list.current);
    list.items.insert(list.items.begin() + (at + 1), std::move(item));
    list.current = raw;
  } catch (const std::bad_alloc&) {
    ReportError(kErrNoMemory, _("Insufficient memory"));
  }
}

void BarMenu::AddSubMenu(int x1, int y1, int x2, int y2, bool horizontal, const FrameChars& frameChars) {
  if (!Building()) return;
  MenuItemList& list = ListBeingBuilt();
  if (!list.current) {
    ReportError(kErrNoItem, {});
    return;
  }
  std::unique_ptr<PullDown> pd;
  try {
    pd = std::make_unique<PullDown>(*this, &list);
  } catch (const std::bad_alloc&) {
    ReportError(kErrNoMemory, _("Insufficient memory"));
    return;
  }
  if (!pd->Init(x1, y1, x2, y2, horizontal)) {
    ReportErrorCode(InitStatus);
    return;
  }
  pd->SetFrameChars(frameChars);
  pd->SetAltFrameChars(frameChars);
  pd->SetCursorType(CursorType());
  buildStack_.push_back(pd.get());
  list.current->pullDown = std::move(pd);
}

void BarMenu::EndSubMenu() {
  if (!Building()) return;
  MenuItemList& list = ListBeingBuilt();
  MenuItem* first = nullptr;
  for (auto& m : list.items)
    if (m->key == -1) {
      first = m.get();
      break;
    }
  list.current = first ? first : list.FirstEnabled();
  if (!buildStack_.empty()) buildStack_.pop_back();
}

// ---- drawing ------------------------------------------------------------------------------------

MenuItemList& BarMenu::CurrentList() { return openStack_.empty() ? rootList_ : openStack_.back()->list; }

MenuItem* BarMenu::CurrentItem() { return CurrentList().current; }

FramedWindow& BarMenu::WindowOf(MenuItemList& list) {
  for (PullDown* pd : openStack_)
    if (&pd->list == &list) return *pd;
  return *this;
}

void BarMenu::DrawItem(MenuItem& item, MenuItemList& list, FramedWindow& window, bool isCurrent, bool showHotKey) {
  const char fill = static_cast<char>(window.FillChar());
  std::string text = item.name;
  if (!list.leftMarker.empty())
    text.insert(0, isCurrent ? list.leftMarker : std::string(ProgramText::Columns(list.leftMarker), fill));
  if (!list.rightMarker.empty())
    text += isCurrent ? list.rightMarker : std::string(ProgramText::Columns(list.rightMarker), fill);
  text.insert(0, std::string(list.leadSpaces, fill));
  const auto inner = static_cast<std::size_t>(window.InnerWidth());
  if (const std::size_t columns = ProgramText::Columns(text); !list.horizontal && columns < inner)
    text.append(inner - columns, fill);

  const int row = list.horizontal ? 1 : item.displayPos;
  const int col = list.horizontal ? item.displayPos : 1;
  if (isCurrent) {
    window.WriteAt(text, row, col, list.selected.Attr());
    window.SetCursorCell(window.X1() + col - 1, window.Y1() + row - 1);
    return;
  }
  const std::uint8_t normal = item.Enabled() ? list.normal.Attr() : list.disabled.Attr();
  window.WriteAt(text, row, col, normal);
  const std::string_view hot = item.HotKeyText();
  if (showHotKey && item.Enabled() && !hot.empty()) {
    // After the lead, the marker's room and the characters of the name before it.
    const auto nameBefore = static_cast<std::size_t>(hot.data() - item.name.data());
    const std::size_t before = list.leadSpaces + ProgramText::Columns(list.leftMarker) +
                               ProgramText::Columns(std::string_view(item.name).substr(0, nameBefore));
    window.WriteAt(hot, row, col + static_cast<int>(before), list.hotKey.Attr());
  }
}

void BarMenu::DrawList(MenuItemList& list, bool highlight, bool hotKeys) {
  FramedWindow& window = WindowOf(list);
  for (auto& item : list.items) DrawItem(*item, list, window, highlight && item.get() == list.current, hotKeys);
}

void BarMenu::UpdateContents() {
  const bool highlight = (menuOptions_ & mnShowCurrent) != 0;
  const bool hotKeys = (menuOptions_ & mnShowHotKeys) != 0;
  if (reopenCount_ > 0) {
    DrawList(rootList_, highlight, hotKeys);
    const int n = reopenCount_;
    reopenCount_ = 0;
    for (int i = 0; i < n; ++i)
      if (!OpenPullDown()) break;
    return;
  }
  MenuItemList& list = CurrentList();
  if (&list == &rootList_) {
    DrawList(list, highlight, hotKeys);
  } else {
    DrawList(list, true, true);
  }
}

void BarMenu::Draw() {
  // While one of its pull-downs is current the menu counts as current: its items
  // are drawn again.
  if (OnScreen() && !openStack_.empty() && CurrentWindow() == openStack_.back()) {
    UpdateContents();
    return;
  }
  CommandWindow::Draw();
}

void BarMenu::Erase() {
  if (OnScreen() && (IsCurrent() || (!openStack_.empty() && CurrentWindow() == openStack_.back()))) {
    reopenCount_ = static_cast<int>(openStack_.size());
    while (!openStack_.empty()) ClosePullDown(true);
  }
  CommandWindow::Erase();
}

// ---- pull-downs ------------------------------------------------------------------------------

bool BarMenu::OpenPullDown() {
  MenuItem* item = CurrentItem();
  if (!item || !item->pullDown) return false;
  PullDown& pd = *item->pullDown;
  if (pd.OnScreen()) return false;
  if (!pd.list.items.empty() && !pd.list.FirstEnabled()) return false;
  if (pd.list.current && !pd.list.current->Enabled()) pd.list.current = pd.list.Previous(pd.list.current);
  openStack_.push_back(&pd);
  pd.Draw();
  if (!pd.OnScreen()) {
    openStack_.pop_back();
    if (pd.GetLastError() != 0) ReportErrorCode(pd.GetLastError());
    return false;
  }
  return true;
}

void BarMenu::ClosePullDown(bool keepReopenCount) {
  if (openStack_.empty()) return;
  PullDown* pd = openStack_.back();
  openStack_.pop_back();
  pd->Erase();
  if (!keepReopenCount && reopenCount_ != 0) reopenCount_ = static_cast<int>(openStack_.size());
}

// ---- the run ------------------------------------------------------------------------------------

void BarMenu::MoveTo(MenuItemList& list, MenuItem* item) {
  MenuItem* old = list.current;
  if (!item || item == old) return;
  list.current = item;
  FramedWindow& window = WindowOf(list);
  const bool hotKeys = &list != &rootList_ || (menuOptions_ & mnShowHotKeys) != 0;
  if (old) DrawItem(*old, list, window, false, hotKeys);
  DrawItem(*item, list, window, true, hotKeys);
}

bool BarMenu::Select() {
  MenuItem* item = CurrentItem();
  if (!item) return false;
  if (item->pullDown) {
    OpenPullDown();
    return false;
  }
  SetLastCommand(cmdSelect);
  return true;
}

bool BarMenu::HandleChar() {
  if (!(menuOptions_ & mnHotLetter)) return false;
  const text::Glyph c = ProgramText::FoldedGlyph(ProgramText::TextOf(console::KeyGlyph(LastKey())));
  MenuItemList& list = CurrentList();
  const int n = static_cast<int>(list.items.size());
  if (n == 0 || c == 0) return false;
  const int start = list.IndexOf(list.current);
  // From the item after the current one round to the current one itself.
  for (int j = 1; j <= n; ++j) {
    MenuItem* m = list.items[static_cast<std::size_t>(((start < 0 ? -1 : start) + j + n) % n)].get();
    if (m->HotKey() != c) continue;
    if (!m->Enabled()) return false;
    MoveTo(list, m);
    if (menuOptions_ & mnLetterChooses) return Select();
    return false;
  }
  return false;
}

bool BarMenu::HandleMouse() {
  const console::MouseState ev = console::LastMouseEvent();
  // The open pull-downs from the innermost outwards, then the bar.
  for (int level = static_cast<int>(openStack_.size()) - 1; level >= -1; --level) {
    FramedWindow& window = level >= 0 ? static_cast<FramedWindow&>(*openStack_[static_cast<std::size_t>(level)])
                                      : static_cast<FramedWindow&>(*this);
    MenuItemList& list = level >= 0 ? openStack_[static_cast<std::size_t>(level)]->list : rootList_;
    if (window.Interior().Contains(ev.col, ev.row)) {
      const int row = ev.row - window.Y1() + 1;
      const int col = ev.col - window.X1() + 1;
      MenuItem* found = nullptr;
      for (auto& m : list.items) {
        const bool hit = list.horizontal
                             ? row == 1 && col >= m->displayPos &&
                                   col <= m->displayPos + static_cast<int>(ProgramText::Columns(m->name)) - 1
                             : m->displayPos == row;
        if (hit) {
          found = m.get();
          break;
        }
      }
      if (!found || !found->Enabled()) return false;
      if (found != CurrentItem()) {
        if (!openStack_.empty() && found->pullDown.get() == openStack_.back()) return false;
        while (&CurrentList() != &list && !openStack_.empty()) ClosePullDown(false);
        MoveTo(list, found);
        if (found->pullDown) {
          OpenPullDown();
          SetLastCommand(cmdSelect);
        }
        return false;
      }
      if (found->pullDown) {
        OpenPullDown();
        return false;
      }
      SetLastCommand(cmdSelect);
      return true;
    }
    if (window.Outer().Contains(ev.col, ev.row)) return false;  // on the frame
  }
  return false;
}

bool BarMenu::HandleCommand() {
  MenuItemList& list = CurrentList();
  const Command command = LastCommand();
  switch (command) {
    case cmdUp:
    case cmdDown:
      if (!list.horizontal) {
        MoveTo(list, command == cmdUp ? list.Previous(list.current) : list.Next(list.current));
      } else if (menuOptions_ & mnCrossArrows) {
        OpenPullDown();
      }
      return false;
    case cmdLeft:
    case cmdRight:
      if (list.horizontal) {
        MoveTo(list, command == cmdLeft ? list.Previous(list.current) : list.Next(list.current));
      } else if ((menuOptions_ & mnCrossArrows) && !openStack_.empty() && openStack_.back()->enclosing->horizontal) {
        MenuItemList& outer = *openStack_.back()->enclosing;
        ClosePullDown(false);
        MoveTo(outer, command == cmdLeft ? outer.Previous(outer.current) : outer.Next(outer.current));
        OpenPullDown();
      }
      return false;
    case cmdHome:
      MoveTo(list, list.FirstEnabled());
      return false;
    case cmdEnd:
      MoveTo(list, list.LastEnabled());
      return false;
    case cmdSelect:
      return Select();
    case cmdQuit:
      menuOptions_ = static_cast<std::uint16_t>(menuOptions_ & ~mnQuitting);
      if (!openStack_.empty()) {
        ClosePullDown(false);
        return false;
      }
      return true;
    case cmdChar:
      return HandleChar();
    case cmdHelp:
      RequestHelp(HelpIndex());
      return false;
    case cmdMouseSelect:
      return HandleMouse();
    default:
      return command >= cmdUserFirst;
  }
}

void BarMenu::RunCommandLoop() {
  selectedKey_ = -1;
  menuOptions_ = static_cast<std::uint16_t>(menuOptions_ | mnShowCurrent | mnShowHotKeys);
  if (Map() && Map()->MouseEnabled()) console::ShowMouse();
  Draw();
  if (GetLastError() != 0) return;
  lastReportedItem_ = CurrentItem();
  bool done = false;
  do {
    GetNextCommand();
    done = HandleCommand();
    if (CurrentItem() != lastReportedItem_) lastReportedItem_ = CurrentItem();
  } while (!done && LastCommand() != cmdError);
  selectedKey_ = lastReportedItem_ ? lastReportedItem_->key : -1;
}

}  // namespace ui
