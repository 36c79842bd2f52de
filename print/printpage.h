#pragma once
// The page primitives every print job uses, in page-percent coordinates: x runs
// 0..100 across the page, y 0..110 down it. Text is shifted by the header
// offsets (Headder_X, Headder_Y of Print.ini); rectangles are not. All drawing
// goes to the surface of the open document (CurrentPrintSurface); without one
// nothing is drawn. Texts are CP932.
#include <array>
#include <cstddef>
#include <string>

// Pixel of a page-percent position: round(W (x + Hx) / 100), round(H (y + Hy) / 110).
int PrintPixelX(double x, bool withOffset = true);
int PrintPixelY(double y, bool withOffset = true);

// Text with its top-left corner at (x, y); the offsets are read at each call.
void PrintText(double x, double y, const std::string& text);
// The same after n blanks.
void PrintTextIndented(double x, double y, const std::string& text, int n);
// Outline rectangle with a black pen of the given width, no offsets.
void PrintRectangle(double x1, double y1, double x2, double y2, int penWidth);

// Font height steps: the page header and list text 40, header titles 80,
// system definition and memory-move columns 45, memory-move lists 30.
inline constexpr int kFontStepText = 40;
inline constexpr int kFontStepTitle = 80;
inline constexpr int kFontStepColumns = 45;
inline constexpr int kFontStepList = 30;
// pageHeight x n / 3388 in integers.
int PrintFontHeight(int step);
void SetPrintFontStep(int step);

// The header column table: twelve page-percent entries and the title's x.
struct HeaderColumns {
  std::array<double, 12> entry{};
  double titleX = 0;
};
// [ZuwakuFile] TateCnt (portrait) or YokoCnt (landscape) with iTate / iYoko;
// an empty key gives the built-in table. 0, or -1 for a list that is not
// twelve numbers (fewer entries or one that is no number).
int ReadHeaderColumns(bool landscape, HeaderColumns& out);
const HeaderColumns& BuiltInHeaderColumns(bool landscape);

// Header types.
enum PrintHeaderType : int { kHeaderCircuits = 1, kHeaderSystemDefinition = 2, kHeaderConstants = 3,
                             kHeaderCrossReference = 4, kHeaderComments = 5 };
// The page header at the top of a page (after the figure frame): counts the
// page. Nothing, and no count, when the project has no tree file. Throws
// PrintJobError for a column table that is not twelve numbers.
void PrintPageHeader(int type, const std::string& titleKey, const std::string& name);
// The update-time line of a project file: kind 1 ".smb", 2 ".par", 3 ".cmt",
// 0 the name itself. Nothing when the open project is unknown or one of the
// two copies (work folder, project folder) is missing.
enum PrintFileKind : int { kPrintFileNone = 0, kPrintFileSmb = 1, kPrintFilePar = 2, kPrintFileCmt = 3 };
void PrintUpdateTime(int kind, const std::string& name, double labelX, double dateX);
// "mm/dd/yyyy  hh:mm:ss" of a time (local).
std::string PrintDateText(long long unixSeconds);
// The clock of the header's print time (tests set a fixed one; 0 restores the
// real clock).
void SetPrintClockForTest(long long unixSeconds);

// Removes up to six leading tabs in place; how many it removed.
int StripLeadingTabs(std::string& text);

// The lists print lines of at most 99 bytes (a 100-byte line buffer): a longer
// text is cut there, on a character boundary.
inline constexpr size_t kPrintLineBytes = 99;
std::string FitPrintLine(std::string text);
