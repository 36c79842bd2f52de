#pragma once
// The communication settings window as the main window reaches it: the
// contract of its seam.
#include <functional>
#include <memory>

#include "app/shared/toolwindows.h"

class QWidget;

// owner: the window to own the settings window, asked at first use (the main
// window, which does not exist yet when the seams are filled).
std::shared_ptr<CommSettingsTool> MakeCommSettingsTool(std::function<QWidget*()> owner);
