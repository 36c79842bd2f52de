// Glyph tables from outside: any bytes as the twelve Symtbl<n>.dat files must
// load without overrun, and every cell code must then draw inside the image at
// every size tag.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

#include "common/programsettings.h"
#include "fuzz/files/fuzzhome.h"
#include "painter/symbol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = kdtq::fuzz::ScratchDir();
  static QGuiApplication* app = [&] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", dir);
    static int argc = 1;
    static char name[] = "glyphtable_fuzz";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  for (int n : {1, 3, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24})
    kdtq::fuzz::ScratchFile(("Symtbl" + std::to_string(n) + ".dat").c_str(), data, size);
  ResetRegistryCachesForTest();
  SYMBOL owner(nullptr);
  QImage img(100, 100, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  for (int tag : {1, 3, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 28, 48, 56, 96}) {
    for (int code = 0x86A0; code <= 0x86E0; ++code)
      owner.DrawSymbol(&p, static_cast<uint16_t>(code), 2.5f, -3.0f, tag, 1, Qt::black, Qt::white);
    for (int code = 0xEB9E; code <= 0xEBFF; ++code)
      owner.DrawSymbol(&p, static_cast<uint16_t>(code), -7.0f, 1.0f, tag, 1, Qt::black, Qt::white);
  }
  return 0;
}
