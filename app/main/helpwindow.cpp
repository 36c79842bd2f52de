/*
 * Shows the installed Markdown manual in one window with back, forward and contents buttons.
 * OpenManual finds the folder, checks for the start page and creates the window or reuses the open
 * one. Pages reached from the contents button or a manual link go through ShowPage, which picks
 * the language variant. The browser keeps the history that drives the back and forward buttons.
 */
#include "app/main/helpwindow.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/shared/mnemonic.h"
#include "app/shared/programcommon.h"
#include "common/plainmessage.h"
#include "platform/datahome.h"
#include "platform/paths.h"

namespace {

constexpr char kStartPage[] = "manual.md";

std::string& DirForTest() {
  static std::string dir;
  return dir;
}

// The window deletes itself on close (WA_DeleteOnClose), which clears this guarded pointer, so
// OpenManual then makes a new one.
QPointer<THelpWindow>& OpenWindow() {
  static QPointer<THelpWindow> window;
  return window;
}

}  // namespace

std::string ManualDir() {
  if (!DirForTest().empty()) return DirForTest();
  return kdtq::path::WithTrailingSep(kdtq::InstalledDataDir()) + "manual/";
}

void SetManualDirForTest(const std::string& dir) {
  // An empty dir is stored without a separator, because ManualDir takes a non-empty text as the
  // override.
  DirForTest() = dir.empty() ? dir : kdtq::path::WithTrailingSep(dir);
}

std::string ManualPageInLanguage(const std::string& dir, const std::string& name) {
  if (UseEnglishTexts()) return name;
  const std::string ext = kdtq::path::LowerExtOf(name);
  // With ".md" as the extension, "manual.md" gives "manual-ja.md".
  const std::string japanese = name.substr(0, name.size() - ext.size()) + "-ja" + ext;
  return kdtq::path::FileExists(dir + japanese) ? japanese : name;
}

THelpWindow::THelpWindow(const std::string& dir, QWidget* parent) : QWidget(parent, Qt::Window), dir_(dir) {
  setObjectName("HelpWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(MsgQ("HelpTitle"));
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto button = [this, bar](const char* name, const char* key) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(WithoutMnemonic(MsgQ(key)));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
  };
  BackButton = button("BackButton", "HelpBack");
  ForwardButton = button("ForwardButton", "HelpForward");
  ContentsButton = button("ContentsButton", "HelpContents");
  bar->addStretch(1);
  outer->addLayout(bar);
  Browser = new QTextBrowser(this);
  Browser->setObjectName("Browser");
  // Links are followed here: a page of the manual in the language of the
  // windows, anything else in the desktop's own program.
  Browser->setOpenLinks(false);
  outer->addWidget(Browser, 1);
  BackButton->setEnabled(false);
  ForwardButton->setEnabled(false);
  connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
  connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  connect(ContentsButton, &QToolButton::clicked, this, [this] { ShowPage(kStartPage); });
  connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { Follow(link); });
  resize(900, 720);
}

void THelpWindow::ShowPage(const std::string& page) {
  const size_t hash = page.find('#');
  // The anchor is cut off before the language lookup, which needs a bare file name; with no '#',
  // hash is npos and substr takes the whole text.
  const std::string file = ManualPageInLanguage(dir_, page.substr(0, hash));
  QUrl url = QUrl::fromLocalFile(ToQPath(dir_ + file));
  if (hash != std::string::npos) url.setFragment(ToQ(page.substr(hash + 1)));
  Browser->setSource(url, QTextDocument::MarkdownResource);
}

QUrl THelpWindow::Source() const { return Browser->source(); }

void THelpWindow::Follow(const QUrl& link) {
  // A link such as "#keys" has no path: it scrolls within the page shown instead of loading one.
  if (link.isRelative() && link.path().isEmpty()) {
    Browser->scrollToAnchor(link.fragment());
    return;
  }
  const QUrl target = Browser->source().resolved(link);
  if (target.isLocalFile() && target.path().endsWith(".md")) {
    // Only the file name is kept, so the page is taken from dir_ and its language chosen afresh;
    // the fragment goes back after '#' for ShowPage to split.
    const std::string file = kdtq::path::FileNameOf(FromQPath(target.toLocalFile()));
    ShowPage(target.hasFragment() ? file + "#" + FromQ(target.fragment()) : file);
    return;
  }
  QDesktopServices::openUrl(target);
}

bool OpenManual() {
  const std::string dir = ManualDir();
  if (!kdtq::path::FileExists(dir + kStartPage)) {
    ShowPlainMessage("Error:Help file is not found.");
    return false;
  }
  QPointer<THelpWindow>& window = OpenWindow();
  // An open window keeps the page the user was reading; only a new one begins at the start page.
  if (!window) {
    window = new THelpWindow(dir);
    window->ShowPage(kStartPage);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}

THelpWindow* ManualWindow() { return OpenWindow().data(); }
