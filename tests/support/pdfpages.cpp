#include "tests/support/pdfpages.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace kdtq::test {

int PdfPageCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "/Type /Page" (blanks optional) not followed by "s" (the page tree).
  static const std::regex kPage("/Type\\s*/Page(?!s)");
  return static_cast<int>(std::distance(std::sregex_iterator(data.begin(), data.end(), kPage), std::sregex_iterator()));
}

}  // namespace kdtq::test
