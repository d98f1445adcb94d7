// The menu, window and command services in one include.
#pragma once

#include "ui/bar_menu.h"
#include "ui/colors.h"
#include "ui/command_window.h"
#include "ui/commands.h"
#include "ui/framed_window.h"
#include "ui/key_map.h"
#include "ui/topic_menu.h"
