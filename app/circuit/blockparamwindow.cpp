#include "app/circuit/blockparamwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/circuit/blockargcheck.h"
#include "app/circuit/liveoperands.h"
#include "app/circuit/operanddialog.h"
#include "app/shared/programcommon.h"
#include "app/shared/toolwindows.h"
#include "circuitfile/blockinfo.h"
#include "common/codetable.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/programsettings.h"
#include "platform/msgbox.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr int kBoxWidth = 50;
constexpr int kBoxHeight = 20;
constexpr const char* kTag = "Tag";

void PutText(std::array<char, FuncInfRecord::kArgTextSize>& slot, const std::string& text) {
  slot.fill(0);
  const std::string t = text.substr(0, kdtq::cp932::CutPoint(text, slot.size() - 1));
  std::memcpy(slot.data(), t.data(), t.size());
}

// The boxes keep the size of their marks in the block's picture; their font
// shrinks until the widest operand name (two letters, four digits) shows whole
// beside the frame, the line edit's own margins and the caret.
void FitOperandFont(QLineEdit* box) {
  static const QString kWidestOperand = QStringLiteral("MW0000");
  const int room = box->width() - 9;
  QFont f = box->font();
  if (f.pointSizeF() <= 0) f.setPointSizeF(QFontInfo(f).pointSizeF());
  while (QFontMetrics(f).horizontalAdvance(kWidestOperand) > room && f.pointSizeF() > 5.0)
    f.setPointSizeF(f.pointSizeF() - 0.25);
  box->setFont(f);
}

// Where a name of width x height stands at its box's mark: above the mark,
// below it, right of it or left of it (and above or below it ending at the
// mark's right edge), the first of these places inside `area` that meets no
// mark and no name placed before; an empty rectangle when none does.
QRect FreeNamePlace(const QRect& mark, int width, int height, const QRect& area, const std::vector<QRect>& marks,
                    const std::vector<QRect>& names) {
  const int above = mark.top() - 1 - height, below = mark.bottom() + 2;
  const int middle = mark.center().y() - height / 2;
  const QRect tries[] = {QRect(mark.left(), above, width, height),
                         QRect(mark.left(), below, width, height),
                         QRect(mark.right() + 3, middle, width, height),
                         QRect(mark.left() - 3 - width, middle, width, height),
                         QRect(mark.right() + 1 - width, above, width, height),
                         QRect(mark.right() + 1 - width, below, width, height)};
  auto meets = [](const QRect& r, const std::vector<QRect>& others) {
    return std::any_of(others.begin(), others.end(), [&r](const QRect& o) { return o.intersects(r); });
  };
  for (const QRect& r : tries)
    if (area.contains(r) && !meets(r, marks) && !meets(r, names)) return r;
  return {};
}

std::string Label(const ElementContext& c) {
  return kdtq::Trim(std::string(c.label, strnlen(c.label, FuncInfRecord::kNameSize)));
}

// Ends an event loop when the watched window hides.
class HideWatch : public QObject {
 public:
  explicit HideWatch(QEventLoop* loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide && !e->spontaneous()) loop_->quit();  // a minimize is no hide
    return false;
  }

 private:
  QEventLoop* loop_;
};

}  // namespace

bool LayoutEditingRequested(const QStringList& arguments) { return arguments.contains(QStringLiteral("/Ed")); }

TSBEditForm::TSBEditForm(QWidget* owner) : QDialog(owner) {
  setObjectName("SBEditForm");
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  std::memset(&blockContext, 0, sizeof blockContext);
  operands_ = std::make_unique<TextSlots>();
  values_ = std::make_unique<TextSlots>();

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->move(0, 0);
  OKButton = new QPushButton(this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName("CancelButton");
  ApplyButton = new QPushButton(this);
  ApplyButton->setObjectName("ApplyButton");
  ApplyButton->hide();
  for (QPushButton* b : {OKButton, CancelButton, ApplyButton}) {
    b->setAutoDefault(false);
    AttachDrag(b);
  }
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });

  SPBInputPpMenu = new QMenu(this);
  SPBInputPpMenu->setObjectName("SPBInputPpMenu");
  SPBInputPpMenu->setToolTipsVisible(true);
  N1 = SPBInputPpMenu->addAction(QString());
  N1->setObjectName("N1");
  N3 = SPBInputPpMenu->addSeparator();
  N3->setObjectName("N3");
  Clear = SPBInputPpMenu->addAction(QString());
  Clear->setObjectName("Clear");
  Info = SPBInputPpMenu->addAction(QString());
  Info->setObjectName("Info");
  connect(N1, &QAction::triggered, this, [this] { N1Click(); });
  connect(Clear, &QAction::triggered, this, [this] { ClearClick(); });
  connect(Info, &QAction::triggered, this, [this] { InfoClick(); });

  OKButton->setText(MsgQ("FuncWin7"));
  CancelButton->setText(MsgQ("FuncWin8"));
  ApplyButton->setText(MsgQ("FuncWin9"));
  N1->setText(MsgQ("Pop_Input"));
  Clear->setText(MsgQ("Pop_Clear"));
  Info->setText(MsgQ("Pop_Info"));

  layoutEditing = LayoutEditingRequested(QCoreApplication::arguments());

  const std::string ini = kdtq::path::FindCaseInsensitive(SpbIniPath());
  if (kdtq::path::FileExists(ini))
    spbIni_ = std::make_unique<kdtq::IniFile>(ini);
  else
    ShowPlainMessage(kdtq::Utf8ToCp932("SPB.iniが無い！").c_str());
}

