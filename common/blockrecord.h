#pragma once
// The flat record about one function block of a circuit that the circuit
// library's function-block exports take and return. The library, the circuit
// window, its parameter window and the printing share this one declaration;
// the circuit window calls it the element context.
//
// It crosses library boundaries in-process only (it holds pointers) and is
// never written to a file.
#include <cstdint>

class S_ANALYS;

struct FuncInfRecord {
  static constexpr int kArgs = 20;          // argument slots of a block
  static constexpr int kTextSize = 100;     // the fixed text fields
  static constexpr int kLabelSize = 10;     // the operand label field
  static constexpr int kNameSize = 6;       // characters of the operand label in use
  static constexpr int kArgTextSize = 80;   // each caller buffer behind names[] and values[]

  S_ANALYS* model;                 // the program's circuit engine
  char programName[kTextSize];     // caller's text (program name)
  char subDisplay[kTextSize];      // caller's text (sub-display descriptor)
  int32_t circuit;                 // circuit number
  int32_t row;                     // image row of the block's glyph
  int32_t column;                  // image byte column of the glyph
  uint16_t code;                   // the glyph cell (lead byte high)
  char label[kLabelSize];          // 6 characters above the glyph, zero-padded
  char blockName[kTextSize];       // block title
  int32_t count;                   // number of arguments
  int32_t outputs;                 // number of outputs
  char* names[kArgs];              // caller's buffers (kArgTextSize) for register names
  char* values[kArgs];             // caller's buffers (kArgTextSize) for constant value texts
  char labels[kArgs][kTextSize];   // argument descriptions
  int32_t radix;                   // 10 or 16: base of constant value texts
};

using ElementContext = FuncInfRecord;
