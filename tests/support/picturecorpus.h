#pragma once
// Hand-made circuit pictures: the pictures the circuit compile accepts, and
// the helpers that put a picture into a circuit image and show an image as
// picture text. Pictures are written as text, two characters per cell: a
// token of the legend becomes its glyph, any other pair is copied as its two
// bytes (names, values, output names, texts).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/circuitfixture.h"

namespace kdtq::test {

using Picture = std::vector<std::string>;

// Tokens of the element rows and their glyph codes.
const std::map<std::string, uint16_t>& Legend();
void PutPicture(TestImage& image, const Picture& pic);
// The image as picture text (rows 0 .. last non-blank), for failure messages.
std::string Render(const TestImage& image);
// An element row from its left part, wired on to an output at byte 86 with
// its name and end cell.
std::string Out(const std::string& left, const std::string& name);

struct PictureCase {
  const char* name;
  Picture picture;
};
// Pictures the circuit compile accepts; each comes back byte for byte.
std::vector<PictureCase> AcceptedPictures();

}  // namespace kdtq::test
