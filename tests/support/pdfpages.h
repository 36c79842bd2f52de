#pragma once
// Pages of a PDF file as tests count them.
#include <string>

namespace kdtq::test {

// The page objects of a PDF file; -1 when it cannot be read.
int PdfPageCount(const std::string& path);

}  // namespace kdtq::test
