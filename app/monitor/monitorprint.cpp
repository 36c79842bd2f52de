// File > Print and Copy of the monitor window.
#include "app/monitor/monitorprint.h"

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <algorithm>
#include <utility>

#include "app/shared/projectstate.h"
#include "app/monitor/graphgeometry.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/shared/printdialog.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kdmon {

bool StretchBitmapToCanvas(QPainter& canvas, const QRect& rect, const QImage& bitmap) {
  // The device-independent copy (32-bit colour) the page is drawn from.
  const QImage bits = bitmap.convertToFormat(QImage::Format_RGB32);
  if (bits.isNull() || rect.isEmpty()) return false;
  const bool smooth = canvas.testRenderHint(QPainter::SmoothPixmapTransform);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  canvas.drawImage(rect, bits, bits.rect());
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  return true;
}

std::string PictureFileName(const std::string& chosen) { return kdtq::path::ChangeExt(chosen, ".bmp"); }

bool SavePictureFile(const QImage& picture, const std::string& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP")) return false;
  kdtq::AtomicFileWriter file(path);
  return file.ok() && file.Write(bytes.constData(), static_cast<size_t>(bytes.size())) && file.Commit();
}

std::string SaveDialogFilter() {
  // The three log kinds and the CSV table in the language's caption file (the
  // designed texts when a key is missing), then the bitmap entry.
  struct Entry {
    const char* key;
    const char* design;  // UTF-8
  } const entries[] = {{"Filter1", "トレースバックファイル(*.trc)|*.TRC"},
                       {"Filter2", "ストレージファイル(*.str)|*.STR"},
                       {"Filter3", "トレンドファイル(*.tre)|*.TRE"},
                       {"Filter5", "CSVファイル(*.csv)|*.CSV"}};
  std::string filter;
  for (const Entry& e : entries) {
    std::string text = CaptionFile().Value(e.key);
    if (text.empty()) text = kdtq::Utf8ToCp932(e.design);
    filter += text + "|";
  }
  return filter + BitmapFilter();
}

QPrinter& MonitorPrinter() {
  // Kept to the end of the process: a printer must not outlive the
  // application object in a static destructor.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

QRect MonitorPrintArea(int pageWidth, int pageHeight) {
  return QRect(QPoint(200, 200), QPoint(pageWidth - 200 - 1, pageHeight - 200 - 1));
}

void TKdMonitor::PrintClick(QObject*) {
  // The window's client area as the screen shows it.
  const QImage capture = grab().toImage();

  if (kdtq::MessageBox(CaptionMessage(21), BoxTitleText(BoxTitle::Print), kdtq::kMbYesNo | kdtq::kMbIconQuestion) == kdtq::kIdYes) {
    FileDialogRequest req;
    req.title = BoxTitleText(BoxTitle::Print);
    req.filter = SaveDialogFilter();
    req.filterIndex = kSaveDialogBitmapFilter;
    req.save = true;
    std::string chosen;
    if (Services().fileDialog && Services().fileDialog(req, chosen)) {
      const std::string path = PictureFileName(chosen);
      // A picture that cannot be saved is reported; printing is still offered.
      if (!SavePictureFile(capture, path))
        kdtq::MessageBox(CaptionMessage(9) + "\n" + path, BoxTitleText(BoxTitle::Warning), kdtq::kMbIconWarning);
    }
  }

  const QImage copy = capture;
  QPrinter& printer = MonitorPrinter();
  const auto& dialog = PrinterDialog();
  if (!dialog || !dialog(printer, this)) {
    kdtq::MessageBox(CaptionMessage(20), BoxTitleText(BoxTitle::PrintError), kdtq::kMbIconError);
    return;
  }
  printer.setDocName("Kd Monitor");
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter page;
  if (!page.begin(&printer)) {
    kdtq::MessageBox(CaptionMessage(20), BoxTitleText(BoxTitle::PrintError), kdtq::kMbIconError);
    return;
  }
  // A picture that cannot be converted leaves the page empty.
  StretchBitmapToCanvas(page, MonitorPrintArea(printer.width(), printer.height()), copy);
  page.end();
}

void TKdMonitor::Copy1Click(QObject*) {
  MonitorShared& s = State();
  if (!s.GraphBitmap || s.GraphBitmap->isNull()) return;
  const QRect area = SelectionRectangle(SelectionStart, SelectionEnd, s.GraphBitmap->size());
  // The frame goes before the copy, so it is not part of the picture; a
  // selection without width or height copies nothing.
  EraseSelection();
  if (area.isEmpty()) return;
  const QImage part = s.GraphBitmap->copy(area);
  if (Image2) Image2->setPixmap(QPixmap::fromImage(part));
  QGuiApplication::clipboard()->setImage(part);
}

}  // namespace kdmon
