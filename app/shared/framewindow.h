#pragma once
// The main window as the tools see it: the window their dialogs open over.
// The main window names itself while it exists; null before and after.
class QWidget;

QWidget* FrameWindow();
void SetFrameWindow(QWidget* frame);