TSBEditForm::~TSBEditForm() = default;

QLineEdit* TSBEditForm::Box(int k) const { return findChild<QLineEdit*>(QString("Edit%1").arg(k)); }

int TSBEditForm::ArgumentCount() const { return std::clamp(blockContext.count, 0, FuncInfRecord::kArgs); }

void TSBEditForm::AttachDrag(QWidget* w) { w->installEventFilter(this); }

void TSBEditForm::showEvent(QShowEvent* e) {
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  QDialog::showEvent(e);
}

void TSBEditForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // Minimising is no hiding of the window.
  if (!e->spontaneous()) FormHide();
}

void TSBEditForm::FormShow() {
  SetHourglass(true);
  if (!operands_) operands_ = std::make_unique<TextSlots>();
  if (!values_) values_ = std::make_unique<TextSlots>();
  for (int j = 0; j < FuncInfRecord::kArgs; ++j) {
    (*operands_)[static_cast<size_t>(j)].fill(0);
    (*values_)[static_cast<size_t>(j)].fill(0);
    blockContext.names[j] = (*operands_)[static_cast<size_t>(j)].data();
    blockContext.values[j] = (*values_)[static_cast<size_t>(j)].data();
  }
  blockContext = FuncInfGet(blockContext);
  blockContext.blockName[sizeof blockContext.blockName - 1] = 0;
  setWindowTitle(ToQ(blockContext.blockName));
  const std::string label = Label(blockContext);

  // The block's picture; without one the boxes stand on an empty picture.
  const std::string bmpDir = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("BmpDir", nullptr, "")));
  QPixmap picture(ToQPath(kdtq::path::FindCaseInsensitive(bmpDir + label + "_Form.bmp")));
  if (spbIni_) form_ = ReadBlockForm(*spbIni_, label);
  const int count = ArgumentCount();
  int picW = picture.isNull() ? 0 : picture.width();
  int picH = picture.isNull() ? 0 : picture.height();
  if (picture.isNull()) {
    for (int j = 0; j < count && form_.HasLayoutRow(); ++j) {
      const LayoutPlace& at = SpbBlockLayout[static_cast<size_t>(form_.position)][static_cast<size_t>(j)];
      picW = std::max(picW, at.left + kBoxWidth + 16);
      picH = std::max(picH, at.top + kBoxHeight + 16);
    }
    picW = std::max(picW, 200);
    picH = std::max(picH, 100);
    picture = QPixmap(picW, picH);
    picture.fill(Qt::white);
  }
  Image1->setPixmap(picture);
  Image1->resize(picW, picH);

  // A block without a layout row gets one column of boxes beside its picture.
  const int columnLeft = picW + 8;
  const bool readMode = CurrentCircuitReadMode();
  if (readLiveValues) {
    std::vector<std::string> names;
    for (int j = 0; j < count; ++j) names.emplace_back((*operands_)[static_cast<size_t>(j)].data());
    live_ = std::make_unique<LiveOperands>();
    live_->Bind(names, CSTBL(blockContext.programName));
    live_->Read();
  }
  for (int k = 0; k < 2 * count; ++k) {
    const int j = k / 2;
    auto* box = new QLineEdit(this);
    box->setObjectName(QString("Edit%1").arg(k));
    box->setProperty(kTag, form_.editType[static_cast<size_t>(k)]);
    box->setMaxLength(FuncInfRecord::kArgTextSize - 1);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& at) {
      ArgumentBoxClick(box);
      SPBInputPpMenu->popup(box->mapToGlobal(at));
    });
    AttachDrag(box);
    if (form_.HasLayoutRow()) {
      const LayoutPlace& at = SpbBlockLayout[static_cast<size_t>(form_.position)][static_cast<size_t>(j)];
      box->setGeometry(at.left, at.top, kBoxWidth, kBoxHeight);
    } else {
      box->setGeometry(columnLeft, 8 + j * (kBoxHeight + 4), kBoxWidth, kBoxHeight);
    }
    FitOperandFont(box);
    const std::string description(blockContext.labels[j], strnlen(blockContext.labels[j], FuncInfRecord::kTextSize));
    if (k % 2 == 0) {
      box->setText(ToQ((*operands_)[static_cast<size_t>(j)].data()));
      box->setToolTip(ToQ(description));
      box->setReadOnly(readMode || editMode != kEditWrite);
    } else {
      const std::string value =
          live_ ? live_->Text(j, blockContext.radix) : std::string((*values_)[static_cast<size_t>(j)].data());
      box->setText(ToQ(value));
      box->setToolTip(ToQ(description + " [" + value + "]"));
      box->setReadOnly(readMode || editMode == kEditMonitor);
    }
    // A box that takes no input looks it: the window's own background.
    if (box->isReadOnly()) {
      QPalette shade = box->palette();
      shade.setColor(QPalette::Base, shade.color(QPalette::Window));
      box->setPalette(shade);
    }
    box->setVisible(form_.visible[static_cast<size_t>(k)]);
  }
  if (live_) PlaceValueBoxes();
  // The arguments' names at their boxes, where the picture leaves them to the window.
  if (form_.argumentNames && form_.HasLayoutRow()) NameArguments(QRect(0, 0, picW, picH));

  // The window holds the picture and every box shown; boxes that reach below
  // the picture push the buttons down by as much.
  int right = 0, bottom = picH;
  for (int k = 0; k < 2 * count; ++k)
    if (QLineEdit* box = Box(k); box && !box->isHidden()) {
      right = std::max(right, box->geometry().right() + 1);
      bottom = std::max(bottom, box->geometry().bottom() + 1);
    }
  const int below = bottom - picH;
  int width = std::max(picW + (UseEnglishTexts() ? 25 : 20), right + 12);
  const int height = picH + 50 + below;
  setFixedSize(width, std::max(height, form_.HasLayoutRow() ? 0 : 8 + count * (kBoxHeight + 4) + 50));
  const bool english = UseEnglishTexts();
  for (QPushButton* b : {OKButton, CancelButton, ApplyButton}) b->resize(english ? 65 : 75, english ? 23 : 25);
  PlaceButton(CancelButton, form_.cancel, this->width() - 83, below);
  PlaceButton(OKButton, form_.ok, this->width() - 163, below);
  PlaceButton(ApplyButton, form_.apply, this->width() - 243, below);
  SetHourglass(false);
}

