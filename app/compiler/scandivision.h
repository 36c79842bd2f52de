#pragma once
// How the high-speed program is cut into 1-ms slices and which period the
// low-speed program gets, from the execution-time sums of both programs'
// first pass. Each 1-ms tick pays the high-speed task's overhead and one
// slice; the low-speed task and its overhead are spread over its period.
class CompileState;

// Fixed overheads and budgets, nanoseconds.
inline constexpr long long kHighSpeedOverhead = 680000;
inline constexpr long long kLowSpeedOverhead = 270000;

// Sets plchDivisions (1..4), plclPeriodFactor (1: 5 ms, 2: 10 ms) and
// plchSliceLimit, and the result fields Edit1 (high-speed sum), Edit3
// (low-speed sum), Edit2 (slices), Edit4 (period) and Edit8 (load per
// millisecond in microseconds, three decimals: "0.290"). The division box chooses: automatic, or 2, 3,
// 4 slices (the period then grows to 10 ms when 5 ms does not fit, with a
// message). -12 after the error box "CompileError1" when no division fits.
// The compile tables are released in every case.
int ComputeScanDivision(CompileState& st);
