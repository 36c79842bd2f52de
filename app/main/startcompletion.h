#pragma once
// The main window's first frame shows the menus, the common tool bar, the
// message list and the status bar; what it does not show is built once the frame
// has gone out, so that the window is seen as soon as possible: first the start
// menu, the first tool window, which the next frame shows; then the cell
// painter, the circuit popup menu and the element palettes, the menu pictures
// and the model selection window. (The controller link library loads its code
// table at its first use.)
//
// WatchFirstFrame arranges that TMainForm::OpenStartMenu and then
// TMainForm::CompleteStart run:
//   - after the main window's first paint has been flushed, each behind
//     whatever was queued before it (low-priority posted events), so that the
//     start menu is painted before the rest is built;
//   - or at once, before it is delivered, when a key or mouse press reaches the
//     program before the rest is built: a command never finds the start
//     unfinished;
//   - or, when the window is never painted (it starts minimised, the display
//     shows nothing), after kStartCompletionFallbackMs.
// Callers that use a deferred part directly call CompleteStart themselves; it
// runs once.
class TMainForm;

inline constexpr int kStartCompletionFallbackMs = 1500;

void WatchFirstFrame(TMainForm* f);
