// The editing calls the circuit window hands every key of the user to, driven by
// random keys, cursor positions and typed cells over the pictures of the
// round-trip corpus (or a stored circuit given by the input), then the store
// (checks, compile, store files) and the redraw of what was stored. Nothing may
// read or write outside the image, the records or the engine's tables.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "circuitfile/cellhelp.h"
#include "circuitfile/circuitengine.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/editops.h"
#include "circuitfile/operandname.h"
#include "common/cellcode.h"
#include "fuzz/circuitfile/pictures.h"
#include "fuzz/files/fuzzhome.h"

namespace {

// A cursor coordinate from a byte: mostly inside the image, sometimes just
// outside it or far off.
int Coordinate(uint8_t b, int limit) {
  if (b >= 250) return b == 255 ? -1 : limit + (b - 250);
  return b % (limit + 2) - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static S_ANALYS* engine = [] {
    kdtq::fuzz::UseInstalledData(KDTQ_FUZZ_DATA_DIR);
    return CircuitProcessingNew((kdtq::fuzz::ScratchDir() + "EDIT").c_str(), nullptr, 0);
  }();
  static char rows[60][150];
  static char* image[60];
  static bool registered = [] {
    for (int r = 0; r < 60; ++r) {
      image[r] = rows[r];
      Circuitimbuf_set(engine, rows[r], r);
    }
    return true;
  }();
  (void)registered;
  if (!engine || size < 1) return 0;

  // The picture: one of the corpus, or (index past the corpus) the element
  // record at the start of the input, up to "\xFF\xFF".
  std::vector<unsigned char> record(S_ANALYS::kBufferSize, 0), texts(S_ANALYS::kBufferSize, 0);
  size_t pos = 1;
  const size_t pick = data[0] % (kdtq::fuzz::PictureCount() + 1);
  if (pick < kdtq::fuzz::PictureCount()) {
    const kdtq::fuzz::Picture& p = kdtq::fuzz::PictureAt(pick);
    kdtq::fuzz::CopyBytes(record.data(), record.size(), p.record);
    kdtq::fuzz::CopyBytes(texts.data(), texts.size(), p.texts);
  } else {
    const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t end = std::min(in.find("\xFF\xFF"), in.size());
    kdtq::fuzz::CopyBytes(record.data(), record.size(), in.substr(0, end));
    pos = 1 + std::min(end + 2, in.size());
  }
  DrawCircuit(*engine, 1, record.data(), texts.data());

  // Operations of four bytes: what, row, column, argument.
  int row = 1, col = 0, sym = 0;
  bool stored = false;
  for (int ops = 0; pos + 4 <= size && ops < 200; pos += 4, ++ops) {
    const uint8_t what = data[pos], arg = data[pos + 3];
    row = Coordinate(data[pos + 1], 59);
    col = Coordinate(data[pos + 2], 149);
    switch (what % 9) {
      case 0:  // an element key of any page
        pfkey(engine, image, arg % 17, 110 + (what >> 4) % 13, &row, &col, &sym);
        break;
      case 1:  // a line operation
        pfkey(engine, image, 13, 117 + arg % 5, &row, &col, nullptr);
        UndoEnable(engine);
        break;
      case 2: {  // cursor keys, cell insert and delete
        static const int kKeys[] = {9, 27, 45, 46, 13};
        tabproc(engine, image, kKeys[arg % 5], &row, &col);
        break;
      }
      case 3:
      case 4: {  // a wire drawn or erased to another cell
        const int row2 = (arg & 1) ? row : Coordinate(static_cast<uint8_t>(arg * 7), 59);
        const int col2 = (arg & 1) ? Coordinate(arg, 149) : col;
        if (what % 9 == 3)
          LineDraw(engine, image, row, col, row2, col2);
        else
          LineErase(engine, image, row, col, row2, col2);
        break;
      }
      case 5: {  // an operand name typed at the cursor
        char name[16] = {};
        kdtq::fuzz::CopyBytes(name, 7, std::string_view(reinterpret_cast<const char*>(data + pos + 4), size - pos - 4));
        get_sym_mem(engine, image, name, &row, &col, arg);
        break;
      }
      case 6:
        CrctHelpGet(engine, image, row, arg % 52 - 2);
        break;
      case 7:  // a cell typed straight into the image: a glyph or two characters
        if (row >= 0 && row < 60 && col >= 0 && col + 1 < 150) {
          if (arg & 1)
            WriteCellCode(rows[row], col, static_cast<uint16_t>(((arg & 2) ? 0xEB00 : 0x8600) | (what & 0xF0) | (arg >> 4)));
          else
            rows[row][col] = static_cast<char>(arg >> 1 | 0x20);
        }
        break;
      default: {  // the store, then whatever the store drew
        if (stored) break;
        stored = true;
        int no = 1, count = 0;
        Scrct(engine, arg % 3 == 0 ? 33 : 0, &row, &col, &no, &count);
        break;
      }
    }
  }
  return 0;
}
