#pragma once
// Pages of a PDF file as tests count and read them.
#include <string>
#include <vector>

namespace kdtq::test {

// The page objects of a PDF file; -1 when it cannot be read.
int PdfPageCount(const std::string& path);

// The text of each page of a PDF file as the printing engine wrote it (UTF-8,
// glyphs in drawing order through each font's Unicode map, blanks dropped);
// empty when the file cannot be read. Enough for the files Qt's PDF writer
// makes, not a reader of PDF files in general.
std::vector<std::string> PdfPageTexts(const std::string& path);

}  // namespace kdtq::test
