// The steps of start-up and close, each finding the steps before it done and the
// steps after it not yet done; what the first frame does not show is built after
// that frame, or at its first use when that comes first.
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <map>

#include "app/console/modelselectform.h"
#include "app/main/mainform.h"
#include "app/main/palettepainter.h"
#include "app/main/progress.h"
#include "app/shared/projectstate.h"
#include "app/shared/seams.h"
#include "app/main/symbolpainter.h"
#include "app/main/toolmodes.h"
#include "circuitfile/enginestate.h"
#include "platform/paths.h"
#include "tests/app/appfixture.h"

namespace {

// What has happened when a step runs.
struct Snapshot {
  bool progressWindowShown = false;
  bool foldersReady = false;
  bool textsLoaded = false;
  bool circuitLibraryUp = false;
  bool toolBarsBuilt = false;
  bool mainWindowPainted = false;
  bool palettesBuilt = false;
  int startMenus = 0;
  std::string mainWidth;
  std::string normalEnd;
};

// Notes the main window's first paint.
class PaintSeen : public QObject {
 public:
  bool seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && MainForm && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == MainForm)
      seen = true;
    return false;
  }
};

int Count(const std::string& call) {
  int n = 0;
  for (const std::string& c : SeamCalls()) n += c == call;
  return n;
}

}  // namespace

using StartOrder = ProgramTest;

TEST_F(StartOrder, EachStepFindsTheStepsBeforeItDone) {
  PaintSeen paint;
  QApplication::instance()->installEventFilter(&paint);
  std::map<std::string, Snapshot> at;
  for (const char* name : {seam::kVariantAddFiles, seam::kSymbolPainter, seam::kEditorMenus, seam::kMenuPictures,
                           seam::kModelSelect}) {
    seam::Set(name, [this, &at, &paint, name](QObject* sender) {
      Snapshot s;
      s.progressWindowShown = SplashForm && SplashForm->isVisible();
      s.foldersReady = MainForm && kdtq::path::DirExists(MainForm->Config().WorkDir);
      s.textsLoaded = MainForm && MainForm->windowTitle() == "KdTq Workdesk";
      s.circuitLibraryUp = NoltLibMainIni() != nullptr && NoltProgressCallback() == &ProgressCallbackProc;
      s.toolBarsBuilt = MainForm && !MainForm->ToolButtonImage.empty();
      s.mainWindowPainted = paint.seen;
      s.palettesBuilt = MainForm && MainForm->PaletteButtons[0] != nullptr;
      s.startMenus = Count("StartMenu:");
      s.mainWidth = UserIni("Save", "MainWidth");
      s.normalEnd = UserIni("Save", "NormalEnd");
      at[std::string(name) + (sender ? ":close" : "")] = s;
      return 0;
    });
  }
  auto f = Start();
  ASSERT_TRUE(f->StartedOk());
  // Creation: progress window, folders, texts and the circuit library come before
  // the address lists; nothing the first frame does not show is built yet.
  ASSERT_TRUE(at.count(seam::kVariantAddFiles));
  {
    const Snapshot& s = at[seam::kVariantAddFiles];
    EXPECT_TRUE(s.progressWindowShown);
    EXPECT_TRUE(s.foldersReady);
    EXPECT_TRUE(s.textsLoaded);
    EXPECT_TRUE(s.circuitLibraryUp);
    EXPECT_FALSE(s.toolBarsBuilt);
    EXPECT_EQ(0, s.startMenus);
  }
  EXPECT_EQ(0, Count("StartMenu:"));
  for (const char* step : {seam::kSymbolPainter, seam::kEditorMenus, seam::kMenuPictures, seam::kModelSelect})
    EXPECT_FALSE(at.count(step)) << step;
  EXPECT_FALSE(f->StartCompleted());

  Show(*f);
  QApplication::instance()->removeEventFilter(&paint);
  // After the first frame: bounds restored (the width written back), the tool
  // bars built, the progress window gone; the painter, the menus and the
  // pictures come before the palettes, the model selection window last.
  EXPECT_TRUE(f->StartCompleted());
  for (const char* step : {seam::kSymbolPainter, seam::kEditorMenus, seam::kMenuPictures, seam::kModelSelect}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(at.count(step));
    const Snapshot& s = at[step];
    EXPECT_TRUE(s.mainWindowPainted);
    EXPECT_FALSE(s.progressWindowShown);
    EXPECT_TRUE(s.toolBarsBuilt);
    EXPECT_FALSE(s.mainWidth.empty());
    EXPECT_EQ(std::string(step) == seam::kModelSelect, s.palettesBuilt);
    EXPECT_EQ(1, s.startMenus);  // the first tool window comes first
  }
  EXPECT_NE(nullptr, f->PaletteButtons[0]);
  EXPECT_FALSE(SplashForm && SplashForm->isVisible());

  f->resize(640, 480);
  Close(*f);
  // Close: the layout is saved before the painter is freed; the libraries shut
  // down after it and the normal end is marked last.
  const std::string close = std::string(seam::kSymbolPainter) + ":close";
  ASSERT_TRUE(at.count(close));
  EXPECT_EQ("640", at[close].mainWidth);
  EXPECT_TRUE(at[close].circuitLibraryUp);
  EXPECT_NE("1", at[close].normalEnd);
  EXPECT_EQ(nullptr, NoltLibMainIni());
  EXPECT_EQ("1", UserIni("Save", "NormalEnd"));
}

