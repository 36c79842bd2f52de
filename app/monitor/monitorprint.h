#pragma once
// The monitor's pictures: the window printed on one landscape page (and saved
// as a bitmap file on request), and the selected part of the graph copied to
// the clipboard. The handlers are TKdMonitor::PrintClick and Copy1Click.
#include <QRect>
#include <string>

class QImage;
class QPainter;
class QPrinter;

namespace kdmon {

// Draws the picture stretched into rect, pixel for pixel without smoothing and
// without keeping its aspect. False, and nothing drawn, when the picture's
// device-independent copy cannot be made.
bool StretchBitmapToCanvas(QPainter& canvas, const QRect& rect, const QImage& bitmap);

// The file a saved picture goes to: the chosen name with its extension
// replaced by ".bmp", or ".bmp" appended.
std::string PictureFileName(const std::string& chosen);

// Writes the picture as a bitmap file by atomic replace: false when it cannot
// be written, and then no file (nor part of one) is left in its place.
bool SavePictureFile(const QImage& picture, const std::string& path);

// The filter list of the window's save dialog (CP932) and its bitmap entry.
std::string SaveDialogFilter();
constexpr int kSaveDialogBitmapFilter = 5;

// The printer of the window's print command (kept for the program's run, so
// the user's choice of printer stays).
QPrinter& MonitorPrinter();

// The page area the picture is printed into: 200 device pixels inside every
// edge of a page of the given size.
QRect MonitorPrintArea(int pageWidth, int pageHeight);

}  // namespace kdmon
