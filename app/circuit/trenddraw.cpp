// The online trend's drawing and export: layout in graph units, the frame with
// its axes and legend, the register and relay traces of each sample, the
// scroll every fourth sample, the time axis, the redraw from the history, the
// grid, printing, and saving as a bitmap or a CSV file.
#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/circuit/crosscsv.h"
#include "app/circuit/trendgraph.h"
#include "app/shared/componentnames.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/toolframe.h"
#include "circuitfile/monitorregs.h"
#include "common/linering.h"
#include "common/messages.h"
#include "common/numbertext.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

#include <QLabel>

using namespace trend;

namespace {

std::string Text(const char* key) { return GetMsgPtr(key); }

std::string Field(const char* text, size_t size) {
  std::string s(text, strnlen(text, size));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool IsNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

QFont CellFont(const std::string& name, double px, double maxAdvance = 0);

QColor TTrendGraphForm::Colour(uint32_t bgr) const {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>(bgr >> 8 & 0xFF), static_cast<int>(bgr >> 16 & 0xFF));
}

int TTrendGraphForm::X(double units) const { return static_cast<int>(std::lround(units * unitX_)); }
int TTrendGraphForm::Y(double units) const { return static_cast<int>(std::lround(units * unitY_)); }

void TTrendGraphForm::ComputeLayout() {
  const int w = std::max(width(), 1), h = std::max(height(), 1);
  unitX_ = static_cast<double>(w) / kUnitsAcross;
  unitY_ = static_cast<double>(h) / kUnitsDown;
  rowHeight_ = static_cast<double>(h) / kTextRows;
  columnWidth_ = static_cast<double>(w) / kTextColumns;
}

void TTrendGraphForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!shown_ || closed_ || programName_.empty()) return;
  ComputeLayout();
  DrawFrame(true);
  DrawLegend();
  CopyToPicture();
  if (GridOn()) DrawGrid();
}

// The drawing font whose cell (ascent + descent) is px pixels high and whose
// characters are at most maxAdvance pixels wide (0: any width), as the texts'
// places in half columns expect: one half column a character.
QFont CellFont(const std::string& name, double px, double maxAdvance) {
  QFont f(ToQ(name));
  f.setFixedPitch(true);
  f.setStyleHint(QFont::TypeWriter);
  int want = std::max(1, static_cast<int>(px));
  f.setPixelSize(want);
  const int cell = QFontMetrics(f).height();
  if (cell > want) f.setPixelSize(want = std::max(1, want * want / cell));
  if (maxAdvance > 0) {
    const int advance = QFontMetrics(f).horizontalAdvance(QLatin1Char('0'));
    if (advance > maxAdvance) f.setPixelSize(std::max(1, static_cast<int>(want * maxAdvance / advance)));
  }
  return f;
}

double TTrendGraphForm::TextPixels(bool small) const {
  double px = 2 * columnWidth_ <= rowHeight_ ? 1.6 * columnWidth_ : 0.9 * rowHeight_;
  return small ? px - 1 : px;
}

void TTrendGraphForm::DrawText(QPainter& p, double halfColumn, int row, const std::string& cp932, bool small) {
  p.setFont(CellFont(fontName_, TextPixels(small), columnWidth_ / 2));
  p.setPen(Colour(fontColour_));
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Colour(backColour_));
  const QString text = ToQ(cp932);
  const int x = static_cast<int>(halfColumn * columnWidth_ / 2);
  const int y = static_cast<int>(row * rowHeight_);
  const QRect box = p.fontMetrics().boundingRect(QRect(x, y, 4000, static_cast<int>(rowHeight_) + 1),
                                                 Qt::AlignLeft | Qt::AlignTop, text);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
  p.setBackgroundMode(Qt::TransparentMode);
}

// A register's value per division, after its six-character label: one blank
// apart and ending inside the legend box; a value longer than the room left
// is drawn smaller rather than over the label or the frame.
void TTrendGraphForm::DrawDivision(QPainter& p, int row, const std::string& text) {
  constexpr double kFrom = 77, kTo = 78.75;  // half columns
  const double room = (kTo - kFrom) * columnWidth_ / 2;
  QFont f = CellFont(fontName_, TextPixels(true), columnWidth_ / 2);
  const int wide = QFontMetrics(f).horizontalAdvance(ToQ(text));
  if (wide > room && wide > 0) f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * room / wide)));
  p.setFont(f);
  p.setPen(Colour(fontColour_));
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Colour(backColour_));
  const int right = static_cast<int>(kTo * columnWidth_ / 2);
  const int y = static_cast<int>(row * rowHeight_);
  const QRect box(static_cast<int>(kFrom * columnWidth_ / 2), y, right - static_cast<int>(kFrom * columnWidth_ / 2),
                  static_cast<int>(rowHeight_) + 1);
  p.drawText(box, Qt::AlignRight | Qt::AlignTop, ToQ(text));
  p.setBackgroundMode(Qt::TransparentMode);
}

