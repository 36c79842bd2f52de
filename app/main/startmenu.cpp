#include "app/main/startmenu.h"

#include "app/main/helpwindow.h"
#include "app/shared/componentnames.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QIcon>
#include <QFontMetrics>
#include <QPixmap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>

#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/toolmodes.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "platform/datahome.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>

TStartMenu* StartMenu = nullptr;

namespace {

struct Launcher {
  const char* button;
  const char* label;
  const char* title;  // message key of its caption
  const char* colour;
  const char* memo;
  const char* seam;  // the tool it opens; null: the program's own
  int row, column;
  const char* picture;  // in the bitmap folder
};

// Console, monitor and help on the left; editor, communication and conversion on the right.
const Launcher kLaunchers[6] = {
    {"BitBtn1", "Label1", "StartMenuConsole", "red", "Memo1", seam::kConsole, 0, 0, "tb_console.bmp"},
    {"BitBtn3", "Label3", "StartMenuEditor", "blue", "Memo2", nullptr, 0, 1, "tb_editor.bmp"},
    {"BitBtn2", "Label2", "StartMenuMonitor", "green", "Memo3", seam::kMonitor, 1, 0, "tb_monitor.bmp"},
    {"BitBtn4", "Label4", "StartMenuComm", "grey", "Memo4", seam::kCommSettings, 1, 1, "tb_comm.bmp"},
    {"BitBtn5", "Label5", "StartMenuHelp", "teal", "Memo5", nullptr, 2, 0, "tb_help.bmp"},
    {"BitBtn6", "Label7", "StartMenuConvert", "purple", "Memo6", seam::kConversion, 2, 1, "tb_convert.bmp"},
};

struct Lines {
  std::vector<const char*> ja, en;
};
const Lines kDescriptions[6] = {
    {{"インバータとPC間でパラメータの書込み/読込みと、ファイル保存・ファイルコンペアが行えます。"},
     {"The parameter is sent and received between the inverter and PC.",
      "Preservation and the comparison of files can be done."}},
    {{"内蔵PLC機能をプログラミングしインバータへの書込み/読込みを行います。",
      "リレー/レジスタの状態をリアルタイムに表示します。"},
     {"Built-in PLC a function is done in the programming and it load/unload it in the inverter.",
      "The state of the relay/register is in real time displayed."}},
    {{"運転中の各種信号波形や保護動作時に内部で保存したデータの状態波形を描画します。",
      "波形を数値データとしてCSVファイル形式で保存可能です。"},
     {"It draws in the state wave form of the data preserved internally when it is driving and protection operates."}},
    {{"通信設定/表示言語設定", "通信ポートの選択と画面に表示する言語の選択を行います。"},
     {"Select of COM Port.Selection of language displayed on screen."}},
    {{"KdTqWorkdeskの操作説明及びインバータの操作について簡単に検索が行えます。"},
     {"Operation explanation of KdTqWorkdesk.", "A simple retrieval of the inverter operation can be done."}},
    {{"LkシリーズインバータのパラメータをKdTqシリーズ用に変換します。",
      "※一部変換できない機種・ROMバージョン・容量があります。"},
     {"The parameter of the Lkseries inverter is converted excluding part for the KdTq series.",
      "*There are a part of model,ROM Ver,and capacity that cannot be converted."}},
};

// The splitters of this window are the frames that hold the panels (the left
// panel beside the child area, the message list below it): hiding a panel is
// what hides its bar.
void ShowNamed(TMainForm* f, const char* name, bool on) {
  if (auto* w = f->findChild<QWidget*>(name)) w->setVisible(on);
}

QWidget* ChildFrame(QWidget* w) {
  if (!w) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
  return w;
}

// A caption of the window: bold italic at the pixel size, in its colour.
void SetCaptionLook(QLabel* label, const char* colour, int pixelSize) {
  QFont f = label->font();
  f.setBold(true);
  f.setItalic(true);
  f.setPixelSize(pixelSize);
  label->setFont(f);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor(colour));
  label->setPalette(p);
}

// A launcher button's side, and the width its word may take inside it.
constexpr int kLauncherSide = 75;
constexpr int kLauncherTextWidth = 69;

