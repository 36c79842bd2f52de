#pragma once
// What the monitor's log and CSV commands share with their tests: the save
// dialog's filter list and the piece-by-piece write of a log file.
#include <cstddef>
#include <functional>

namespace kdtq {
class AtomicFileWriter;
}

namespace kdmon {

struct LogBytes;

// The save dialog's filters (CP932): trace-back, storage, trend, CSV, BMP.
extern const char* const kLogFileFilter;

// Writes the pieces of a log in order; the number of writes that failed (a
// failed write fails the ones after it too). beforeWrite runs before each piece.
int WriteLogPieces(kdtq::AtomicFileWriter& writer, const LogBytes& bytes,
                   const std::function<void(size_t piece)>& beforeWrite = {});

}  // namespace kdmon
