#pragma once
// The main window's first frame shows the menus, the common tool bar, the start
// menu, the message list and the status bar; what it does not show (the cell
// painter, the circuit popup menu and the element palettes, the menu pictures,
// the model selection window) is built once the frame has gone out, so that the
// window is seen as soon as possible. (The controller link library loads its
// code table at its first use.)
//
// WatchFirstFrame arranges that TMainForm::CompleteStart runs:
//   - after the main window's first paint has been flushed, behind whatever was
//     queued with it (a low-priority posted event);
//   - or at once, before it is delivered, when a key or mouse press reaches the
//     program first: a command never finds the start unfinished;
//   - or, when the window is never painted (it starts minimised, the display
//     shows nothing), after kStartCompletionFallbackMs.
// Callers that use a deferred part directly call CompleteStart themselves; it
// runs once.
class TMainForm;

inline constexpr int kStartCompletionFallbackMs = 1500;

void WatchFirstFrame(TMainForm* f);
