#include "dialogs/settingform.h"

#include <QColorDialog>
#include <QFont>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/messages.h"
#include "common/programsettings.h"
#include "dialogs/dialogexports.h"
#include "dialogs/formplace.h"
#include "painter/colorvalue.h"
#include "painter/screentext.h"
#include "platform/inifile.h"

TColorPanel::TColorPanel(QWidget* parent) : QLabel(parent) {
  // The border in the palette's shades, so it shows whatever the text colour.
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setAutoFillBackground(true);
  setCursor(Qt::PointingHandCursor);
}

void TColorPanel::SetColours(int32_t colour, int32_t textColour) {
  colour_ = colour;
  textColour_ = textColour;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorFromValue(colour));
  pal.setColor(QPalette::WindowText, ColorFromValue(textColour));
  setPalette(pal);
}

void TColorPanel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && onClick) {
    onClick(this);
    return;
  }
  QLabel::mousePressEvent(e);
}

namespace {

// The inverted text colour stays unless it is too close to its panel's colour in
// every channel (the mid greys): then black or white, whichever is further away.
int32_t ReadableOn(int32_t colour, int32_t text) {
  int closest = 0;
  for (int shift = 0; shift < 24; shift += 8)
    closest = std::max(closest, std::abs(((colour >> shift) & 0xFF) - ((text >> shift) & 0xFF)));
  if (closest >= 64) return text;
  return qGray(ColorFromValue(colour).rgb()) >= 128 ? 0 : 0xFFFFFF;
}

}  // namespace

int32_t TSettingForm::TextColourOf(int32_t colour) {
  // The system colour number itself holds no colour: its text would take the
  // bits of the index and vanish on light faces.
  if (static_cast<uint32_t>(colour) & kSystemColorFlag) colour = ColorToValue(ColorFromValue(colour));
  return ReadableOn(colour, (colour & 0xF0F0F0) ^ 0xF0F0F0);
}

int32_t TSettingForm::TextColourAfterChoice(int32_t colour) {
  return ReadableOn(colour & 0xFFFFFF, ~colour & 0xF0F0F0);
}

const std::vector<TSettingForm::DefaultColour>& TSettingForm::Defaults() {
  static const std::vector<DefaultColour> defaults = {
      {"FontColor", 0xFFFFFF},
      {"BackColor", 0},
      {"CurcuitColor", 0x00FF00},
      {"GraphColor", 0x00FF00},
      {"TrendFontColor", static_cast<int32_t>(kSystemColorFlag + kSysWindowText)},
      {"TrendBackColor", static_cast<int32_t>(kSystemColorFlag + kSysBtnFace)},
      {"TrendColor", static_cast<int32_t>(kSystemColorFlag + kSysGrayText)},
      {"TrendGraphColor", static_cast<int32_t>(kSystemColorFlag + kSysWindowFrame)},
      {"CrossStoreColor", 0x00FF00},
      {"CrossInColor", 0xC0C0C0},
      {"CrossOutColor", 0x808080},
  };
  return defaults;
}

// Stays on top like the other dialogs of the views: opened while the renaming
// or block window (which stay on top) is shown, it comes up in front of them.
TSettingForm::TSettingForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName("SettingForm");
  // The design captions; the close button's is the system's own, in its language.
  const bool english = UseEnglishTexts();
  CloseBitBtn = Place(new QPushButton(english ? "&Close" : QString::fromUtf8("閉じる(&C)"), this), "CloseBitBtn",
                      285, 80, 90, 30);
  CloseBitBtn->setDefault(true);
  DefaultButton = Place(new QPushButton(english ? "&Default" : QString::fromUtf8("標準色(&D)"), this),
                        "DefaultButton", 285, 16, 90, 30);
  // The connection route of later connections is set from here too.
  RouteButton = Place(new QPushButton(ToQ(GetMsgPtr("KeiroButton")), this), "RouteButton", 285, 48, 90, 30);
  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setObjectName("ColorDialog1");
  ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
  connect(CloseBitBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(DefaultButton, &QPushButton::clicked, this, [this] { DefaultButtonClick(); });
  connect(RouteButton, &QPushButton::clicked, this, [this] { RouteButtonClick(); });
  FormCreate();
}

