/*
 * Lays radio buttons out in a grid and keeps index_ in step with the item chosen. A user's click
 * arrives through the button group as an id, which equals the item index, and goes through
 * SetItemIndex like a call from code, so both end in OnClick. Columns is read only while SetItems
 * builds the grid and has to be set before it.
 */
#include "app/shared/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  QObject::connect(group_, &QButtonGroup::idClicked, this, [this](int id) { SetItemIndex(id); });
}

void TRadioGroup::SetItems(const QStringList& items) {
  for (QRadioButton* b : buttons_) delete b;
  buttons_.clear();
  index_ = -1;
  auto* grid = static_cast<QGridLayout*>(layout());
  const int columns = Columns > 0 ? Columns : 1;
  // Rounded up: 10 items in 4 columns give 3 rows, so item 7 stands in row 1, column 2.
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(QString("RadioItem%1").arg(i));
    group_->addButton(b, i);
    grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    buttons_.push_back(b);
  }
}

QStringList TRadioGroup::Items() const {
  QStringList out;
  for (QRadioButton* b : buttons_) out << b->text();
  return out;
}

QRadioButton* TRadioGroup::Button(int index) const {
  return index >= 0 && index < Count() ? buttons_[static_cast<size_t>(index)] : nullptr;
}

void TRadioGroup::ShowItem(int index) {
  if (index < 0 || index >= Count() || index == index_) return;
  index_ = index;
  if (QRadioButton* b = Button(index)) b->setChecked(true);
}

void TRadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= Count()) return;
  index_ = index;
  // setChecked does not emit idClicked, so this does not come back here through the connection.
  if (QRadioButton* b = Button(index)) b->setChecked(true);
  if (OnClick) OnClick();
}
