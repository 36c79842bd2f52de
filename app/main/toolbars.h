#pragma once
// Toolbars and element palettes: pictures from the bitmap folder, texts from the
// message files, the palette buttons from the toolbar INI, the function-block
// definition file and the code INI, and the layout saved in the user INI.
#include <cstdint>
#include <string>

#include <QIcon>

class QToolBar;
class TMainForm;

// The tool bars the first frame shows: pictures, texts, handlers, the saved
// layout. The element palettes' buttons come with BuildPalettes.
void BuildToolBars(TMainForm* f);
// The element palettes' buttons from the toolbar INI, the function-block
// definition file and the code INI; once, when the palettes are first needed.
void BuildPalettes(TMainForm* f);
// name: "ToolButtonImage" or "ProjectImage".
void LoadImageList(TMainForm* f, const char* name);
// A picture of the bitmap folder as the toolbars and menus show it (white is
// transparent, a faded copy when disabled); a null icon when the file is missing
// or no picture.
QIcon BitmapIcon(const std::string& file);
void AssignToolButtonImages(TMainForm* f, QToolBar* bar);
// -9 restores, -10 saves, 0 refreshes the View check marks.
void ToolBarLayout(TMainForm* f, int operation);
void SaveMainWindowLayout(TMainForm* f);

// A palette button's Tag: (0x70 + group) * 2^24 + item * 2^16 + symbol code, in
// 32-bit arithmetic.
int32_t PaletteButtonTag(int group, int item, int symbol);
// Property of a palette button that no function-file line gives a key: it
// places nothing and stays disabled.
inline constexpr char kPaletteWithoutKey[] = "paletteWithoutKey";
// The group codes of the editor's two function-block menus: a block button of
// group 10 plants its block at the line end, of group 11 in the line. Such a
// button keeps its block's code text in this property.
inline constexpr int kBlockMenuLineEnd = 10, kBlockMenuInline = 11;
inline constexpr const char* kBlockCodeProperty = "BlockCode";
constexpr bool IsBlockMenuGroup(int group) { return group == kBlockMenuLineEnd || group == kBlockMenuInline; }
