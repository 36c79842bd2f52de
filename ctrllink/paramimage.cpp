// Parameter images of a program's parameter file, in the order the controller
// keeps them.
#include <cstring>

#include "ctrllink/loader.h"
#include "ctrllink/noltcodeproc.h"
#include "platform/paths.h"

#include "common/prmproc.h"

namespace ctrllink {
namespace {

// Writes exactly count elements: as many as the vector holds are copied as raw bytes, and any
// shortfall is filled with zeros so that later sections keep their offsets. With count 3 and two
// 16-bit values, four data bytes and two zero bytes are added.
template <typename T>
void Append(std::vector<uint8_t>& out, const std::vector<T>& values, size_t count) {
  const size_t n = std::min(count, values.size());
  const auto* p = reinterpret_cast<const uint8_t*>(values.data());
  out.insert(out.end(), p, p + n * sizeof(T));
  out.resize(out.size() + (count - n) * sizeof(T), 0);
}

}  // namespace

// The counts in the head, not the vector sizes, fix each section's length, so two images with
// equal heads are equally long.
std::vector<uint8_t> ParameterImage(const PrmProc& image) {
  const PrmHead& h = image.Head();
  std::vector<uint8_t> out;
  Append(out, image.kr, h.kr);
  Append(out, image.ts, h.ts);
  Append(out, image.tr, h.tr);
  Append(out, image.ki, h.ki);
  Append(out, image.np, h.np);
  // size_t widens the group's entry count before it is multiplied into elements.
  for (int g = 0; g < kPrmGroups; ++g) Append(out, image.piGroup[g], size_t{h.piGroup[g]} * kPrmPiEntry);
  for (int g = 0; g < kPrmGroups; ++g) Append(out, image.prGroup[g], size_t{h.prGroup[g]} * kPrmPrEntry);
  return out;
}

std::string ParameterProgram(const PrmProc& image) {
  return kdtq::path::ChangeExt(kdtq::path::FileNameOf(kdtq::path::ToSlash(image.ProgramName())), "");
}

int NoltCodeProc::TransferParameters(PrmProc* now, PrmProc* before) {
  if (!now || !before) return kLoaderBadRequest;
  const std::string program = ParameterProgram(*now);
  return TransferImages(ProgramNumber(program.c_str()), ParameterImage(*now), ParameterImage(*before));
}

}  // namespace ctrllink
