#pragma once
// A titled group of radio buttons laid out in columns, filled column by column
// as the list dialogs expect (with 24 items in 8 columns, items 0 to 2 stand in
// the first column). Setting the item index checks its button and runs
// OnClick, as a click on the button does.
#include <QGroupBox>

#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  int Columns = 1;
  std::function<void()> OnClick;

  // Replaces the buttons (the index becomes -1).
  void SetItems(const QStringList& items);
  QStringList Items() const;
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int index) const;
  int ItemIndex() const { return index_; }
  void SetItemIndex(int index);
  // Checks an item without running OnClick: the group shows which item an
  // entry chosen elsewhere belongs to.
  void ShowItem(int index);

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
  int index_ = -1;
};
