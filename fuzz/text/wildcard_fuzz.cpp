// Wildcard patterns and names from outside (section values, archive members,
// names on disk): the match steps by character and never reads past either
// text, and it keeps its promises: a name without wildcards matches itself,
// '*' matches anything, and the case of ASCII letters never matters; a name's
// last separator is found wherever a scan by character finds it.
#include <cstdlib>

#include "common/filematch.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/atomicfile.h"
#include "platform/cp932scan.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    const std::string dir = kdtq::fuzz::ScratchDir() + "match/";
    kdtq::path::MakeDirs(dir);
    for (const char* n : {"a.par", "\x95\x5C\x8E\xA6.mot", "\x83\x63.lst", "\x83\x43.lst", "B.SMB"})
      kdtq::AtomicWriteFile(dir + n, n);
    return dir;
  }();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t cut = in.empty() ? 0 : static_cast<unsigned char>(in[0]) % (in.size());
  const std::string pattern(in.substr(in.empty() ? 0 : 1, cut > 0 ? cut - 1 : 0));
  const std::string name(in.substr(std::min(in.size(), cut)));

  const bool m = WildcardMatch(pattern, name);
  if (m != WildcardMatch(pattern, kdtq::cp932::UpperAscii(name))) std::abort();
  if (!WildcardMatch("*", name)) std::abort();
  if (kdtq::cp932::FindAny(name, "*?") == kdtq::cp932::npos && !WildcardMatch(name, name)) std::abort();
  if (IsPlainFileName(name) && (kdtq::cp932::FindAny(name, "/\\") != kdtq::cp932::npos || !kdtq::cp932::IsValid(name)))
    std::abort();
  // The last separator, searched from the end, is the last one a scan from the
  // start meets.
  size_t last = kdtq::cp932::npos;
  for (size_t i = 0; i < name.size(); i = kdtq::cp932::Next(name, i))
    if (kdtq::cp932::CharSize(name, i) == 1 && (name[i] == '/' || name[i] == '\\')) last = i;
  if (kdtq::cp932::FindLastAny(name, "/\\") != last) std::abort();
  FindMatchingFiles(folder, pattern);
  return 0;
}