// The font in which text is at most `width` pixels wide: the font itself, else
// smaller in steps of half a point, not below 6 points. The size is worked out
// from the text's width at the font's own size (a width grows with the size) and
// then checked, so that few sizes of the font are ever loaded.
QFont FontThatFits(QFont font, const QString& text, int width) {
  constexpr qreal kSmallest = 6, kStep = 0.5;
  const qreal size = font.pointSizeF();
  const int w = QFontMetrics(font).horizontalAdvance(text);
  if (size <= kSmallest || w <= width) return font;
  qreal fitted = std::floor(size * width / w / kStep) * kStep;
  fitted = std::clamp(fitted, kSmallest, size - kStep);
  font.setPointSizeF(fitted);
  // Widths are not quite proportional to sizes: from the estimate up while the
  // next size fits, down while this one does not.
  for (QFont up = font; fitted + kStep < size; font = up) {
    up.setPointSizeF(fitted + kStep);
    if (QFontMetrics(up).horizontalAdvance(text) > width) break;
    fitted += kStep;
  }
  while (fitted > kSmallest && QFontMetrics(font).horizontalAdvance(text) > width) {
    fitted -= kStep;
    font.setPointSizeF(fitted);
  }
  return font;
}

}  // namespace

TStartMenu::TStartMenu(TMainForm* main) : QWidget(nullptr), main_(main) {
  setObjectName("StartMenu");
  setWindowTitle(MsgQ("StartMenuTitle"));
  resize(649, 477);
  auto* grid = new QGridLayout(this);
  auto* title = new QLabel(MsgQ("StartMenuTitle"), this);
  title->setObjectName("Panel3");
  SetCaptionLook(title, "red", 20);
  title->setAlignment(Qt::AlignCenter);
  grid->addWidget(title, 0, 0, 1, 4);
  for (int i = 0; i < 6; ++i) {
    const Launcher& l = kLaunchers[i];
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    // A blank after the caption keeps its italic end clear of the box's edge.
    const QString caption = MsgQ(l.title) + ' ';
    auto* label = new QLabel(caption, box);
    label->setObjectName(l.label);
    SetCaptionLook(label, l.colour, 17);
    auto* button = new QToolButton(box);
    button->setObjectName(l.button);
    button->setFixedSize(kLauncherSide, kLauncherSide);
    // The launcher's picture above its whole first word, in a font that fits.
    button->setText(caption.trimmed().section(' ', 0, 0));
    button->setToolTip(caption.trimmed());
    const QPixmap picture(ToQPath(kdtq::DataHome() + "Bmp/" + l.picture));
    if (!picture.isNull()) {
      button->setIcon(QIcon(picture));
      button->setIconSize(QSize(32, 32));
      button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    button->setFont(FontThatFits(button->font(), button->text(), kLauncherTextWidth));
    // A word too long even in the smallest font (a Japanese caption has no
    // blank to end its first word at) widens the button to show it whole.
    const int wordWidth = QFontMetrics(button->font()).horizontalAdvance(button->text());
    if (wordWidth > kLauncherTextWidth) button->setFixedWidth(wordWidth + kLauncherSide - kLauncherTextWidth);
    auto* memo = new QPlainTextEdit(box);
    memo->setObjectName(l.memo);
    memo->setReadOnly(true);
    memo->setFixedSize(205, 75);
    g->addWidget(label, 0, 0, 1, 2);
    g->addWidget(button, 1, 0);
    g->addWidget(memo, 1, 1);
    grid->addWidget(box, 1 + l.row, l.column);
    Buttons[i] = button;
    Memos[i] = memo;
  }
  connect(Buttons[0], &QToolButton::clicked, this, [this]() { BitBtn1Click(); });
  connect(Buttons[1], &QToolButton::clicked, this, [this]() { BitBtn3Click(); });
  connect(Buttons[2], &QToolButton::clicked, this, [this]() { BitBtn2Click(); });
  connect(Buttons[3], &QToolButton::clicked, this, [this]() { BitBtn4Click(); });
  connect(Buttons[4], &QToolButton::clicked, this, [this]() { BitBtn5Click(); });
  connect(Buttons[5], &QToolButton::clicked, this, [this]() { BitBtn6Click(); });
  // A child window that closes maximised hands its state on to the child the
  // area activates next: the start menu gives it back, so the windows opened
  // after it come framed at their own bounds.
  if (main_)
    connect(main_->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
      if (active && active == Frame() && active->isMaximized()) active->showNormal();
    });
  EditorActive = 0;
  ConsoleActive = 0;
  MonitorActive = 0;
  StartMenu = this;
  SetStartMenu(this);
  RefreshLaunchers();
}

