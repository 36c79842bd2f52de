/*
 * Translates Qt key codes into the window's own key values, by offset for the run F1 to F10 and by
 * a switch for the rest. It keeps no state.
 */
#include "app/circuit/keycodes.h"

#include <Qt>

namespace circuitkey {

int ClassicKeyCode(int qtKey) {
  // Both ranges are consecutive, so the offset carries over: Key_F6 gives 112 + 5 = 117. F11 and
  // above end in the default and give 0.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F10) return kF1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return kBackspace;
    // Qt reports Shift+Tab as Backtab; both give kTab, so a caller must tell them apart by the
    // Shift state.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_Shift: return kShift;
    case Qt::Key_Control: return kControl;
    case Qt::Key_Alt: return kAlt;
    case Qt::Key_Escape: return kEscape;
    case Qt::Key_Space: return kSpace;
    case Qt::Key_PageUp: return kPageUp;
    case Qt::Key_PageDown: return kPageDown;
    case Qt::Key_End: return kEnd;
    case Qt::Key_Home: return kHome;
    case Qt::Key_Left: return kLeft;
    case Qt::Key_Up: return kUp;
    case Qt::Key_Right: return kRight;
    case Qt::Key_Down: return kDown;
    case Qt::Key_Insert: return kInsert;
    case Qt::Key_Delete: return kDelete;
    case Qt::Key_NumLock: return kNumLock;
    case Qt::Key_ScrollLock: return kScrollLock;
    default: return 0;
  }
}

}  // namespace circuitkey
