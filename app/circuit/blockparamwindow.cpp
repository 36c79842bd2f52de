#include "app/circuit/blockparamwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cstddef>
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

// Whether r meets any of the others.
bool Meets(const QRect& r, const std::vector<QRect>& others) {
  return std::any_of(others.begin(), others.end(), [&r](const QRect& o) { return o.intersects(r); });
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
  for (const QRect& r : tries)
    if (area.contains(r) && !Meets(r, marks) && !Meets(r, names)) return r;
  return {};
}

// What a block's picture draws (every pixel of another colour than its
// corner, the background), asked of any rectangle at once from running sums.
class PictureInk {
 public:
  explicit PictureInk(const QImage& picture)
      : width_(picture.width()), height_(picture.height()),
        sums_(static_cast<size_t>((width_ + 1) * (height_ + 1)), 0) {
    if (picture.isNull()) return;
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb background = pixels.pixel(0, 0);
    for (int y = 0; y < height_; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
      for (int x = 0; x < width_; ++x)
        At(x + 1, y + 1) = At(x, y + 1) + At(x + 1, y) - At(x, y) + (row[x] != background ? 1 : 0);
    }
  }
  bool Covers(const QRect& r) const {
    const QRect on = r.intersected(QRect(0, 0, width_, height_));
    if (on.isEmpty()) return false;
    const int inked = At(on.right() + 1, on.bottom() + 1) - At(on.left(), on.bottom() + 1) -
                      At(on.right() + 1, on.top()) + At(on.left(), on.top());
    return inked > 0;
  }

 private:
  int& At(int x, int y) { return sums_[static_cast<size_t>(y * (width_ + 1) + x)]; }
  int At(int x, int y) const { return sums_[static_cast<size_t>(y * (width_ + 1) + x)]; }
  int width_, height_;
  std::vector<int> sums_;
};

// For a name FreeNamePlace put over the picture's drawing (`found`, at
// `mark`): the nearest place of its size that covers none of it, still at its
// mark (at most three pixels off it, facing at least half of it, and no other
// argument's mark as near facing as much of it), first on the side the name
// stood on, then on the mark's other sides; inside `area`, meeting no mark
// and no other name. `own` holds the marks of the name's argument. An empty
// rectangle when there is none.
QRect InkFreeNamePlace(const QRect& mark, const QRect& found, const QRect& area, const std::vector<QRect>& marks,
                       const std::vector<QRect>& own, const std::vector<QRect>& names, const PictureInk& ink) {
  constexpr int kMostGap = 3;
  const int w = found.width(), h = found.height();
  enum Side { kAbove, kBelow, kRight, kLeft };
  const Side first = found.bottom() < mark.top()   ? kAbove
                     : found.top() > mark.bottom() ? kBelow
                     : found.left() > mark.right() ? kRight
                                                   : kLeft;
  auto free = [&](const QRect& r) {
    // A moved name keeps a space from the names beside it, so two never read as one.
    if (!area.contains(r) || Meets(r, marks) || Meets(r.adjusted(-4, 0, 4, 0), names) || ink.Covers(r)) return false;
    const int near = RectGap(r, mark), facing = RectFacing(r, mark);
    return std::none_of(marks.begin(), marks.end(), [&](const QRect& o) {
      return std::find(own.begin(), own.end(), o) == own.end() && RectGap(r, o) <= near && RectFacing(r, o) >= facing;
    });
  };
  const Side sides[] = {first, kAbove, kBelow, kRight, kLeft};
  for (size_t s = 0; s < std::size(sides); ++s) {
    const Side side = sides[s];
    if (s > 0 && side == first) continue;  // tried first
    // Every place on this side, nearest to where the name stood (or to the
    // side's first try) first.
    const bool along = side == kAbove || side == kBelow;  // the name runs along the mark
    const QRect base = side == first    ? found
                       : side == kAbove ? QRect(mark.left(), mark.top() - 1 - h, w, h)
                       : side == kBelow ? QRect(mark.left(), mark.bottom() + 2, w, h)
                       : side == kRight ? QRect(mark.right() + 3, mark.center().y() - h / 2, w, h)
                                        : QRect(mark.left() - 3 - w, mark.center().y() - h / 2, w, h);
    const int length = along ? w : h, markLength = along ? mark.width() : mark.height();
    const int facing = (std::min(length, markLength) + 1) / 2;
    const int from = (along ? mark.left() : mark.top()) - length + facing;
    const int to = (along ? mark.right() : mark.bottom()) + 1 - facing;
    std::vector<QRect> places;
    for (int gap = 0; gap <= kMostGap; ++gap)
      for (int at = from; at <= to; ++at) {
        if (side == kAbove) places.emplace_back(at, mark.top() - gap - h, w, h);
        if (side == kBelow) places.emplace_back(at, mark.bottom() + 1 + gap, w, h);
        if (side == kRight) places.emplace_back(mark.right() + 1 + gap, at, w, h);
        if (side == kLeft) places.emplace_back(mark.left() - gap - w, at, w, h);
      }
    auto distance = [&base](const QRect& r) {
      const QPoint d = r.topLeft() - base.topLeft();
      return d.x() * d.x() + d.y() * d.y();
    };
    std::stable_sort(places.begin(), places.end(),
                     [&](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
    for (const QRect& r : places)
      if (free(r)) return r;
  }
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
  QPalette nameColour = palette();
  nameColour.setColor(QPalette::WindowText, QColor(0x20, 0x30, 0x50));
  // Each name placed by the rule below, with the mark it stands at, the
  // marks of its argument and its place among the names.
  struct Placed {
    QLabel* name;
    QRect mark;
    std::vector<QRect> own;
    size_t index;
  };
  std::vector<Placed> placed;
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
    name->setPalette(nameColour);
    name->setToolTip(text);
    // A small font that shrinks until the name finds a free place whole; cut
    // with an ellipsis above the mark only when even the smallest finds none
    // (the box's tip holds the whole name).
    QFont font = name->font();
    QRect place;
    size_t placedAt = 0;
    for (int size = 11; size >= 8 && place.isNull(); --size) {
      font.setPixelSize(size);
      const QFontMetrics fm(font);
      for (placedAt = 0; placedAt < at.size() && place.isNull(); ++placedAt)
        place = FreeNamePlace(at[placedAt], fm.horizontalAdvance(text) + 1, fm.height(), area, marks, names);
    }
    if (!place.isNull()) placed.push_back({name, at[placedAt - 1], at, names.size()});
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
  // A name that covers the block or its lines moves, in its size, to the
  // nearest place at its mark that leaves them seen and meets no other name
  // (the others keep their places); where there is none it stays.
  const PictureInk ink(Image1->pixmap().toImage());
  for (const Placed& p : placed) {
    if (!ink.Covers(names[p.index])) continue;
    std::vector<QRect> others = names;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(p.index));
    if (const QRect off = InkFreeNamePlace(p.mark, names[p.index], area, marks, p.own, others, ink); !off.isNull()) {
      p.name->setGeometry(off);
      names[p.index] = off;
    }
  }
}

int RectGap(const QRect& a, const QRect& b) {
  const int dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
  const int dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
  return std::max(dx, dy);
}

int RectFacing(const QRect& a, const QRect& b) {
  const bool stacked = a.bottom() < b.top() || b.bottom() < a.top();
  return stacked ? std::max(0, std::min(a.right(), b.right()) - std::max(a.left(), b.left()) + 1)
                 : std::max(0, std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1);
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