TStartMenu::~TStartMenu() {
  if (TheStartMenu() == this) SetStartMenu(nullptr);
}

QWidget* TStartMenu::Frame() const { return ChildFrame(const_cast<TStartMenu*>(this)); }

void TStartMenu::RefreshLaunchers() {
  for (int i = 0; i < 6; ++i)
    if (kLaunchers[i].seam) Buttons[i]->setEnabled(!seam::IsOpen(kLaunchers[i].seam));
}

bool TStartMenu::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Close && watched == Frame()) {
    e->ignore();
    Frame()->showMinimized();
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void TStartMenu::showEvent(QShowEvent* e) {
  FormShow();
  QWidget::showEvent(e);
}

bool TStartMenu::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(e);
}

void TStartMenu::FormShow() {
  bool english = UseEnglishTexts();
  for (int i = 0; i < 6; ++i) {
    QPlainTextEdit* m = Memos[i];
    m->setFixedHeight(75);
    // The description's lines as paragraphs, laid out once.
    QStringList lines;
    for (const char* line : english ? kDescriptions[i].en : kDescriptions[i].ja) lines << QString::fromUtf8(line);
    m->setPlainText(lines.join('\n'));
    m->moveCursor(QTextCursor::Start);
  }
}

void TStartMenu::FormActivate() {
  // Back to its own size: a tool window that was maximised when it closed
  // hands its maximised state on to the window activated next.
  if (QWidget* fr = Frame(); fr && (fr->isMinimized() || fr->isMaximized())) fr->showNormal();
  for (const char* n : {ui::Panel4, ui::Splitter3, ui::Splitter2}) ShowNamed(main_, n, true);
  main_->InformationMemo->show();
}

void TStartMenu::BitBtn3Click() {
  TMainForm* f = main_;
  if (EditorActive != 1) {
    if (QWidget* fr = Frame()) fr->showMinimized();
    EditorActive = 1;
    f->SetCaption(ToQ(EditorCaption(f)));
    f->LeftPanel->show();
    f->Splitter2->show();
    if (QAction* v = f->Act(ui::ProjectTreeView1)) v->setChecked(f->LeftPanel->isVisible());
    ArrangeLeftPanel(f);
    SetToolMode(f, 15);
    for (QMenu* m : {f->MainMenuEdit, f->MainMenuView, f->MainMenuOnline, f->MainMenuTool, f->MainMenuWindow})
      m->menuAction()->setVisible(true);
    // The archive and compare commands belong to the editor's project commands.
    for (const char* n : {ui::FileNewProject, ui::FileProjectOpen, ui::FileProjectSave, ui::ProjectSaveAs, ui::ProjectZip,
                          ui::Print, ui::CompareCheck, ui::ProjectClose, ui::AddPLCH, ui::AddPLCL, ui::CBEEND})
      if (QAction* a = f->Act(n)) a->setVisible(true);
    if (Services().setProjectMenuState) Services().setProjectMenuState(f, -1);
  } else {
    f->LeftPanel->show();
    f->InformationMemo->show();
    for (const char* n : {ui::Panel4, ui::Splitter3, ui::Splitter2}) ShowNamed(f, n, true);
    SetToolMode(f, 15);
  }
}

void TStartMenu::BitBtn1Click() {
  if (seam::IsOpen(seam::kConsole)) return;
  if (ConsoleActive != 1) {
    if (QWidget* fr = Frame()) fr->showMinimized();
    ConsoleActive = 1;
    main_->LeftPanel->hide();
    seam::Run(seam::kConsole, Buttons[0]);
  } else {
    if (EditorActive == 1) {
        main_->LeftPanel->hide();
    }
    seam::Run(seam::kConsole, Buttons[0]);
  }
}

void TStartMenu::BitBtn2Click() {
  if (seam::IsOpen(seam::kMonitor)) return;
  main_->LeftPanel->hide();
  ShowNamed(main_, ui::Panel4, false);
  if (MonitorActive != 1) {
    if (QWidget* fr = Frame()) fr->showMinimized();
    MonitorActive = 1;
  }
  seam::Run(seam::kMonitor, Buttons[2]);
}

int TStartMenu::BitBtn4Click() { return seam::Run(seam::kCommSettings, Buttons[3]); }

// The user's manual installed with the program, in its own window.
void TStartMenu::BitBtn5Click() { OpenManual(); }

void TStartMenu::BitBtn6Click() { seam::Run(seam::kConversion, Buttons[5]); }
