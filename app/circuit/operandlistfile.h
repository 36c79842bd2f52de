#pragma once
// The operand list file "SPBList.lst" as the operand selection dialog reads and
// writes it: per kind a section ("Register" or "Relay") whose key "Section"
// holds the captions of the kind buttons (a comma list) and whose other lines
// are "operand=description" in list order. Keys hold blanks (a name shorter
// than six characters is padded) and keep their order, so the lines are read
// as they stand.
//
// The dialog relies on fixed list positions: the jump tables give the first
// position of each kind button, and in the register list positions 125 to 224
// are the P registers P-00 to P-99, whose description is "P-NN function text".
#include <array>
#include <string>
#include <vector>

namespace kdtq {
class IniFile;
}
namespace pregs {
class PRegisterList;
}

inline constexpr std::array<int, 8> RegisterJumpTable = {0, 50, 81, 93, 109, 125, 225, 352};
inline constexpr std::array<int, 24> RelayJumpTable = {0,   64,  128, 144, 160, 273, 353, 377, 401, 369, 393, 417,
                                                       425, 449, 473, 497, 441, 465, 489, 513, 521, 537, 553, 569};
inline constexpr int kPRegisterFirst = 125;
inline constexpr int kPRegisterCount = 100;
inline constexpr int kPRegisterItem = 5;  // the register list's kind button of the P registers
inline constexpr int kOperandNameSize = 6;

// Descriptions of entries that cannot be chosen (CP932 for the Japanese one).
extern const char* const kReservedTextJa;
inline constexpr const char* kReservedTextEn = "Not Used";

struct OperandEntry {
  std::string name;         // six characters at least (blank padded)
  std::string description;  // the text after "="
  // "name=description" as the list shows it.
  std::string Text() const { return name + "=" + description; }
  // The first six characters: the operand a choice gives.
  std::string Operand() const;
};

struct OperandList {
  std::vector<std::string> captions;   // of the kind buttons
  std::vector<OperandEntry> entries;   // in list order
};

// Section of a kind: 0 "Register", anything else "Relay".
const char* OperandSection(int kind);
// The first list position of kind button `item`, or -1 for an item the table lacks.
int JumpPosition(int kind, int item);
// The radio item whose part of the list holds the position: the item of the
// nearest jump position at or before it; -1 when there is none.
int KindItemOf(int kind, int position);
bool IsPRegisterPosition(int position);
// A reserved entry's description ("現在未使用" or "Not Used").
bool IsReservedDescription(const std::string& description);

// The section's lines in file order; the "Section" line gives the captions and
// lines without "=" are no entries.
OperandList ReadOperandList(const kdtq::IniFile& file, int kind);

// Gives every register named in a P-register name file its description
// "P-NN function text"; a name the list lacks is appended as a new entry. Lines
// with fewer than three fields and lines that are no data are passed over.
void ApplyPRegisterNames(OperandList& list, const pregs::PRegisterList& names);

// The function text of a P-register description (after "P-NN ").
std::string PRegisterText(const std::string& description);

// Writes the descriptions of entries into the "Register" section of a list file
// in one atomic replace: each key keeps its line and spelling; a name the
// section lacks is added at its end. false when the file could not be written
// (it is then unchanged).
bool WriteRegisterDescriptions(const std::string& path, const std::vector<OperandEntry>& entries);
