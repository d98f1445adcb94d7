#include "ui/bar_menu.h"

namespace ui {

MenuItem::MenuItem() = default;
MenuItem::~MenuItem() = default;
std::uint8_t MenuItem::HotKey() const { return 0; }
PullDown::PullDown(BarMenu& owner, MenuItemList* enc) : enclosing(enc), owner_(owner) {}
bool PullDown::Init(int, int, int, int, bool) { return false; }
void PullDown::UpdateContents() {}
BarMenu::BarMenu() = default;
BarMenu::~BarMenu() = default;
bool BarMenu::Init(int, int, int, int, const ColorSet&, WindowOptions, bool) { return false; }
void BarMenu::Done() {}
void BarMenu::SetMenuOptions(std::uint16_t) {}
void BarMenu::ClearMenuOptions(std::uint16_t) {}
void BarMenu::SetExplodeDelay(int) {}
void BarMenu::AddShadow(std::uint8_t, std::uint8_t) {}
void BarMenu::AddHeader(std::string_view, std::uint8_t, std::uint8_t, std::uint8_t) {}
void BarMenu::AddItem(std::string_view, std::uint8_t, std::uint8_t, std::int32_t) {}
void BarMenu::AddSubMenu(int, int, int, int, bool, const FrameChars&) {}
void BarMenu::EndSubMenu() {}
void BarMenu::Draw() {}
void BarMenu::Erase() {}
MenuItemList& BarMenu::CurrentList() { return rootList_; }
MenuItem* BarMenu::CurrentItem() { return nullptr; }
void BarMenu::DrawItem(MenuItem&, MenuItemList&, FramedWindow&, bool, bool) {}
void BarMenu::UpdateContents() {}
void BarMenu::RunCommandLoop() {}

}  // namespace ui