void TTrendGraphForm::BlankText(QPainter& p, double halfColumn, int row, int halfColumns) {
  const int x = static_cast<int>(halfColumn * columnWidth_ / 2);
  const int y = static_cast<int>(row * rowHeight_);
  p.fillRect(QRect(x, y, static_cast<int>(halfColumns * columnWidth_ / 2) + 1, static_cast<int>(rowHeight_) + 1),
             Colour(backColour_));
}

// ---- frame and legend ----------------------------------------------------------------------

void TTrendGraphForm::DrawFrame(bool clear) {
  ComputeLayout();
  QPainter p(&bitmap_);
  if (clear) bitmap_.fill(Colour(backColour_));
  const auto col = [this](double half) { return static_cast<int>(half * columnWidth_ / 2); };
  const auto row = [this](int r) { return static_cast<int>(r * rowHeight_); };
  p.setPen(Colour(trendColour_));
  p.setBrush(Colour(backColour_));
  // The box closes below the eighth relay's row (row 21).
  p.drawRect(QRect(QPoint(col(63), row(0)), QPoint(col(79), row(22))));
  for (int r : {1, 11, 13}) p.drawLine(col(63), row(r), col(63 + 15), row(r));
  for (int n = 1; n <= 8; ++n) {
    char label[8];
    std::snprintf(label, sizeof label, "(%d)", n);
    for (int r : {n + 2, n + 13}) {
      DrawText(p, 64, r, label, true);
      const int ch = r == n + 2 ? n - 1 : n + 7;
      p.setPen(Colour(channels_[ch].penColour));
      p.drawLine(X(534), Y(16 * r + 8), X(547), Y(16 * r + 8));
    }
  }
  DrawText(p, 66, 1, Text("trend_mes[1]"));
  DrawText(p, 66, 12, Text("trend_mes[2]"));
  DrawText(p, 79.5 - 6, 2, "[/div]", true);
  DrawText(p, 1, 3, Text("trend_mes[4]"));
  DrawText(p, 1, 21, Text("trend_mes[5]"));
  DrawText(p, 62, 22, Text("trend_mes[6]"));
  p.setPen(Colour(graphColour_));
  p.drawLine(X(39), Y(kGraphTop), X(39), Y(351));
  p.drawLine(X(39), Y(351), X(kGraphRight), Y(351));
  for (int x = 43; x <= 483; x += 40) p.drawLine(X(x), Y(351), X(x), Y(353));
  for (int x = 63; x <= 503; x += 40) p.drawLine(X(x), Y(351), X(x), Y(357));
  for (int n = 20; n <= 220; n += 20) {
    char count[8];
    std::snprintf(count, sizeof count, "%-3d", n);
    DrawText(p, 62 - n / 4, 22, count, true);
  }
  p.end();
  CopyToPicture();
}

void TTrendGraphForm::PrepareScaling() {
  for (int ch = 0; ch < 8; ++ch) {
    const MonitorItemRecord& c = channels_[ch];
    const std::string label = Field(c.name, sizeof c.name);
    const double range = static_cast<double>(c.upper) - c.lower;
    if (label.empty() || range < 0) continue;
    kinds_[ch] = RegisterKind(label);
    ranges_[ch] = range;
    zeroOffsets_[ch] = ZeroOffset(c.lower, c.upper);
  }
}

