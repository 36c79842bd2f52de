/*
 * Turns a run's figures into the result boxes' texts; a missing figure gives no entry, except that
 * slices and period have starting texts once the run has started.
 */
#include "app/compiler/compileresult.h"

std::string LoadText(uint64_t nanoseconds) {
  std::string fraction = std::to_string(nanoseconds % 1000);
  // Pads the remainder to three digits: 1005 leaves "5", which becomes "005" and gives "1.005".
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(nanoseconds / 1000) + "." + fraction;
}

std::map<CompileBox, std::string> CompileBoxTexts(const CompileFigures& f) {
  std::map<CompileBox, std::string> out;
  if (f.fastTimeNs) out[CompileBox::FastTime] = std::to_string(*f.fastTimeNs);
  if (f.slowTimeNs) out[CompileBox::SlowTime] = std::to_string(*f.slowTimeNs);
  if (f.fastSlices) out[CompileBox::Slices] = std::to_string(*f.fastSlices);
  else if (f.started) out[CompileBox::Slices] = "1ms";
  if (f.slowPeriodMs) out[CompileBox::Period] = std::to_string(*f.slowPeriodMs) + "ms";
  else if (f.started) out[CompileBox::Period] = "5ms";
  if (f.loadNs) out[CompileBox::Load] = LoadText(*f.loadNs);
  return out;
}