// A use of what the first frame does not show, before that frame is out, builds
// it first: the editor's tool mode shows the palettes, a key press starts a
// command. The start is completed once; the frame that follows adds nothing.
TEST_F(StartOrder, AUseBeforeTheFirstFrameCompletesTheStartFirst) {
  struct Case {
    const char* use;
    bool shown;  // the window is shown, its first frame not yet out
  };
  for (Case c : {Case{"editor mode", false}, Case{"editor mode", true}, Case{"key press", true}}) {
    SCOPED_TRACE(std::string(c.use) + (c.shown ? ", shown" : ", not shown"));
    SeamCalls().clear();
    auto f = Start();
    ASSERT_TRUE(f->StartedOk());
    if (c.shown) f->show();  // no events processed: nothing painted yet
    ASSERT_FALSE(f->StartCompleted());
    if (std::string(c.use) == "editor mode") {
      SetToolMode(f.get(), 0);
      EXPECT_TRUE(f->ToolBarLadder->isVisibleTo(f.get()));
    } else {
      // The press reaches the window's own handlers with everything in place.
      struct Watch : QObject {
        TMainForm* form;
        int pressesSeenBuilt = 0;
        explicit Watch(TMainForm* f) : form(f) {}
        bool eventFilter(QObject*, QEvent* e) override {
          if (e->type() == QEvent::KeyPress && form->PaletteButtons[0]) ++pressesSeenBuilt;
          return false;
        }
      } watch(f.get());
      f->installEventFilter(&watch);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
      QApplication::sendEvent(f.get(), &press);
      f->removeEventFilter(&watch);
      EXPECT_EQ(1, watch.pressesSeenBuilt);
    }
    EXPECT_TRUE(f->StartCompleted());
    EXPECT_NE(nullptr, f->PaletteButtons[0]);
    EXPECT_EQ(1, Count("StartMenu:"));
    EXPECT_EQ(1, Count("SymbolPainter:"));
    EXPECT_EQ(1, Count("EditorMenus:"));
    Show(*f);
    EXPECT_EQ(1, Count("StartMenu:"));
    EXPECT_EQ(1, Count("SymbolPainter:"));
    EXPECT_EQ(1, Count("EditorMenus:"));
    EXPECT_EQ(1, Count("ModelSelect:"));
    Close(*f);
  }
}

