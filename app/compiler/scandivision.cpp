#include "app/compiler/scandivision.h"

#include <cstdint>
#include <string>

#include "app/compiler/codegen.h"
#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "app/compiler/compiletables.h"
#include "platform/text.h"

namespace {
constexpr int64_t kTick = 1000000;
constexpr int64_t kFiveMs = 5000000;
constexpr int64_t kTenMs = 10000000;
constexpr int kMaxSlices = 4;

// Nanoseconds as microseconds with three decimals for the result box
// (290 -> "0.290", 250000 -> "250.000"); the box's label names the unit.
std::string LoadText(uint64_t nanoseconds) {
  std::string fraction = std::to_string(nanoseconds % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(nanoseconds / 1000) + "." + fraction;
}

void SetEdit(CompileState& st, int n, const std::string& text) {
  if (st.sink) st.sink->SetEdit(n, text);
}

// The automatic rule: 0 fits (divisions and factor set), -12 no slicing fits.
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
    return -12;
  }
  const float r = static_cast<float>(10.0 * static_cast<double>(h) / static_cast<double>(room));
  st.plchDivisions = r < 1 ? 1 : r < 2 ? 2 : r < 3 ? 3 : r < 4 ? 4 : kMaxSlices + 1;
  return 0;
}
}  // namespace

int ComputeScanDivision(CompileState& st) {
  int result = 0;
  const int64_t h = st.plchTimeSum, l = st.plclTimeSum;
  SetEdit(st, 1, std::to_string(st.plchTimeSum));
  SetEdit(st, 3, std::to_string(st.plclTimeSum));
  const int index = st.sink ? st.sink->PlcBreakIndex() : 0;
  if (index >= 1 && index <= 3) {
    const int n = index + 1;
    int factor = 1;
    int64_t load = (h + kHighSpeedOverhead) / n + (l + kLowSpeedOverhead) / 5;
    if (load > kTick) {
      load = (h + kHighSpeedOverhead) / n + (l + kLowSpeedOverhead) / 10;
      factor = 2;
      if (load > kTick) {
        if (st.sink) st.sink->ErrorBox("CompileError1");
        result = -12;
      } else if (st.sink) {
        st.sink->PlainBox(kdtq::Utf8ToCp932("PLCL処理周期を") + std::to_string(factor * 5) +
                          kdtq::Utf8ToCp932("[ms]に変更しました。"));
      }
    }
    st.plchDivisions = n;
    st.plclPeriodFactor = factor;
  } else if (AutomaticDivision(st, h, l) != 0) {
    if (st.sink) st.sink->ErrorBox("CompileError1");
    result = -12;
  }
  // Every PLCBRK of the user ends a slice: the drive is told as many slices as
  // the code holds, never fewer (more than four stay refused below).
  if (st.plchDivisions <= kMaxSlices && st.plchUserBreaks + 1 > st.plchDivisions)
    st.plchDivisions = st.plchUserBreaks + 1;
  SetEdit(st, 2, std::to_string(st.plchDivisions));
  SetEdit(st, 4, std::to_string(st.plclPeriodFactor * 5) + "ms");
  SetEdit(st, 8, LoadText(static_cast<uint64_t>(l / (st.plclPeriodFactor * 5) + h / st.plchDivisions)));
  if (st.plchDivisions > kMaxSlices && result == 0) {
    if (st.sink) st.sink->ErrorBox("CompileError1");
    result = -12;
  }
  st.plchSliceLimit = static_cast<uint32_t>(h / st.plchDivisions);
  // The tables stay loaded for the second passes; the run frees them at its end.
  return result;
}
