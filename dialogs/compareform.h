#pragma once
// The project compare's window: it runs the compare when it shows and lists the
// differences in a grid of four columns (group, item, the open project, the
// compared project), whose circuit lines are drawn with the cell painter.
#include <QDialog>
#include <QStyledItemDelegate>
#include <memory>
#include <string>

#include "dialogs/comparecolumns.h"

class QTableWidget;
class SYMBOL;
class TCompareForm;

// Draws the cells of the two project columns through the form.
class CompareCellDelegate : public QStyledItemDelegate {
 public:
  CompareCellDelegate(TCompareForm* form, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TCompareForm* form_;
};

class TCompareForm : public QDialog {
 public:
  static constexpr int kFileBytes = 500;  // the compared project file, with its terminator
  static constexpr int kNameBytes = 100;  // the open project's name, with its terminator
  static constexpr int kColumnWidthPerByte = 10;

  explicit TCompareForm(QWidget* parent = nullptr);
  ~TCompareForm() override;

  // The compared project file (a path) and the open project's name (CP932),
  // copied into the form's buffers (cut to fit, never inside a character).
  void SetProject(const char* comparedFile, const char* currentName);
  const char* ComparedFile() const { return comparedFile_; }
  const char* CurrentName() const { return currentName_; }

  // Runs the compare, fills the grid and places the form.
  void FormShow();
  // Stores the form's place and frees the painter.
  void FormHide();
  // Column c, row r: row 0 and columns 0 and 1 are the grid's own; the project
  // columns draw a circuit line (it begins with a blank or "1") with the cell
  // painter's glyphs, any other line as text.
  void StringGrid1DrawCell(QPainter* canvas, int c, int r, const QRect& rect);

  const CompareColumns* Columns() const { return columns_.get(); }
  QTableWidget* StringGrid1;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  std::unique_ptr<CompareColumns> columns_;
  std::unique_ptr<SYMBOL> painter_;
  char comparedFile_[kFileBytes] = {};
  char currentName_[kNameBytes] = {};
  bool shown_ = false;
};