void TSBEditForm::PlaceValueBoxes() {
  std::vector<LayoutPlace> taken;
  const int count = ArgumentCount();
  for (int k = 0; k < 2 * count; ++k)
    if (QLineEdit* box = Box(k); box && !box->isHidden()) taken.push_back({box->y(), box->x()});
  for (int j = 0; j < count; ++j) {
    QLineEdit* operand = Box(2 * j);
    QLineEdit* value = Box(2 * j + 1);
    // A value box the settings show already stands in its place.
    if (!operand || !value || operand->isHidden() || !value->isHidden()) continue;
    const LayoutPlace at = BesidePlace({operand->y(), operand->x()}, kBoxWidth, kBoxHeight, taken);
    value->move(at.left, at.top);
    value->show();
    taken.push_back(at);
  }
}

void TSBEditForm::NameArguments(const QRect& picture) {
  constexpr int kGap = 3;  // the mark's frame around a box
  auto markOf = [](const QLineEdit* box) { return box->geometry().adjusted(-kGap, -kGap, kGap, kGap); };
  // The names stand on the picture, or beside the boxes where value boxes
  // beside their operands reach past it.
  QRect area = picture;
  std::vector<QRect> marks, names;
  for (int k = 0; k < 2 * ArgumentCount(); ++k)
    if (QLineEdit* box = Box(k); box && !box->isHidden()) {
      marks.push_back(markOf(box));
      area |= marks.back();
    }
  QPalette ink = palette();
  ink.setColor(QPalette::WindowText, QColor(0x20, 0x30, 0x50));
  for (int j = 0; j < ArgumentCount(); ++j) {
    // The name stands at the argument's operand box, else at its value box.
    std::vector<QRect> at;
    for (QLineEdit* box : {Box(2 * j), Box(2 * j + 1)})
      if (box && !box->isHidden()) at.push_back(markOf(box));
    if (at.empty()) continue;
    const std::string description(blockContext.labels[j], strnlen(blockContext.labels[j], FuncInfRecord::kTextSize));
    const QString text = QString::number(j + 1) + " " + ToQ(description);
    auto* name = new QLabel(this);
    name->setObjectName(QString("Name%1").arg(j));
    name->setPalette(ink);
    name->setToolTip(text);
    // A small font that shrinks until the name finds a free place whole; cut
    // with an ellipsis above the mark only when even the smallest finds none
    // (the box's tip holds the whole name).
    QFont font = name->font();
    QRect place;
    for (int size = 11; size >= 8 && place.isNull(); --size) {
      font.setPixelSize(size);
      const QFontMetrics fm(font);
      for (size_t m = 0; m < at.size() && place.isNull(); ++m)
        place = FreeNamePlace(at[m], fm.horizontalAdvance(text) + 1, fm.height(), area, marks, names);
    }
    name->setFont(font);
    const QFontMetrics fm(font);
    if (place.isNull()) {
      const QRect& mark = at.front();
      place = QRect(mark.left(), std::max(mark.top() - 1 - fm.height(), 0), std::max(area.right() - 1 - mark.left(), 0),
                    fm.height());
      name->setText(fm.elidedText(text, Qt::ElideRight, place.width()));
    } else {
      name->setText(text);
    }
    name->setGeometry(place);
    name->show();
    name->raise();
    names.push_back(place);
  }
}