void TTrendGraphForm::DrawLegend() {
  QPainter p(&bitmap_);
  const bool comments = TrendCommentView->isChecked();
  for (int n = 0; n < 8; ++n) {
    BlankText(p, 71, n + 3, 7);
    BlankText(p, 71, n + 14, 7);
  }
  for (int n = 0; n < 8; ++n) {
    MonitorItemRecord& reg = channels_[n];
    MonitorItemRecord& rly = channels_[n + 8];
    const std::string regLabel = Field(reg.name, sizeof reg.name);
    const std::string rlyLabel = Field(rly.name, sizeof rly.name);
    if (comments) {
      for (MonitorItemRecord* c : {&reg, &rly}) {
        if (!c->inUse) continue;
        std::string comment = Field(c->comment, sizeof c->comment);
        const std::string label = Field(c->name, sizeof c->name);
        if (comment.empty() && comments_ && !label.empty()) {
          char found[64] = {};
          CmtGet(comments_, label.c_str(), found);
          comment = Field(found, sizeof found);
          // Kept in the channel (cut to its field on a character boundary).
          if (!comment.empty()) {
            std::memset(c->comment, 0, sizeof c->comment);
            std::memcpy(c->comment, comment.data(), std::min<size_t>(comment.size(), 16));
          }
        }
        const int row = c == &reg ? n + 3 : n + 14;
        DrawText(p, 71, row, comment.empty() ? label : Field(c->comment, sizeof c->comment), true);
      }
    } else {
      DrawText(p, 70, n + 3, regLabel, true);
      if (!regLabel.empty()) {
        char div[32];
        std::snprintf(div, sizeof div, "%d", static_cast<int>((static_cast<double>(reg.upper) - reg.lower) / 10));
        DrawDivision(p, n + 3, div);
      }
      DrawText(p, 70, n + 14, rlyLabel, true);
    }
    const int from = comments ? 544 : 534, to = comments ? 558 : 547;
    for (int r : {n + 3, n + 14}) {
      p.setPen(Colour(channels_[r == n + 3 ? n : n + 8].penColour));
      p.drawLine(X(from), Y(16 * r + 8), X(to), Y(16 * r + 8));
    }
  }
}

// ---- traces ------------------------------------------------------------------------------

void TTrendGraphForm::DrawRegisterSample(QPainter& p, int phase, int shift, const std::array<double, 8>& values,
                                         const std::array<bool, 8>& present) {
  const int newX = kNewX[phase] - 1 - shift, prevX = kPrevX[phase] - 1 - shift;
  for (int ch = 0; ch < 8; ++ch) {
    if (!present[ch]) continue;
    const MonitorItemRecord& c = channels_[ch];
    const int y = ScaledValue(values[ch], c.lower, c.upper);
    p.setPen(Colour(c.penColour));
    if (newX >= kGraphLeft) p.drawLine(X(prevX), Y(kGraphBottom - previousY_[ch]), X(newX), Y(kGraphBottom - y));
    previousY_[ch] = y;
    if (phase % 2 == 0 && zeroOffsets_[ch] < 0 && newX >= kGraphLeft)
      p.drawLine(X(prevX), Y(kGraphBottom + zeroOffsets_[ch]), X(newX), Y(kGraphBottom + zeroOffsets_[ch]));
  }
}

void TTrendGraphForm::DrawRelaySample(QPainter& p, int phase, int shift, const std::array<int, 8>& states,
                                      const std::array<bool, 8>& present) {
  const int newX = kNewX[phase] - shift, prevX = kPrevX[phase] - shift;
  for (int n = 0; n < 8; ++n) {
    if (!present[n]) continue;
    const int on = (n + 14) * 16, off = on + 8;
    if (phase % 2 == 0 && newX - 1 >= kGraphLeft) {
      p.setPen(Colour(graphColour_));
      p.drawLine(X(newX - 1), Y(off), X(newX), Y(off));
    }
    const int state = states[n] ? 1 : 0;
    const int before = relayStates_ >> n & 1;
    relayPrevious_ = static_cast<uint16_t>((relayPrevious_ & ~(1u << n)) | (before << n));
    relayStates_ = static_cast<uint16_t>((relayStates_ & ~(1u << n)) | (state << n));
    if (newX <= kGraphLeft) continue;
    p.setPen(Colour(channels_[n + 8].penColour));
    const int level = state ? on : off;
    if (state != before) p.drawLine(X(prevX), Y(on), X(prevX), Y(off));
    p.drawLine(X(prevX), Y(level), X(newX), Y(level));
  }
}

void TTrendGraphForm::DrawRegisterTraces(int phase, int shift) {
  std::array<double, 8> values{};
  std::array<bool, 8> present{};
  for (int ch = 0; ch < 8; ++ch) {
    const MonitorItemRecord& c = channels_[ch];
    present[ch] = c.valid && kinds_[ch] != 0 && c.read;
    if (present[ch]) values[ch] = RegisterValue(static_cast<uint32_t>(MonitorItemLong(c)), kinds_[ch], c.lower, c.upper);
  }
  QPainter p(&bitmap_);
  DrawRegisterSample(p, phase & 3, shift, values, present);
}

