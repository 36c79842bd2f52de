// The glyph tables installed beside the program: every symbol code of the code
// table in the first 100 records of each of the twelve files, nothing drawn
// outside a table's square, and the table owner's life span.
#include <QPainter>

#include <fstream>
#include <string>

#include "painter/glyphtable.h"
#include "painter/symbol.h"
#include "platform/inifile.h"
#include "tests/painter/painterfixture.h"
#include "tests/support/testenv.h"

using namespace painter_test;

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The [SYMBOL] codes of a folder's code table, BLANK left out.
std::vector<std::pair<std::string, uint16_t>> SymbolCodes(const std::string& folder) {
  kdtq::IniFile codes(folder + "CCODE.INI");
  std::vector<std::pair<std::string, uint16_t>> out;
  for (auto& [name, value] : codes.ReadSectionValues("SYMBOL"))
    if (name != "BLANK") out.push_back({name, static_cast<uint16_t>(std::stoul(value, nullptr, 16))});
  return out;
}
}  // namespace

TEST(InstalledGlyphTables, EveryFileHoldsEverySymbolCodeInsideItsSquare) {
  for (const char* folder : {"Ini/", "Inie/"}) {
    const std::string dir = std::string(KDTQ_TEST_DATA_DIR) + folder;
    const auto codes = SymbolCodes(dir);
    ASSERT_GE(codes.size(), 91u) << folder;
    for (int n : kSizes) {
      SCOPED_TRACE(dir + "Symtbl" + std::to_string(n) + ".dat");
      const std::string bytes = ReadBytes(dir + "Symtbl" + std::to_string(n) + ".dat");
      ASSERT_EQ(0u, bytes.size() % sizeof(GlyphRecord));
      GlyphTable t;
      ASSERT_GT(t.Load(bytes.data(), bytes.size()), 0);
      for (auto& [name, code] : codes) {
        const uint16_t* bits = t.Find(code);
        ASSERT_NE(nullptr, bits) << name;
        bool any = false, outside = false;
        for (int c = 0; c < 24; ++c)
          for (int r = 0; r < 24; ++r)
            if (GlyphPixel(bits, c, r)) (c >= n || r >= n ? outside : any) = true;
        EXPECT_TRUE(any) << name;
        EXPECT_FALSE(outside) << name;
      }
    }
  }
}

TEST(InstalledGlyphTables, TheOwnerLoadsThemOnceAndFreesThemAtItsEnd) {
  App();
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(false);
  {
    SYMBOL owner(nullptr);
    EXPECT_TRUE(owner.OwnsTables());
    for (int n : kSizes) EXPECT_EQ(91, SharedGlyphTable(n)->Count()) << n;
    QImage img = WhiteImage(40, 40);
    {
      QPainter p(&img);
      SYMBOL onCanvas(&p);  // draws from the owner's tables
      EXPECT_FALSE(onCanvas.OwnsTables());
      EXPECT_EQ(24, onCanvas.DrawSymbol(&p, 0x86A2, 0, 0, 24, 0, Qt::black, Qt::white));
    }
    // The horizontal wire crosses the cell on the wire row.
    for (int x = 0; x < 24; ++x) EXPECT_EQ(qRgb(0, 0, 0), img.pixel(x, 12)) << x;
  }
  for (int n : kSizes) EXPECT_EQ(0, SharedGlyphTable(n)->Count()) << n;
}