// After the deferred start a palette and the model selection window work as
// they did when the start built them before the first frame.
TEST_F(StartOrder, APaletteAndAToolWindowOpenedAfterTheFirstFrameWork) {
  InstallSymbolPainterSeam();
  InstallModelSelectSeam();
  auto f = Start();
  EXPECT_EQ(nullptr, ModelSelectForm());
  Show(*f);
  ASSERT_TRUE(f->StartCompleted());

  // The ladder palette of the editor's mode: buttons that draw their glyphs.
  SetToolMode(f.get(), 0);
  QApplication::processEvents();
  QToolBar* bar = f->ToolBarLadder;
  ASSERT_TRUE(bar->isVisible());
  int glyphButtons = 0;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) continue;
    auto* b = qobject_cast<PaletteToolButton*>(bar->widgetForAction(a));
    ASSERT_NE(nullptr, b) << a->objectName().toStdString();
    const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb text =
        bar->palette().color(b->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText).rgb();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) ink += img.pixel(x, y) == text;
    EXPECT_GT(ink, 8) << a->objectName().toStdString();
    ++glyphButtons;
  }
  EXPECT_EQ(6, glyphButtons);  // the installed ladder palette

  // The model selection window, made hidden after the first frame, runs when a
  // project asks for its kind.
  TModelSelectForm* made = ModelSelectForm();
  ASSERT_NE(nullptr, made);
  EXPECT_FALSE(made->isVisible());
  bool shown = false;
  QTimer::singleShot(0, [&shown]() {
    shown = ModelSelectForm()->isVisible();
    ModelSelectForm()->SetItemIndex(2);
    ModelSelectForm()->MdlSltExeBtn->click();
  });
  Services().showModelSelect(f.get());
  EXPECT_TRUE(shown);
  EXPECT_EQ(made, ModelSelectForm());
  EXPECT_EQ(2, made->ItemIndex());
  EXPECT_FALSE(made->isVisible());
  Close(*f);
}

// The start menu, the first tool window, is made right after the main window's
// first frame and painted before the rest of the start is built; a press that
// comes after the first frame still finds the whole start in place.
TEST_F(StartOrder, TheStartMenuIsPaintedBeforeTheRestIsBuilt) {
  struct PaintWatch : QObject {
    QObject* watched = nullptr;
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && watched && o->isWidgetType()) {
        for (QWidget* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
          if (w == watched) painted = true;
      }
      return false;
    }
  } watch;
  bool paintedBeforePainter = false;
  seam::Set(seam::kStartMenu, [&watch](QObject*) {
    auto* menu = new QWidget;
    menu->setObjectName("StartMenu");
    menu->setMinimumSize(200, 100);
    watch.watched = menu;
    MainForm->MdiArea()->addSubWindow(menu)->show();
    return 0;
  });
  seam::Set(seam::kSymbolPainter, [&](QObject* sender) {
    if (!sender) paintedBeforePainter = watch.painted;
    return 0;
  });
  QApplication::instance()->installEventFilter(&watch);
  auto f = Start();
  ASSERT_TRUE(f->StartedOk());
  Show(*f);
  QApplication::instance()->removeEventFilter(&watch);
  EXPECT_TRUE(f->StartCompleted());
  EXPECT_TRUE(paintedBeforePainter);

  // A key press that comes between the start menu and the rest reaches the
  // window's handlers with everything built.
  SeamCalls().clear();
  auto g = Start();
  ASSERT_TRUE(g->StartedOk());
  TMainForm* form = g.get();
  seam::Set(seam::kStartMenu, [form](QObject*) {
    QApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    return 0;
  });
  struct PressWatch : QObject {
    TMainForm* form;
    int presses = 0, pressesSeenBuilt = 0;
    explicit PressWatch(TMainForm* f) : form(f) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) {
        ++presses;
        pressesSeenBuilt += form->StartCompleted() && form->PaletteButtons[0];
      }
      return false;
    }
  } press(form);
  g->installEventFilter(&press);
  Show(*g);
  g->removeEventFilter(&press);
  EXPECT_EQ(1, press.presses);
  EXPECT_EQ(1, press.pressesSeenBuilt);
  EXPECT_TRUE(g->StartCompleted());
  Close(*g);
  Close(*f);
}
