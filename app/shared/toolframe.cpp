#include "app/shared/toolframe.h"

int EditorActive = 0;
int ConsoleActive = 0;
int MonitorActive = 0;

namespace {
ToolFrame* g_frame = nullptr;
}  // namespace

ToolFrame* TheFrame() { return g_frame; }
void SetFrame(ToolFrame* frame) { g_frame = frame; }