QLabel* TSBEditForm::ArgumentName(int j) const { return findChild<QLabel*>(QString("Name%1").arg(j)); }

void TSBEditForm::ShowLiveValue(int j) {
  QLineEdit* box = Box(2 * j + 1);
  if (!box || !live_) return;
  const std::string value = live_->Text(j, blockContext.radix);
  const std::string description(blockContext.labels[j], strnlen(blockContext.labels[j], FuncInfRecord::kTextSize));
  box->setText(ToQ(value));
  box->setToolTip(ToQ(description + " [" + value + "]"));
}

void TSBEditForm::RefreshLiveValues() {
  if (!live_ || !operands_) return;
  live_->Read();
  for (int j = 0; j < ArgumentCount(); ++j) ShowLiveValue(j);
}

void TSBEditForm::PlaceButton(QPushButton* b, const ButtonPlace& place, int defaultLeft, int below) {
  // Without a place of its own a button stands in the band below the picture.
  if (place.given)
    b->move(place.left, place.top + below);
  else
    b->move(std::max(defaultLeft, 0), Image1->height() + 12 + below);
  b->raise();
}

void TSBEditForm::FormHide() {
  live_.reset();
  operands_.reset();
  values_.reset();
  for (int j = 0; j < FuncInfRecord::kArgs; ++j) blockContext.names[j] = blockContext.values[j] = nullptr;
  spbIni_.reset();
}

void TSBEditForm::ApplyButtonClick() { ApplyArguments(); }

bool TSBEditForm::ApplyArguments() {
  if (moved_ || !operands_ || !values_) return false;
  const int count = ArgumentCount();
  std::vector<std::string> typed(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) {
    QLineEdit* op = Box(2 * j);
    QLineEdit* val = Box(2 * j + 1);
    PutText((*operands_)[static_cast<size_t>(j)], op ? FromQ(op->text()) : std::string());
    PutText((*values_)[static_cast<size_t>(j)], val ? FromQ(val->text()) : std::string());
    typed[static_cast<size_t>(j)] = (*operands_)[static_cast<size_t>(j)].data();
  }
  // Every argument is checked the same way at every OK, and one message names
  // each that does not fit. Operands of another kind are stored as entered
  // (the block takes them, the message says so); a name that names no operand
  // would end the stored list there, so then nothing is stored and the block
  // keeps what it had. Cancel stays at hand either way.
  SetHourglass(true);
  std::vector<ArgumentMisfit> misfits = MisfitArguments(blockContext, typed);
  const bool unknown = std::any_of(misfits.begin(), misfits.end(), [](const ArgumentMisfit& m) { return m.unknown; });
  if (!unknown) {
    const int r = FuncParaSet(blockContext, count);
    const bool named = std::any_of(misfits.begin(), misfits.end(), [r](const ArgumentMisfit& m) { return m.index == r; });
    if (r >= 0 && r < count && !named) misfits.push_back({r, false});
  }
  SetHourglass(false);
  if (misfits.empty()) return true;
  std::string text = LookupMsgText("FuncWinErr1");
  for (const ArgumentMisfit& m : misfits) {
    const std::string description(blockContext.labels[m.index],
                                  strnlen(blockContext.labels[m.index], FuncInfRecord::kTextSize));
    text += "\n" + std::to_string(m.index + 1) + " " + description + ": " + typed[static_cast<size_t>(m.index)];
    text += std::string(" (") + LookupMsgText(m.unknown ? "FuncWinErr2" : "FuncWinErr5") + ")";
    // What the argument takes, from the block's definition.
    const std::string takes = TakenOperandsText(blockContext, m.index, description);
    if (!takes.empty()) text += "\n    " + takes;
  }
  text += std::string("\n") + LookupMsgText(unknown ? "FuncWinErr4" : "FuncWinErr3");
  kdtq::MessageBox(text, GetMsgPtr("AboutMsg1"), kdtq::kMbIconError);
  if (QLineEdit* box = Box(2 * misfits.front().index)) box->setFocus();
  return false;
}

