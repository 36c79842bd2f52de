/*
 * Reads page counts and page text out of a PDF by matching patterns in its raw bytes, without
 * following its cross-reference table. PdfPageTexts splits the data into numbered objects, builds
 * a map from glyph code to text for each font name, lists the pages from the page tree, then walks
 * each page's drawing operators and looks up glyph codes in the font selected last. A reference
 * that leads nowhere yields no text instead of an error.
 */
#include "tests/support/pdfpages.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace kdtq::test {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct PdfObject {
  std::string dict;    // the text before its stream (or the whole object)
  std::string stream;  // raw stream bytes, empty without one
};

// Finds objects by searching for "N 0 obj" and the next "endobj", so generation 0 is the one it
// sees. A number met twice keeps the later object, and an object without "endobj" ends the scan.
std::map<int, PdfObject> Objects(const std::string& data) {
  std::map<int, PdfObject> out;
  static const std::regex kObj("(\\d+) 0 obj");
  for (auto it = std::sregex_iterator(data.begin(), data.end(), kObj); it != std::sregex_iterator(); ++it) {
    const size_t start = static_cast<size_t>(it->position(0) + it->length(0));
    const size_t end = data.find("endobj", start);
    if (end == std::string::npos) break;
    PdfObject o;
    const size_t s = data.find("stream", start);
    if (s != std::string::npos && s < end) {
      o.dict = data.substr(start, s - start);
      // Steps over the 6 letters of "stream" and the CR LF or LF after them, so b is at the first
      // data byte.
      size_t b = s + 6;
      if (b < data.size() && data[b] == '\r') ++b;
      if (b < data.size() && data[b] == '\n') ++b;
      const size_t e = data.rfind("endstream", end);
      // A line break before "endstream" stays in these bytes; Inflate is not disturbed by it, as
      // zlib stops at the end of its own data.
      if (e != std::string::npos && e > b) o.stream = data.substr(b, e - b);
    } else {
      o.dict = data.substr(start, end - start);
    }
    out[std::stoi((*it)[1].str())] = std::move(o);
  }
  return out;
}

std::string Inflate(const std::string& in) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::string();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  std::string out;
  char buffer[16384];
  int rc = Z_OK;
  // Each round empties the buffer into out: 40000 bytes of text arrive as 16384, 16384 and 7232.
  // The loop ends at the end of the data, and also on damaged or cut-off input, where what was
  // decoded so far is kept.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  return out;
}

std::string StreamText(const PdfObject& o) {
  return o.dict.find("/FlateDecode") != std::string::npos ? Inflate(o.stream) : o.stream;
}

// The lead byte holds the top bits and each byte after it 6 more: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16BE hex (surrogate pairs joined) as UTF-8.
std::string Utf16HexToUtf8(const std::string& hex) {
  std::string out;
  uint32_t high = 0;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
    const uint32_t u = static_cast<uint32_t>(std::stoul(hex.substr(i, 4), nullptr, 16));
    if (u >= 0xD800 && u < 0xDC00) {
      high = u;
      continue;
    }
    // A high surrogate is held until the next unit: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600.
    AppendUtf8(out, high ? 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00) : u);
    high = 0;
  }
  return out;
}

using UnicodeMap = std::map<uint32_t, std::string>;

// Reads just the bfchar and bfrange sections of a font's Unicode map, so the code pairs of its
// codespace section are not taken for mappings.
UnicodeMap ParseCMap(const std::string& cmap) {
  UnicodeMap map;
  static const std::regex kChar("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>");
  static const std::regex kRange("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]+>|\\[[^\\]]*\\])");
  static const std::regex kHex("<([0-9A-Fa-f]+)>");
  size_t pos = 0;
  while ((pos = cmap.find("beginbf", pos)) != std::string::npos) {
    // Both section kinds start with "beginbf"; comparing 12 characters tells them apart, and the
    // matching end word is then searched for.
    const bool range = cmap.compare(pos, 12, "beginbfrange") == 0;
    const size_t end = cmap.find(range ? "endbfrange" : "endbfchar", pos);
    if (end == std::string::npos) break;
    const std::string body = cmap.substr(pos, end - pos);
    if (range) {
      for (auto it = std::sregex_iterator(body.begin(), body.end(), kRange); it != std::sregex_iterator(); ++it) {
        const uint32_t a = static_cast<uint32_t>(std::stoul((*it)[1].str(), nullptr, 16));
        const uint32_t b = static_cast<uint32_t>(std::stoul((*it)[2].str(), nullptr, 16));
        const std::string dst = (*it)[3].str();
        // A list gives each code its own text: <0003> <0005> [<0041> <0042> <0043>] maps 3, 4 and
        // 5 to A, B and C. Whichever ends first, list or range, ends the loop.
        if (dst[0] == '[') {
          uint32_t g = a;
          for (auto h = std::sregex_iterator(dst.begin(), dst.end(), kHex); h != std::sregex_iterator() && g <= b;
               ++h, ++g)
            map[g] = Utf16HexToUtf8((*h)[1].str());
        } else {
          const std::string hex = dst.substr(1, dst.size() - 2);
          uint32_t first = static_cast<uint32_t>(std::stoul(hex.substr(hex.size() - 4), nullptr, 16));
          // A single target counts up with the code: <0010> <0012> <0061> maps 0x10, 0x11 and 0x12
          // to a, b and c. A range of more than 65536 codes maps nothing.
          for (uint32_t g = a; g <= b && b - a < 65536; ++g) {
            std::string out;
            AppendUtf8(out, first + (g - a));
            map[g] = out;
          }
        }
      }
    } else {
      for (auto it = std::sregex_iterator(body.begin(), body.end(), kChar); it != std::sregex_iterator(); ++it)
        map[static_cast<uint32_t>(std::stoul((*it)[1].str(), nullptr, 16))] = Utf16HexToUtf8((*it)[2].str());
    }
    pos = end;
  }
  return map;
}

