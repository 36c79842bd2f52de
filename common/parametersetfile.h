#pragma once
// Writing a parameter set file (.cds): an INI text file with [info] (the set's
// model, application mode, control modes, capacity and ROM) and the values of
// the two setting blocks in [Parameter1]/[Parameter2] under the keys "0",
// "1", ... Writing over an existing file keeps its other keys and sections;
// everything is put together in memory and the file is replaced in one atomic
// step, so a failed write leaves the old file whole and a new name without a
// file. A read-only file is never replaced.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kdtq {
class IniFile;
}

struct ParameterSetWrite {
  // [info] keys and values, in the order a new file lists them.
  std::vector<std::pair<std::string, std::string>> info;
  // count values of each block, written to keys "0" .. count - 1.
  const int32_t* block1 = nullptr;
  const int32_t* block2 = nullptr;
  int count = 0;
  // Further sections, written into the file in memory before it is replaced;
  // false refuses the whole write.
  std::function<bool(kdtq::IniFile&)> more;
};

// 0 written; -1 the file could not be written (it is then as it was).
int WriteParameterSetFile(const std::string& path, const ParameterSetWrite& content);
// The bytes WriteParameterSetFile would write to path (the file's other keys
// and sections kept), for a caller that writes the file together with others.
// 0, or -1 when the content is refused or the file is read-only.
int ParameterSetFileText(const std::string& path, const ParameterSetWrite& content, std::string& text);

// Whether a file exists and nobody may write it (what a read-only file is on
// Windows): a replace, which a rename could do in a writable folder, must
// leave it alone.
bool IsReadOnlyFile(const std::string& path);
