/*
 * Builds the state that drive transfer tests start from: value arrays with known numbers, filled
 * grids, a page context and a transfer target pointing at them, and last the dialog over that
 * target. LoadDrive copies the arrays as they stand at the call into the simulated drive.
 * MemoLines and WrittenParameters then give back what the dialog shows and what the drive
 * received.
 */
#include "tests/console/transferfixture.h"

#include <QPlainTextEdit>

#include "app/console/consolestate.h"
#include "app/console/modeltables.h"
#include "app/drivelink/drivelink.h"
#include "app/shared/programcommon.h"
#include "common/textlines.h"

namespace kdtq::test {

QApplication* TransferData::App() {
  // QApplication keeps references to argc and argv, so they are static and outlive this call.
  static int argc = 1;
  static char name[] = "console_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

TransferData::TransferData() {
  App();
  home.WriteStandardRegistry(true);
  drive.RegisterAsPort();
  ws.messages = LoadConsoleMessages(ConsoleTextFile());
  EXPECT_TRUE(ReadTextLines(std::string(KDTQ_TEST_DATA_DIR) + "pfiles/KdTqB01-A1.cpf", cpf, 1u << 22));
  pages.Info = &info.File();
  pages.PAreaTable = &pArea;
  pages.Block1Values = &Block1Values;
  pages.Block2Values = &Block2Values;
  transfer.pages = &pages;
  transfer.info = &info;
  transfer.pAreaTable = &pArea;
  transfer.cpfLines = &cpf;
  transfer.pageCaption = [](int block) { return block == 1 ? std::string("Block1") : std::string("Block2"); };
  // A KdTqB set of ROM 01-A1, capacity 2, control modes 0 and 1, full mode.
  SetInfo(1, 1, 0, 1, 2, 0);
  // Parameter 7 becomes 1007 in block 1 and 2007 in block 2, so a value taken from the wrong block
  // shows.
  for (int p = 0; p < 500; ++p) {
    Block1Values[static_cast<size_t>(p)] = 1000 + p;
    Block2Values[static_cast<size_t>(p)] = 2000 + p;
  }
  Block1Values[340] = 0;
  Block1Values[341] = 2;
  Block2Values[340] = 1;
  FillGrids();
  WriteBlockSelector = 0;
  AreaFirst = nullptr;
  AreaLast = nullptr;
  dialog = std::make_unique<TWriteModeForm>(nullptr, transfer);
}

TransferData::~TransferData() {
  // The dialog goes before the link closes; left to member destruction, it would outlive the link.
  dialog.reset();
  CloseDriveLink();
}

std::vector<std::string> TransferData::MemoLines() const {
  std::vector<std::string> out;
  const QString text = dialog->Memo1->toPlainText();
  // Splitting an empty text gives one empty string, which would count as a line.
  if (text.isEmpty()) return out;
  for (const QString& l : text.split('\n')) out.push_back(FromQ(l));
  return out;
}

void TransferData::FillGrids() {
  const AreaPair& pair = AreaPairNumber(1);
  for (int area = 0; area < 15; ++area)
    for (int p = pair.First[area]; p <= pair.Last[area]; ++p)
      for (MemoryGrid* g : {&grid1, &grid2}) {
        g->SetCell(kColArea, p + 1, std::string(kAreaNames[area]) + "-" + std::to_string(p - pair.First[area]));
        g->SetCell(kColTitle, p + 1, "Name " + std::to_string(p));
      }
}

void TransferData::LoadDrive(const std::string& romName, const std::vector<uint8_t>& attributes) {
  std::vector<uint16_t> b1(500), b2(500);
  for (size_t p = 0; p < 500; ++p) {
    b1[p] = static_cast<uint16_t>(Block1Values[p]);
    b2[p] = static_cast<uint16_t>(Block2Values[p]);
  }
  drive.LoadParameterDrive(romName, kBase1, kBase2, b1, b2, attributes);
}

std::vector<int> TransferData::WrittenParameters(uint32_t base) const {
  std::vector<int> out;
  // Words lie two bytes apart: address 0x92A8 is 680 bytes past 0x9000, so it is parameter 340.
  // The order and repeats of the writes are kept.
  for (const auto& [address, word] : drive.Writes())
    if (address >= base && address < base + 1000) out.push_back(static_cast<int>(address - base) / 2);
  return out;
}

}  // namespace kdtq::test
