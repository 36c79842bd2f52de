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
// plchSliceLimit, and the run's figures (both sums, the slices, the period and
// the load per millisecond), which it reports. The division box's choice of
// the run (divisionChoice) decides: automatic, or 2, 3, 4 slices (the period
// then grows to 10 ms when 5 ms does not fit, with a message). -12 after the
// error box "CompileError1" when no division fits.
int ComputeScanDivision(CompileState& st);
