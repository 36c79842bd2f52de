#pragma once
// The circuit editor's popup menu in the main window (PopupMenuEdit): its fixed
// edit items, the symbol groups and the function-block menus read from the two
// function files, each item with its picture and the user's shortcut; clicks go
// to the active circuit window. Also the pictures of menu items taken from the
// main INI (the main window's menus, the trend window's menu).
class QObject;
class QWidget;
class TMainForm;

// Builds PopupMenuEdit (called once while the main window is created).
void BuildEditorMenus(TMainForm* f);
// Handlers of PopupMenuEdit and its items.
void EnableEditPopupItems(TMainForm* f);
void ForwardEditPopupClick(TMainForm* f, QObject* item);
void ForwardPaletteOutputClick(TMainForm* f, QObject* item);
void ForwardPaletteInlineClick(TMainForm* f, QObject* item);
// Pictures of the items of menu (a menu bar or a menu) and of their sub-items:
// main INI section <window name><menu name> gives each item's index into
// [ToolButtonImage]; -1, a missing entry or a missing file: no picture.
void LoadToolButtonImages(TMainForm* f, QWidget* window, QWidget* menu);

// The EditorMenus and MenuPictures seams of the main window.
void InstallEditorMenusSeams();
