/*
 * Holds the frame pointer without owning it, null until set.
 */
#include "app/shared/framewindow.h"

namespace {
QWidget* g_frame = nullptr;
}  // namespace

QWidget* FrameWindow() { return g_frame; }
void SetFrameWindow(QWidget* frame) { g_frame = frame; }
