#pragma once
// The figure frame: a drawing border with its title block, described by a
// command file in the INI folder ([ZuwakuFile] ZuwakuFile of Print.ini), one
// command a line, split as a comma list:
//   Width,w / Height,h            file units of the page (419 x 296 until set;
//                                 0 or less is ignored)
//   Draw,x,y,bitmap,-             a picture of the bitmap folder at its own size
//   Rectangle,pen,x1,y1,x2,y2     outline
//   LintTo,pen,x1,y1,x2,y2        line
//   TextOut,height,x,y,text       text, height scaled as a y value
//   PageOut,height,x,y,offset,-   "%-4d" of offset + the run's page counter
// File units become pixels as x * pageWidth / w (multiply first, in integers).
// Pen width and font height stay set for the following commands. Line 20 takes
// the run's title and line 21 its drawing number + "/" as their fifth field;
// lines 217 to 220 are drawn only with the second frame variant. The
// file is only read.
#include <string>
#include <vector>

class PrintSurface;

// INI folder + the file name of [ZuwakuFile] ZuwakuFile.
std::string FigureFrameFilePath();

// Draws the frame file on the current page (nothing without the file).
void DrawFigureFrame();

// What one drawing needs besides the lines.
struct FigureFrameContext {
  int pageWidth = 0;
  int pageHeight = 0;
  int pageCounter = 0;
  int variant = 0;  // 0 first item: lines 217..220 skipped
  std::string title;      // field 5 of line 20 (CP932)
  std::string number;     // field 5 of line 21, "/" added
  std::string bitmapDir;  // ends with '/'
};
// Draws the given lines (as read from the file) on a surface.
void DrawFigureFrameLines(const std::vector<std::string>& lines, PrintSurface& surface,
                          const FigureFrameContext& context);

// The title and drawing number as the dialog shows them after Go: every blank
// becomes "_".
std::string FigureFrameFieldText(const std::string& typed);
