#pragma once
// What the monitor's log and CSV commands share with their tests: the save
// dialog's filter list and the piece-by-piece write of a log file.
#include <cstddef>
#include <functional>

#include <string>

namespace kdtq {
class AtomicFileWriter;
}

namespace kdmon {

struct LogDataSet;
struct LogTrailer;

// The save dialog's filters (CP932): trace-back, storage, trend, CSV, BMP.
extern const char* const kLogFileFilter;
struct MonitorShared;
// The same in the captions' language (Filter1, 2, 3 and 5, then BMP); the
// built-in list when a caption is missing.
std::string SaveFileFilter(const MonitorShared& s);

struct LogWriteResult {
  int Failures = 0;          // writes that failed (a failed write fails the ones after it too)
  bool FormatError = false;  // the record's layout is neither 0 nor 1: no record written
};

// Writes the log of a mode piece by piece in file order, each piece straight
// into the writer (the whole file is never held a second time). beforeWrite runs
// before each piece.
LogWriteResult WriteLogPieces(kdtq::AtomicFileWriter& writer, int mode, const LogDataSet& data,
                              const LogTrailer& trailer, const std::function<void(size_t piece)>& beforeWrite = {});

}  // namespace kdmon
