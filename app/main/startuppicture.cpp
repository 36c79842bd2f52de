#include "app/main/startuppicture.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <system_error>
#include <utility>

#include "common/programsettings.h"
#include "platform/fontconfiguration.h"

namespace {
StartupPictureDrawing* g_drawing = nullptr;
constexpr int kWidth = 500, kHeight = 300;
}  // namespace

QImage DrawStartupPicture(bool second, QImage into) {
  // The image is made by the caller's thread when it hands one over: its
  // resolution is the screen's, as a window's.
  QImage pm = into.size() == QSize(kWidth, kHeight) ? std::move(into) : QImage(kWidth, kHeight, QImage::Format_RGB32);
  QFont f;
  f.setPointSize(30);
  f.setBold(true);
  QPainter p(&pm);
  QLinearGradient g(0, 0, kWidth, kHeight);
  g.setColorAt(0, second ? QColor(0x20, 0x4a, 0x3a) : QColor(0x1c, 0x3a, 0x64));
  g.setColorAt(1, second ? QColor(0x6c, 0xa8, 0x7c) : QColor(0x58, 0x8c, 0xc8));
  p.fillRect(pm.rect(), g);
  p.setPen(QColor(255, 255, 255, 60));
  for (int x = -300; x < kWidth; x += 24) p.drawLine(x, kHeight, x + 300, 0);
  p.setPen(Qt::white);
  kdtq::FontConfigurationRead::Wait();
  p.setFont(f);
  p.drawText(QRect(0, 80, kWidth, 70), Qt::AlignCenter, "KdTq");
  f.setPointSize(18);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRect(0, 150, kWidth, 50), Qt::AlignCenter, "Workdesk");
  p.end();
  return pm;
}

// Fills the font database and its lists of fallback fonts (both shared by all
// threads) for the text the main window's first frame shows: plain text and the
// start menu's bold italic captions, in the scripts of the program's language.
// Each list is a search through every installed font; the fonts themselves are
// loaded by each thread for itself.
static void PrepareFonts(bool japanese) {
  kdtq::FontConfigurationRead::Wait();
  QString sample = QString::fromUtf8("Aa0 .:μ");  // the micro of the units is a Greek letter
  if (japanese) sample += QString::fromUtf8("あア漢");
  QFont caption;
  caption.setBold(true);
  caption.setItalic(true);
  for (const QFont& f : {QFont(), caption}) QFontMetrics(f).horizontalAdvance(sample);
}

StartupPictureDrawing::StartupPictureDrawing(bool second) : second_(second) {
  // The font database is filled on a thread of its own, beside the painting of
  // the picture's background: the main window's first text waits for it. The
  // language is read here, where the settings are read.
  const bool japanese = !UseEnglishTexts();
  try {
    fonts_ = std::async(std::launch::async, [japanese] { PrepareFonts(japanese); });
    QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
    result_ = std::async(std::launch::async, [second, canvas = std::move(canvas)]() mutable {
      return DrawStartupPicture(second, std::move(canvas));
    });
  } catch (const std::system_error&) {
    // No thread to be had: the progress window draws its picture itself.
  }
  g_drawing = this;
}

StartupPictureDrawing::~StartupPictureDrawing() {
  if (result_.valid()) result_.wait();
  if (fonts_.valid()) fonts_.wait();
  if (g_drawing == this) g_drawing = nullptr;
}

QImage StartupPictureDrawing::Take(bool second) {
  if (second != second_ || !result_.valid()) return QImage();
  return result_.get();
}

QImage TakeStartupPicture(bool second) {
  QImage drawn = g_drawing ? g_drawing->Take(second) : QImage();
  return drawn.isNull() ? DrawStartupPicture(second) : drawn;
}
