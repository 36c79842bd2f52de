#pragma once
// The set-up the circuit window's benchmarks share: an off-screen application
// over a home seeded with the built data, boxes answered at once, a main window
// whose high-speed task holds one program, the glyph tables, and that program's
// circuit window open.
#include <QApplication>

#include <functional>
#include <memory>
#include <string>

#include "bench/program/benchhome.h"

class SYMBOL;
class TCircuitForm;
class TMainForm;

class BenchCircuitSession {
 public:
  // Writes the program's store files into a work folder under a name.
  using ProgramWriter = std::function<void(const std::string& work, const std::string& name)>;

  BenchCircuitSession(int& argc, char** argv);
  ~BenchCircuitSession();

  // Puts `name` in the tree, writes its files with `write` and opens its
  // circuit window.
  TCircuitForm* Open(const std::string& name, const ProgramWriter& write);

 private:
  BenchHome home_;
  QApplication app_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<SYMBOL> glyphs_;
};
