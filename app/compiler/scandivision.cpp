#include "app/compiler/scandivision.h"

#include <cstdint>
#include <string>

#include "app/compiler/codegen.h"
#include "app/compiler/compilestate.h"
#include "app/compiler/compiletables.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "platform/text.h"

namespace {
constexpr int64_t kTick = 1000000;
constexpr int64_t kFiveMs = 5000000;
constexpr int64_t kTenMs = 10000000;
constexpr int kMaxSlices = 4;

// The automatic rule: 0 fits (divisions and factor set), kCompileFailed no slicing fits.
int AutomaticDivision(CompileState& st, int64_t h, int64_t l) {
  if ((h + kHighSpeedOverhead) * 5 + l + kLowSpeedOverhead < kFiveMs) {
    st.plchDivisions = 1;
    st.plclPeriodFactor = 1;
    return 0;
  }
  st.plclPeriodFactor = 2;
  if ((h + kHighSpeedOverhead) * 10 + l + kLowSpeedOverhead <= kTenMs) {
    st.plchDivisions = 1;
    return 0;
  }
  // With n slices a tick holds the overhead, H / n and a tenth of the
  // low-speed load: n must exceed r. Nothing fits when the low-speed load
  // alone fills the ticks.
  const int64_t room = kTenMs - l - kLowSpeedOverhead - 10 * kHighSpeedOverhead;
  if (room <= 0) {
    st.plchDivisions = kMaxSlices + 1;
    return kCompileFailed;
  }
  const float r = static_cast<float>(10.0 * static_cast<double>(h) / static_cast<double>(room));
  st.plchDivisions = r < 1 ? 1 : r < 2 ? 2 : r < 3 ? 3 : r < 4 ? 4 : kMaxSlices + 1;
  return 0;
}
}  // namespace

int ComputeScanDivision(CompileState& st) {
  int result = 0;
  const int64_t h = st.plchTimeSum, l = st.plclTimeSum;
  CompileFigures& shown = st.result.figures;
  shown.fastTimeNs = st.plchTimeSum;
  shown.slowTimeNs = st.plclTimeSum;
  const int index = st.divisionChoice;
  if (index >= 1 && index <= 3) {
    const int n = index + 1;
    int factor = 1;
    int64_t load = (h + kHighSpeedOverhead) / n + (l + kLowSpeedOverhead) / 5;
    if (load > kTick) {
      load = (h + kHighSpeedOverhead) / n + (l + kLowSpeedOverhead) / 10;
      factor = 2;
      if (load > kTick) {
        st.ErrorBox("CompileError1");
        result = kCompileFailed;
      } else {
        st.PlainBox(FormatTextArgs(LookupMsgText("CompileSlowPeriod"), {TextArg::Number(factor * 5)}));
      }
    }
    st.plchDivisions = n;
    st.plclPeriodFactor = factor;
  } else if (AutomaticDivision(st, h, l) != 0) {
    st.ErrorBox("CompileError1");
    result = kCompileFailed;
  }
  // Every PLCBRK of the user ends a slice: the drive is told as many slices as
  // the code holds, never fewer (more than four stay refused below).
  if (st.plchDivisions <= kMaxSlices && st.plchUserBreaks + 1 > st.plchDivisions)
    st.plchDivisions = st.plchUserBreaks + 1;
  shown.fastSlices = st.plchDivisions;
  shown.slowPeriodMs = st.plclPeriodFactor * 5;
  shown.loadNs = static_cast<uint64_t>(l / (st.plclPeriodFactor * 5) + h / st.plchDivisions);
  if (st.plchDivisions > kMaxSlices && result == 0) {
    st.ErrorBox("CompileError1");
    result = kCompileFailed;
  }
  st.plchSliceLimit = static_cast<uint32_t>(h / st.plchDivisions);
  // The tables stay loaded for the second passes; the run frees them at its end.
  return result;
}