void TSBEditForm::OKButtonClick() {
  if (moved_) return;
  // Monitor mode shows the drive's values: nothing is stored from it.
  if (editMode == kEditMonitor) {
    accept();
    return;
  }
  if (ApplyArguments()) accept();
}

void TSBEditForm::CancelButtonClick() {
  if (moved_) return;
  reject();
}

void TSBEditForm::ArgumentBoxClick(QLineEdit* box) {
  if (!box) return;
  popupTargetKind = box->property(kTag).toInt();
  Info->setToolTip(box->toolTip());
  popupTargetName = box->objectName().toStdString();
  popupTargetText = FromQ(box->text());
  popupTargetIndex = box->objectName().mid(4).toInt();
}

void TSBEditForm::N1Click() {
  // PLCBRK is no argument operand: the dialog does not offer it here.
  const OperandChoice choice = ChooseOperand(this, popupTargetKind, popupTargetText, false);
  if (!CurrentCircuitReadMode()) popupTargetText = choice.operand;
  if (auto* box = findChild<QLineEdit*>(QString::fromStdString(popupTargetName))) box->setText(ToQ(popupTargetText));
}

void TSBEditForm::ClearClick() {
  if (auto* box = findChild<QLineEdit*>(QString::fromStdString(popupTargetName))) box->clear();
}

void TSBEditForm::InfoClick() { ShowPlainMessage(FromQ(Info->toolTip()).c_str()); }

bool TSBEditForm::eventFilter(QObject* watched, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->parentWidget() != this) return QDialog::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) break;
      dragging_ = true;
      moved_ = false;
      pressAt_ = m->globalPosition().toPoint();
      startPos_ = w->pos();
      if (auto* box = qobject_cast<QLineEdit*>(w)) ArgumentBoxClick(box);
      break;
    }
    case QEvent::MouseMove: {
      if (!dragging_ || !layoutEditing) break;
      auto* m = static_cast<QMouseEvent*>(e);
      const QPoint to = startPos_ + (m->globalPosition().toPoint() - pressAt_);
      w->move(std::clamp(to.x(), 0, std::max(0, width() - w->width())),
              std::clamp(to.y(), 0, std::max(0, height() - w->height())));
      moved_ = true;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const bool moved = moved_;
      dragging_ = false;
      moved_ = false;
      // A press that moved a control is no click of it.
      if (moved) {
        if (auto* b = qobject_cast<QPushButton*>(w)) b->setDown(false);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, e);
}

bool OpenBlockParameterWindow(QWidget* owner, const ElementContext& context, int editMode, bool readLiveValues,
                              const QPoint& topLeft) {
  TSBEditForm window(owner);
  if (!window.HasSettings()) return false;
  window.blockContext = context;
  window.editMode = editMode;
  window.readLiveValues = editMode == TSBEditForm::kEditWrite ? false : readLiveValues;
  window.ownerCircuitWindow = owner;
  window.move(topLeft);
  if (editMode == TSBEditForm::kEditWrite) {
    window.exec();
    return true;
  }
  // The wait ends when the window hides, whether by its own buttons or by
  // anyone else's hide: a hide without a button (the owner's, a test's)
  // finishes no dialog and would otherwise leave the wait running for ever.
  QEventLoop loop;
  HideWatch watch(&loop);
  window.installEventFilter(&watch);
  window.show();
  if (window.isVisible()) loop.exec();
  window.removeEventFilter(&watch);
  return true;
}