TSettingForm::~TSettingForm() = default;

void TSettingForm::FormCreate() {
  int panelsRight = 0, panelsBottom = 0;
  if (std::unique_ptr<kdtq::IniFile> ini{OpenMainIni()}) {
    for (const auto& [key, caption] : ini->ReadSectionValues("Color")) {
      if (static_cast<int>(keys.size()) == kMaxPanels) break;
      keys.push_back(key);
      captions.push_back(caption);
    }
  }
  QFont font = this->font();
  font.setPointSize(kFontSize);
  int firstColumnWidth = 0;
  std::vector<int> widths;
  for (size_t i = 0; i < keys.size(); ++i) {
    const int width = static_cast<int>(captions[i].size()) * kFontSize / 2 + 50;
    widths.push_back(width);
    if (i < static_cast<size_t>(kPanelsPerColumn)) firstColumnWidth = std::max(firstColumnWidth, width);
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    auto* panel = new TColorPanel(this);
    panel->setObjectName(QString("ColorPanel%1").arg(i));
    panel->setText(ToQ(captions[i]));
    panel->setFont(font);
    const int left = static_cast<int>(i / kPanelsPerColumn) * firstColumnWidth + 10;
    const int top = static_cast<int>(i % kPanelsPerColumn) * 25 + 10;
    panel->setGeometry(left, top, widths[i], kFontSize + 10);
    panel->onClick = [this](TColorPanel* p) { ColorPanelClick(p); };
    panel->show();
    panels.push_back(panel);
    panelsRight = std::max(panelsRight, left + widths[i]);
    panelsBottom = std::max(panelsBottom, top + kFontSize + 10);
  }
  // The form grows to show every panel; the buttons stay right of them, one
  // width for the column, wide enough for the longest caption.
  int buttonWidth = 90;
  for (QPushButton* b : {DefaultButton, RouteButton, CloseBitBtn}) buttonWidth = std::max(buttonWidth, b->sizeHint().width());
  const int buttonsLeft = std::max(285, panelsRight + 15);
  DefaultButton->setGeometry(buttonsLeft, 16, buttonWidth, 30);
  RouteButton->setGeometry(buttonsLeft, 48, buttonWidth, 30);
  CloseBitBtn->setGeometry(buttonsLeft, 80, buttonWidth, 30);
  setFixedSize(std::max(407, buttonsLeft + buttonWidth + 32), std::max(126, panelsBottom + 10));

  setWindowTitle(ToQ(GetMsgPtr("EnvironmentTitle")));
  for (const DefaultColour& d : Defaults()) UserIniReadInt(d.key, d.colour);
}

void TSettingForm::ShowColours() {
  for (size_t i = 0; i < panels.size(); ++i) {
    const int32_t colour = UserIniReadInt(keys[i].c_str(), 0);
    panels[i]->SetColours(colour, TextColourOf(colour));
  }
}

void TSettingForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ShowColours();
}

void TSettingForm::ColorPanelClick(TColorPanel* panel) {
  ColorDialog1->setCurrentColor(ColorFromValue(panel->Colour()));
  if (ColorDialog1->exec() == QDialog::Accepted) {
    const int32_t colour = ColorToValue(ColorDialog1->currentColor());
    panel->SetColours(colour, TextColourAfterChoice(colour));
  }
  raise();
  activateWindow();
}

void TSettingForm::DefaultButtonClick() {
  for (const DefaultColour& d : Defaults()) UserIniWriteInt(d.key, d.colour);
  ShowColours();
}

void TSettingForm::RouteButtonClick() { KeiroSettei(5); }

void TSettingForm::done(int result) {
  if (!stored_) {
    stored_ = true;
    for (size_t i = 0; i < panels.size(); ++i) UserIniWriteInt(keys[i].c_str(), panels[i]->Colour());
    FreeMsgFiles();
  }
  QDialog::done(result);
}
