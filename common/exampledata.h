#pragma once
// Installed data authored for this program (not that of any real drive) carries
// a marker line among its first lines, in its own format (a comment, or a key its
// readers ignore; a Motorola S-record file carries it as the text of its header
// record). A command that writes into a connected drive on the strength
// of such data says which example files it relies on and asks once per run
// whether to go on. A site's own file under the same name carries no marker and
// is relied on without a question.
//
// Tests and the simulated drive run without the question: KDTQ_EXAMPLE_DATA_AGREED=1
// in the environment answers it as Yes (the test home sets it).
#include <string>
#include <string_view>
#include <vector>

namespace kdtq::example {

// The text of the marker line; found anywhere in the first kMarkerWindow bytes.
inline constexpr std::string_view kMarker = "KDTQ-EXAMPLE-DATA";
inline constexpr size_t kMarkerWindow = 4096;

// Whether the file (a path as the system holds it) is example data. A missing or
// unreadable file is not: the reader that needs it reports it.
bool IsExampleFile(const std::string& path);

// The files of `paths` that are example data, each once, in the order given.
std::vector<std::string> ExampleFilesAmong(const std::vector<std::string>& paths);

// Before a write into a connected drive that rests on `files`: true to go on.
// When some of them are example data and the user has not agreed to these files
// earlier in this run, a Yes/No box (No the default) names them and asks; the
// answer Yes is remembered for the rest of the run. `english` chooses the text.
bool ConfirmDriveWrite(const std::vector<std::string>& files, bool english);

// Before the conversion window writes a parameter set from `files`: the same
// question, worded for a set written to disk for a drive.
bool ConfirmConversionWrite(const std::vector<std::string>& files, bool english);

// Forgets the answers given in this run (tests).
void ResetAnswersForTest();

}  // namespace kdtq::example