void TTrendGraphForm::DrawRelayTraces(int phase, int shift) {
  std::array<int, 8> states{};
  std::array<bool, 8> present{};
  for (int n = 0; n < 8; ++n) {
    const MonitorItemRecord& c = channels_[n + 8];
    present[n] = c.driveAddress != 0xFFFFFFFFu && c.read;
    states[n] = RelayState(static_cast<uint32_t>(MonitorItemLong(c)), static_cast<int>(c.relayBit));
  }
  QPainter p(&bitmap_);
  DrawRelaySample(p, phase & 3, shift, states, present);
}

void TTrendGraphForm::ScrollGraph() {
  const QRect from(QPoint(X(48), Y(kGraphTop)), QPoint(X(kGraphRight), Y(351)));
  const QImage area = bitmap_.copy(from);
  QPainter p(&bitmap_);
  p.drawImage(X(kGraphLeft), Y(kGraphTop), area);
  p.fillRect(QRect(QPoint(X(495), Y(kGraphTop)), QPoint(X(504), Y(351))), Colour(backColour_));
}

// ---- time axis ---------------------------------------------------------------------------

void TTrendGraphForm::UpdateTimeAxis() {
  const int interval = pacer_.Interval();
  QPainter p(&bitmap_);
  if (phase_ != 1 && std::abs(interval - pacer_.Target()) > lateMs_) {
    QPen pen(Colour(trendColour_));
    pen.setStyle(Qt::DashDotDotLine);
    p.setPen(pen);
    p.drawLine(X(495), Y(kGraphTop), X(495), Y(349));
  }
  if (sinceRelabelMs_ > 5000) {
    BlankText(p, 4, 24, 60);
    for (int m = 220; m >= 0; m -= 20) DrawText(p, 62 - m / 4, 22, TimeLabel(interval, m), true);
    sinceRelabelMs_ = 0;
  }
  p.end();
  sinceRelabelMs_ += interval;
  pacer_.Adapt();
  intervalText_ = trend::IntervalText(interval);
  if (main_)
    if (auto* panel = qobject_cast<QLabel*>(main_->Component(ui::SamTPanel))) panel->setText(ToQ(intervalText_));
  statusText_ = GetMsgPtr("TrendOnline") + (" " + intervalText_);
  pacer_.ClearInterval();
}

// ---- redraw from the history ---------------------------------------------------------------

void TTrendGraphForm::RedrawFromHistory() {
  const int count = history_->Count();
  if (count < kSamplesShown) return;
  QScrollBar* bar = TrendScrollBar();
  const bool barEnabled = bar && bar->isEnabled();
  if (bar) bar->setEnabled(false);
  {
    QPainter p(&bitmap_);
    p.fillRect(QRect(QPoint(X(kGraphLeft), Y(kGraphTop)), QPoint(X(kGraphRight), Y(kGraphBottom))), Colour(backColour_));
  }
  PrepareScaling();
  DrawLegend();
  const int position = bar ? bar->value() : count;
  const int start = position > kSamplesShown ? position - kSamplesShown : 0;
  const int rows = std::min(count, kSamplesShown);
  QPainter p(&bitmap_);
  BlankText(p, 4, 24, 60);
  for (int k = 0; k < rows; ++k) {
    const char* line = history_->Line(start + k);
    if (!line) continue;
    const crosscsv::Table t = crosscsv::ReadTable(line, 1);
    if (t.empty()) continue;
    const std::vector<std::string>& f = t[0];
    if (k % 40 == 0 && f.size() > 1) DrawText(p, 59 - (220 - k) / 4.0, 24, f[1], true);
    // The header row of a file carries no values.
    if (f.empty() || !IsNumber(f[0])) continue;
    std::array<double, 8> values{};
    std::array<bool, 8> regs{};
    std::array<int, 8> states{};
    std::array<bool, 8> relays{};
    size_t at = 2;
    for (int ch = 0; ch < kChannels && at < f.size(); ++ch) {
      if (!channels_[ch].read) continue;
      const std::string& v = f[at++];
      if (ch >= 8) {
        relays[ch - 8] = true;
        states[ch - 8] = v == "1" ? 1 : 0;
      } else {
        regs[ch] = kinds_[ch] != 0;
        values[ch] = kinds_[ch] == 2 ? std::atoi(v.c_str()) : std::atof(v.c_str());
      }
    }
    const int shift = (kSamplesShown - (k / 4) * 4) * 2 - 6;
    DrawRegisterSample(p, k % 4, shift, values, regs);
    DrawRelaySample(p, k % 4, shift, states, relays);
  }
  p.end();
  CopyToPicture();
  DrawGrid();
  if (bar) bar->setEnabled(barEnabled || Paused());
}

