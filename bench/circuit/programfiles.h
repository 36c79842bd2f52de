#pragma once
// The store files of a program for the circuit window's benchmarks and
// pictures, written as the editor stores them.
#include <string>

namespace benchprogram {

// One ladder line of a circuit record on display row `row`: a contact in the
// first column and an output coil in the last, both on operand number `n`.
std::string ContactAndCoil(int row, int n);
// A text of a circuit's text record, right of the coil on display row `row`.
std::string LineText(int row, const std::string& text);
// Writes <work><name>.smb and .msg: `circuits` circuits, each of them `record`
// and `texts` (the end mark of the text record is added here).
void WriteProgramFiles(const std::string& work, const std::string& name, const std::string& record,
                       const std::string& texts, int circuits = 1);

}  // namespace benchprogram
