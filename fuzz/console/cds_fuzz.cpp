// Opening a parameter set file: arbitrary bytes as the .cds file (first part of
// the input) against the installed model information file, or against arbitrary
// bytes as that file too (second part, when there is one); then the first part
// as a newer installed model information file. Nothing may overrun, and a
// refused file leaves the model information file as it was.
#include <cstdlib>
#include <string>

#include "app/console/parameterset.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/fileio.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string installed = [] {
    std::string text;
    kdtq::io::ReadWhole(kdtq::disk::Name(std::string(KDTQ_FUZZ_DATA_DIR) + "infomation.ini"), text);
    return text;
  }();
  const std::vector<std::string_view> parts =
      kdtq::fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
  const std::string info = parts[1].empty() ? installed : std::string(parts[1]);
  const std::string infoPath = kdtq::fuzz::ScratchFile("infomation.ini", info);
  const std::string setPath = kdtq::fuzz::ScratchFile("set.cds", parts[0]);

  InfoIni infoIni(infoPath);
  PAreaRecords pArea{};
  ConsoleHeader header;
  ParameterSetTarget target;
  target.info = &infoIni;
  target.pAreaTable = &pArea;
  target.header = &header;
  target.showMessage = [](int) {};
  const int result = InitParameterSet(target, 1, setPath);
  std::string after;
  kdtq::io::ReadWhole(kdtq::disk::Name(infoPath), after);
  if (result != 0 && after != info) std::abort();
  if (result == 0) {
    for (const PAreaRecord& r : pArea)
      if (r.Dot < 0 || r.Dot > 3 || r.Keta < 0 || r.Keta > 7) std::abort();
    if (AreaFirst[15] != 499 || AreaLast[15] != 500) std::abort();
  }
  InitParameterSet(target, 0, "");
  // The same bytes as an installed model information file of another release:
  // the home copy takes it with its selection kept, or stays whole.
  static const std::string installedDir = [] {
    const std::string d = kdtq::fuzz::ScratchDir() + "installed/";
    kdtq::path::MakeDirs(d);
    return d;
  }();
  kdtq::fuzz::ScratchFile("installed/infomation.ini", parts[0]);
  if (RefreshModelInformation(kdtq::fuzz::ScratchDir(), installedDir) < 0) std::abort();
  return 0;
}
