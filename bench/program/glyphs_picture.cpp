// Writes the table of every circuit glyph at every table size, as the cell
// painter draws them from the built glyph tables: one row per symbol of the code
// table (code, name, then sizes 1 to 24): glyphs_picture <file.png>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/programsettings.h"
#include "painter/symbol.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
    return 2;
  }
  char tmpl[] = "/tmp/kdtq-glyphs-XXXXXX";
  const std::string config = ::mkdtemp(tmpl) ? tmpl : "/tmp";
  ::setenv("KDTQ_CONFIG_HOME", config.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  // "Inie/" is appended directly, so a folder given in KDTQ_BUILT_DATA must end with a slash.
  const std::string ini = std::string(data ? data : kdtq::path::ExeDir() + "../bin/") + "Inie/";
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", ini);
  QGuiApplication app(argc, argv);

  std::vector<std::pair<std::string, uint16_t>> symbols;
  // Values are read as hexadecimal with or without a 0x prefix; std::stoul throws on text that is
  // not a number. BLANK gets no row.
  for (auto& [name, value] : kdtq::IniFile(ini + "CCODE.INI").ReadSectionValues("SYMBOL"))
    if (name != "BLANK") symbols.push_back({name, static_cast<uint16_t>(std::stoul(value, nullptr, 16))});
  if (symbols.empty()) return 1;

  // The literal 12 in the width and in both column loops is the length of this list, so change
  // them together.
  const int sizes[] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24};
  // The largest glyph, 24 pixels, fits a pitch of 30 and, drawn 2 pixels down, a row of 28.
  const int rowHeight = 28, pitch = 30, codeWidth = 56, nameWidth = 80, header = 24, margin = 8;
  // This comes to 16 + 56 + 80 + 360 = 512 pixels; the last column starts at 474 and its glyph
  // ends at 498, inside the margin.
  const int width = margin * 2 + codeWidth + nameWidth + pitch * 12;
  const int height = margin * 2 + header + rowHeight * static_cast<int>(symbols.size());
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(Qt::white);
  SYMBOL painter(nullptr);
  {
    // The inner block destroys this painter, which ends painting on the image before it is saved.
    QPainter p(&img);
    QFont f("DejaVu Sans Mono");
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::black);
    const int x0 = margin + codeWidth + nameWidth;
    p.drawText(margin, margin + 14, "code");
    p.drawText(margin + codeWidth, margin + 14, "name");
    for (int k = 0; k < 12; ++k) p.drawText(x0 + pitch * k + 2, margin + 14, QString::number(sizes[k]));
    for (size_t i = 0; i < symbols.size(); ++i) {
      const int y = margin + header + rowHeight * static_cast<int>(i);
      if (i % 2 == 0) p.fillRect(margin, y, width - 2 * margin, rowHeight, QColor(240, 244, 250));
      // Pen and font are set again for each row because DrawSymbol works on the same painter, and
      // the labels should not depend on the state it leaves.
      p.setPen(Qt::black);
      p.setFont(f);
      p.drawText(margin, y + 17, QString::asprintf("%04X", symbols[i].second));
      p.drawText(margin + codeWidth, y + 17, QString::fromStdString(symbols[i].first));
      for (int k = 0; k < 12; ++k) {
        const int gx = x0 + pitch * k, gy = y + 2;
        // A white square of exactly the nominal size shows the glyph's cell against the tinted
        // even rows.
        p.fillRect(gx, gy, sizes[k], sizes[k], Qt::white);
        painter.DrawSymbol(&p, symbols[i].second, static_cast<float>(gx), static_cast<float>(gy), sizes[k], 1,
                           Qt::black, Qt::white);
      }
    }
  }
  return img.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
