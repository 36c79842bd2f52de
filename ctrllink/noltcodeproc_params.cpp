// Parameter images of a program's parameter file, in the order the controller
// keeps them.
#include <cstddef>
#include <cstring>

#include "ctrllink/loader.h"
#include "ctrllink/noltcodeproc.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

#include "common/paramfile.h"

namespace ctrllink {
namespace {

// Copies the first count values as raw bytes and fills the rest with zeros when the vector is
// shorter, so a section is count * sizeof(T) bytes long whatever the vector holds. Five 2-byte
// values asked of a vector of three give 6 data bytes and 4 zero bytes.
template <typename T>
void Append(std::vector<uint8_t>& out, const std::vector<T>& values, size_t count) {
  const size_t n = std::min(count, values.size());
  const auto* p = reinterpret_cast<const uint8_t*>(values.data());
  out.insert(out.end(), p, p + n * sizeof(T));
  out.resize(out.size() + (count - n) * sizeof(T), 0);
}

// The counts of a head start here and run to its end.
constexpr size_t kCountsAt = offsetof(PrmHead, b0);

}  // namespace

// Section lengths come from the head's counts, not from the vector sizes. ParameterFileFromArea
// finds the sections again from those counts alone, so the order and widths here must match its
// arithmetic.
std::vector<uint8_t> ParameterImage(const PrmProc& image) {
  const PrmHead& h = image.Head();
  std::vector<uint8_t> out;
  Append(out, image.kr, h.kr);
  Append(out, image.ts, h.ts);
  Append(out, image.tr, h.tr);
  Append(out, image.ki, h.ki);
  Append(out, image.np, h.np);
  for (int g = 0; g < kPrmGroups; ++g) Append(out, image.piGroup[g], size_t{h.piGroup[g]} * kPrmPiEntry);
  for (int g = 0; g < kPrmGroups; ++g) Append(out, image.prGroup[g], size_t{h.prGroup[g]} * kPrmPrEntry);
  return out;
}

std::string ParameterProgram(const PrmProc& image) {
  return kdtq::path::ChangeExt(kdtq::path::FileNameOf(kdtq::path::ToSlash(image.ProgramName())), "");
}

std::vector<uint8_t> ParameterArea(const std::string& program) {
  PrmProc values(program.c_str());
  std::string raw;
  if (!kdtq::ReadWholeFile(values.ParPath(), raw) || raw.size() < kPrmHeadSize) return {};
  PrmHead head;
  std::memcpy(&head, raw.data(), sizeof head);
  if (head.format != kPrmFormat) return {};
  // The head as the file holds it (its flags included), with the counts the
  // image is built from.
  std::memcpy(reinterpret_cast<uint8_t*>(&head) + kCountsAt, reinterpret_cast<const uint8_t*>(&values.Head()) + kCountsAt,
              sizeof head - kCountsAt);
  // The gap between the end of the head and byte 100 stays zero; the image starts at byte 100.
  std::vector<uint8_t> area(kParImageBase, 0);
  std::memcpy(area.data(), &head, sizeof head);
  const std::vector<uint8_t> image = ParameterImage(values);
  area.insert(area.end(), image.begin(), image.end());
  return area;
}

std::string ParameterFileFromArea(const uint8_t* area, size_t size) {
  if (!area || size < static_cast<size_t>(kParImageBase)) return {};
  PrmHead h;
  std::memcpy(&h, area, sizeof h);
  if (h.format != kPrmFormat) return {};
  const size_t reals = 4u * (size_t{h.kr} + h.ts + h.tr), ki = 2u * h.ki, np = 2u * h.np;
  size_t groups = 0;
  for (int g = 0; g < kPrmGroups; ++g) groups += size_t{h.piGroup[g]} * kPrmPiEntry + size_t{h.prGroup[g]} * kPrmPrEntry;
  const uint8_t* image = area + kParImageBase;
  // The subtraction cannot wrap because size was checked against kParImageBase above. Surplus
  // bytes after the image are accepted and dropped.
  if (size - kParImageBase < reals + ki + np + groups) return {};
  // The file keeps ki first, then kr, TS, TR, NP and the groups.
  std::string file(reinterpret_cast<const char*>(area), sizeof h);
  // With kr=2, TS=1, TR=1 and ki=3, reals is 16 and ki is 6, so ki lies at image bytes 16 to 21
  // and NP starts at 22.
  file.append(reinterpret_cast<const char*>(image + reals), ki);
  file.append(reinterpret_cast<const char*>(image), reals);
  // NP and the groups are neighbours in both layouts, so one copy moves them.
  file.append(reinterpret_cast<const char*>(image + reals + ki), np + groups);
  return file;
}

// The program number comes from now alone; before supplies only the values to compare against.
int NoltCodeProc::TransferParameters(PrmProc* now, PrmProc* before) {
  if (!now || !before) return kLoaderBadRequest;
  const std::string program = ParameterProgram(*now);
  return TransferImages(ProgramNumber(program.c_str()), ParameterImage(*now), ParameterImage(*before));
}

}  // namespace ctrllink
