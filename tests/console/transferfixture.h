#pragma once
// A console set ready for the drive exchange: the installed model information
// and KdTqB 01-A1 definition lines, two in-memory grids, recorded boxes and
// memo lines, a transfer dialog over them and a simulated drive on the link's
// port holding a KdTqB parameter set (bases 0x9000 and 0xA000).
#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "app/console/parametertransfer.h"
#include "app/console/writemodeform.h"
#include "tests/console/consolefixture.h"
#include "tests/parampages/pageworkspace.h"
#include "tests/support/simdrive.h"

namespace kdtq::test {

class TransferData : public ConsoleData {
 protected:
  static constexpr uint32_t kBase1 = 0x9000, kBase2 = 0xA000;
  TransferData();
  ~TransferData() override;

  // The console's numbered message n.
  std::string Msg(int n) const { return ConsoleMessage(pages, n); }
  // Memo1's lines.
  std::vector<std::string> MemoLines() const;
  // Grids: codes "<area>-<i>" in column 0, titles "Name p" in column 1.
  void FillGrids();
  // The drive's blocks from the value arrays (words), with its ROM name.
  void LoadDrive(const std::string& romName, const std::vector<uint8_t>& attributes = {});
  // Writes the drive received, as parameter numbers of the block at base.
  std::vector<int> WrittenParameters(uint32_t base) const;

  static QApplication* App();

  MessageBoxRecorder boxes;
  // The grids, reporter and context of a page workspace, over the console's
  // program-wide value blocks, P-area table and real messages.
  PageWorkspace ws;
  MemoryGrid& grid1 = ws.grid1;
  MemoryGrid& grid2 = ws.grid2;
  RecordingReporter& reporter = ws.reporter;
  PageContext& pages = ws.ctx;
  std::vector<std::string> cpf;
  TransferTarget transfer;
  SimDrive drive;
  std::unique_ptr<TWriteModeForm> dialog;
};

}  // namespace kdtq::test
