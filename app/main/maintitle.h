#pragma once
// The main window's title, composed in one place: the window's own caption
// (the program's title, with the editor and its project while the editor is in
// use), or the program's title and the active tool window's caption while a
// tool with a document of its own (the console, the monitor) is active.
#include <QString>

class TMainForm;

QString ComposeMainTitle(const TMainForm* f);