// ---- picture and grid --------------------------------------------------------------------

void TTrendGraphForm::CopyToPicture() {
  picture_ = bitmap_.copy();
  if (Image1) Image1->update();
}

void TTrendGraphForm::DrawGrid() {
  if (!GridOn()) return;
  QPainter p(&picture_);
  p.setPen(Colour(graphColour_));
  for (int x = 63; x <= kGraphRight; x += 40)
    for (int y = kGraphTop; y < kGraphBottom; y += 4) p.drawPoint(X(x), Y(y));
  for (int y = kGraphTop; y <= 320; y += 30)
    for (int x = kGraphLeft; x <= kGraphRight; x += 4) p.drawPoint(X(x), Y(y));
  p.end();
  if (Image1) Image1->update();
}

void TTrendGraphForm::DrawTitle(QImage& target) {
  QPainter p(&target);
  p.setFont(CellFont(fontName_, 0.9 * rowHeight_));
  p.setPen(Colour(fontColour_));
  const QString title = ToQ(Text("Title") + Text("trend_title") + " ");
  p.drawText(QPoint(0, 30), title);
}

// ---- print, bitmap, CSV -------------------------------------------------------------------

bool PrintTrendPicture(const QImage& page) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer);
  if (dialog.exec() != QDialog::Accepted) return false;
  QPainter p;
  if (!p.begin(&printer)) return false;
  const QRect area = p.viewport();
  QSize size = page.size();
  size.scale(area.size(), Qt::KeepAspectRatio);
  p.setViewport(area.x(), area.y(), size.width(), size.height());
  p.setWindow(page.rect());
  p.drawImage(0, 0, page);
  return p.end();
}

void TTrendGraphForm::PrintClick() {
  CopyToPicture();
  DrawTitle(picture_);
  const QImage page = picture_.copy(0, 0, std::max(width(), 1), std::max(height(), 1));
  if (Hook().printPicture)
    Hook().printPicture(page);
  else
    PrintTrendPicture(page);
  {
    QPainter p(&bitmap_);
    BlankText(p, 0, 0, 80);
  }
  CopyToPicture();
  if (GridOn()) DrawGrid();
}

bool TTrendGraphForm::SaveBitmapFile(const std::string& path) {
  QImage out(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  out.fill(Colour(backColour_));
  {
    QPainter p(&out);
    p.drawImage(0, 0, bitmap_);
  }
  DrawTitle(out);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!out.save(&buffer, "BMP")) return false;
  return kdtq::AtomicWriteFile(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void TTrendGraphForm::BmpSaveClick() {
  FileDialogRequest req;
  req.title = Text("trend_title2");
  req.filter = Text("BmpFilter");
  req.save = true;
  std::string chosen;
  if (Services().fileDialog && Services().fileDialog(req, chosen)) {
    if (kdtq::path::ExtOf(chosen).empty()) chosen += ".bmp";
    if (!SaveBitmapFile(chosen)) ShowErrorBox("MainErr18");
  }
  QPainter p(&bitmap_);
  BlankText(p, 0, 0, 80);
}

bool TTrendGraphForm::SaveCsvRange(const std::string& path, int first, int count) {
  return history_->SaveRangeToFile(path, first, count, "\r\n");
}

void TTrendGraphForm::CsvSaveClick() {
  const bool wasRunning = running_ && !Paused();
  if (wasRunning) PauseClick();
  FileDialogRequest req;
  req.title = Text("trend_title2");
  req.filter = Text("CsvFilter");
  req.save = true;
  std::string chosen;
  if (autoSaveCount_ == 0 && Services().fileDialog && Services().fileDialog(req, chosen)) {
    if (kdtq::path::ExtOf(chosen).empty()) chosen += ".CSV";
    const std::string ext = kdtq::path::ExtOf(chosen);
    autoSaveBase_ = chosen.substr(0, chosen.size() - ext.size());
    int first = 0, count = 100;
    const int answer = Hook().csvRangeDialog ? Hook().csvRangeDialog(history_->Count(), &first, &count) : 2;
    // A cancelled range writes nothing: the chosen file stays as it was.
    if (answer == 1 && !SaveCsvRange(chosen, first, count)) ShowErrorBox("MainErr18");
  }
  if (wasRunning) PauseClick();
}