// The object number behind a key such as "/Contents 7 0 R" (here 7), or -1 without one. No object
// has the number -1, so a lookup with it finds nothing and callers need no check of their own.
int Ref(const std::string& dict, const std::string& key) {
  const std::regex r(key + "\\s+(\\d+) 0 R");
  std::smatch m;
  return std::regex_search(dict, m, r) ? std::stoi(m[1].str()) : -1;
}

}  // namespace

// Opens the file itself because ReadAll gives an empty string both for an empty file and for one
// that cannot be opened; here the first counts 0 and the second -1.
int PdfPageCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "/Type /Page" (blanks optional) not followed by "s" (the page tree).
  static const std::regex kPage("/Type\\s*/Page(?!s)");
  return static_cast<int>(std::distance(std::sregex_iterator(data.begin(), data.end(), kPage), std::sregex_iterator()));
}

std::vector<std::string> PdfPageTexts(const std::string& path) {
  const std::string data = ReadAll(path);
  if (data.empty()) return {};
  const std::map<int, PdfObject> objects = Objects(data);
  auto object = [&](int n) -> const PdfObject* {
    auto it = objects.find(n);
    return it == objects.end() ? nullptr : &it->second;
  };
  // Fonts by resource name, each with its Unicode map.
  std::map<std::string, UnicodeMap> fonts;
  static const std::regex kFontRef("/(F\\d+)\\s+(\\d+) 0 R");
  for (const auto& [n, o] : objects) {
    for (auto it = std::sregex_iterator(o.dict.begin(), o.dict.end(), kFontRef); it != std::sregex_iterator(); ++it) {
      const PdfObject* font = object(std::stoi((*it)[2].str()));
      // Names are shared by the whole file: the first font with a usable map keeps the name, and
      // later references to it are passed over.
      if (!font || fonts.count((*it)[1].str())) continue;
      const PdfObject* cmap = object(Ref(font->dict, "/ToUnicode"));
      if (cmap) fonts[(*it)[1].str()] = ParseCMap(StreamText(*cmap));
    }
  }
  // Pages in the order of the page tree.
  std::vector<int> pages;
  static const std::regex kKids("/Kids\\s*\\[([^\\]]*)\\]");
  static const std::regex kRefs("(\\d+) 0 R");
  for (const auto& [n, o] : objects) {
    if (!std::regex_search(o.dict, std::regex("/Type\\s*/Pages"))) continue;
    std::smatch m;
    if (!std::regex_search(o.dict, m, kKids)) continue;
    const std::string kids = m[1].str();
    for (auto it = std::sregex_iterator(kids.begin(), kids.end(), kRefs); it != std::sregex_iterator(); ++it)
      pages.push_back(std::stoi((*it)[1].str()));
  }
  std::vector<std::string> texts;
  // One pattern for both operators keeps them in drawing order: group 1 is set for a font
  // selection (Tf), group 2 for a shown hex string (Tj).
  static const std::regex kOps("/(F\\d+)\\s+[-0-9.]+\\s+Tf|<([0-9A-Fa-f]*)>\\s*Tj");
  for (int p : pages) {
    std::string text;
    const PdfObject* page = object(p);
    const PdfObject* contents = page ? object(Ref(page->dict, "/Contents")) : nullptr;
    if (contents) {
      const std::string content = StreamText(*contents);
      const UnicodeMap* font = nullptr;
      for (auto it = std::sregex_iterator(content.begin(), content.end(), kOps); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) {
          auto f = fonts.find((*it)[1].str());
          font = f == fonts.end() ? nullptr : &f->second;
          continue;
        }
        const std::string hex = (*it)[2].str();
        // Four hex digits make one glyph code: <00240025> is looked up as 0x24 and 0x25. Without a
        // known font the string is passed over.
        for (size_t i = 0; font && i + 4 <= hex.size(); i += 4) {
          auto g = font->find(static_cast<uint32_t>(std::stoul(hex.substr(i, 4), nullptr, 16)));
          if (g == font->end() || g->second == " " || g->second == "\t") continue;
          // Ligatures as the letters they join.
          text += g->second == "\xEF\xAC\x81" ? "fi" : g->second == "\xEF\xAC\x82" ? "fl" : g->second;
        }
      }
    }
    // Pushed even when no text was found, so that the index in the result stays the page's place
    // in the tree.
    texts.push_back(text);
  }
  return texts;
}

}  // namespace kdtq::test
