#pragma once
// The P-register list window (TP_RegLst): the P registers that have a function
// text, as the work folder's P-register name file keeps them, in a grid whose
// function texts the user edits and writes back, prints and saves as CSV. An
// MDI child of the main window; it frees itself when closed.
#include <QWidget>

#include <string>

class QPainter;
class QPrinter;
class QPushButton;
class QTableWidget;

// What the printout is drawn on: a painter over pages whose printable area is
// known in device pixels and in millimetres.
class PrintSheet {
 public:
  virtual ~PrintSheet() = default;
  virtual QPainter& Painter() = 0;
  // Starts the next page; false when it could not be started.
  virtual bool NewPage() = 0;
  virtual QSize PagePixels() const = 0;
  virtual QSizeF PageMillimetres() const = 0;
};

class TP_RegLst : public QWidget {
 public:
  explicit TP_RegLst(QWidget* parent = nullptr);

  QTableWidget* StringGrid1 = nullptr;
  QPushButton* Apply = nullptr;
  QPushButton* CloseButton = nullptr;
  QPushButton* Print = nullptr;
  QPushButton* Button1 = nullptr;

  std::string WorkDir;  // where the name file is, read at creation
  int WindowMenuSlot = -1;

  // The grid as the form's string grid: row 0 holds the header cells.
  int RowCount() const;
  std::string Cells(int col, int row) const;  // CP932
  void SetCells(int col, int row, const std::string& text);

  void FormCreate();
  void FormShow();
  void ApplyClick();
  void CloseButtonClick();
  void PrintClick();
  void Button1Click();

  // Prints the grid's rows on pages of 44 rows with a frame and a header each.
  void PrintList(PrintSheet& sheet);
  void PrintPageFrame(PrintSheet& sheet);
  void PrintPageHeader(PrintSheet& sheet, int page);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QPoint At(const PrintSheet& sheet, int x, int y) const;
  void TextAt(PrintSheet& sheet, int x, int y, const std::string& text);
  void RectMm(PrintSheet& sheet, int x0, int y0, int x1, int y1);
  std::string NameFile() const;

  bool shown_ = false;
  char pageText_[10] = {};
  char titleText_[1000] = {};
};

// Creates the window as an MDI child of the main window and shows it.
TP_RegLst* OpenPRegisterList();
