// A project with a Japanese name, as a new user makes one: saved, closed, found
// by the Open dialog under its own name, opened again; and the tree file reader
// over every lead byte of code page 932.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <set>

#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "archive/qvdcl.h"
#include "common/messages.h"
#include "platform/diskname.h"
#include "platform/paths.h"
#include "tests/app/projectfixture.h"
#include "tests/support/cp932table.h"

using kdtq::test::Cp932TableChars;
using kdtq::test::HexOf;
using kdtq::test::DiskNamesIn;
using kdtq::test::ReadFile;

namespace {

bool IsValidUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUtf8().toStdString() == s &&
         !QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).contains(QChar::ReplacementCharacter);
}

// The names the program's Open dialog lists in folder (its own file system model).
QStringList OpenDialogListing(const QString& folder, const QString& filter) {
  QFileDialog dialog(nullptr, "open", folder, filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!model) return {};
  const QModelIndex root = model->index(folder);
  QElapsedTimer clock;
  clock.start();
  // The model reads the folder on a thread of its own.
  while (clock.elapsed() < 10000 && (model->canFetchMore(root) || model->rowCount(root) < 2)) {
    if (model->canFetchMore(root)) model->fetchMore(root);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  QStringList names;
  for (int r = 0; r < model->rowCount(root); ++r) names << model->fileName(model->index(r, 0, root));
  return names;
}

}  // namespace

TEST_F(ProjectCycle, JapaneseProjectIsSavedUnderItsOwnNameAndOpenedFromTheOpenDialog) {
  auto f = Start(1);
  Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "KdTqG"); };
  const std::string N = Sj("試験1");
  const std::string project = Dir() + N + ".kdpn";
  const std::string folder = Dir() + N + "/";

  AnswerDialog(project);
  NewProjectClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  EXPECT_EQ(N, NodeText(NodeAtPosition(Model(f.get()), 0)));
  WriteProgramFiles(f.get(), "PUMP1");
  AddProgramToTree(f.get(), 2, "PUMP1", true);
  SaveProject(f.get(), nullptr);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  const std::string shape = TreeShape(f.get());
  ProjectCloseClick(f.get());
  EXPECT_TRUE(Model(f.get()).Empty());

  // On disk: the project file and its folder under their own names, every name UTF-8.
  EXPECT_EQ((std::set<std::string>{"試験1.kdpn", "試験1"}), DiskNamesIn(Dir()));
  const std::set<std::string> inFolder = DiskNamesIn(folder);
  for (const char* n : {"試験1_H.par", "試験1_H.smb", "試験1_L.par", "PUMP1.par", "Tk1List.txt"})
    EXPECT_EQ(1u, inFolder.count(n)) << n;
  for (const std::string& n : inFolder) EXPECT_TRUE(IsValidUtf8(n)) << HexOf(n);

  // The Open dialog lists the project by its name; its choice opens the same project.
  const QString dir = ToQPath(Dir());
  const QStringList listed = OpenDialogListing(dir, QtFilter(LookupMsgText("OpenProjectZipFilter")));
  EXPECT_TRUE(listed.contains(QString::fromUtf8("試験1.kdpn"))) << listed.join(",").toStdString();
  EXPECT_TRUE(listed.contains(QString::fromUtf8("試験1"))) << listed.join(",").toStdString();
  const std::string chosen = FromQPath(QDir(dir).filePath(QString::fromUtf8("試験1.kdpn")));
  EXPECT_EQ(project, chosen);
  AnswerDialog(chosen);
  ProjectOpenClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  EXPECT_EQ(shape, TreeShape(f.get()));
  EXPECT_EQ("試験1.kdpn", f->windowTitle().section("[", 2, 2).section("]", 0, 0).toStdString());
  EXPECT_EQ(ReadFile(folder + "PUMP1.smb"), ReadFile(Work(f.get()) + "PUMP1.smb"));

  // Archived, the project unpacks by this program into the same UTF-8 names.
  const std::string zip = Dir() + N + Sj("圧縮.zip");
  AnswerDialog(zip);
  ZipProject(f.get());
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  EXPECT_EQ(1u, DiskNamesIn(Dir()).count("試験1圧縮.zip"));
  const std::string unpacked = Dir() + Sj("展開") + "/";
  kdtq::path::MakeDirs(unpacked);
  ASSERT_EQ(0, NoltUnZip(nullptr, zip.c_str(), unpacked.c_str(), 1));
  const std::set<std::string> back = DiskNamesIn(unpacked);
  for (const char* n : {"試験1_H.par", "試験1_L.smb", "PUMP1.par", "newproject.txt"}) EXPECT_EQ(1u, back.count(n)) << n;
  EXPECT_EQ(ReadFile(Work(f.get()) + N + "_H.par"), ReadFile(unpacked + N + "_H.par"));
}

TEST_F(ProjectCycle, TreeAndTaskListFilesKeepEveryDoubleByteCharacter) {
  std::string tree = "Root\r\n";
  std::string list;
  for (const std::string& ch : Cp932TableChars()) {
    tree += "\tP" + ch + "\r\n\t\t" + ch + "]\r\n";
    list += "N" + ch + "\r\n";
  }
  const std::string treeFile = Dir() + "tree.txt", listFile = Dir() + "Tk1List.txt";
  kdtq::test::WriteFile(treeFile, tree);
  kdtq::test::WriteFile(listFile, list);
  ProjectModel model;
  ASSERT_TRUE(LoadTreeFile(model, treeFile));
  ASSERT_EQ(1u, model.top.size());
  const std::vector<std::string> chars = Cp932TableChars();
  ASSERT_EQ(static_cast<int>(chars.size()), model.top[0]->ChildCount());
  for (size_t i = 0; i < chars.size(); ++i) {
    const ProjectNode* program = model.top[0]->Child(static_cast<int>(i));
    EXPECT_EQ("P" + chars[i], NodeText(program)) << HexOf(chars[i]);
    ASSERT_EQ(1, program->ChildCount());
    EXPECT_EQ(chars[i] + "]", NodeText(program->Child(0))) << HexOf(chars[i]);
  }
  // Written back byte for byte, codes without a Unicode form too.
  EXPECT_EQ(tree, TreeFileText(model));
  std::vector<std::string> names;
  ASSERT_TRUE(ReadListFile(listFile, names));
  ASSERT_EQ(chars.size(), names.size());
  for (size_t i = 0; i < chars.size(); ++i) EXPECT_EQ("N" + chars[i], names[i]) << HexOf(chars[i]);
}

// The desktop save dialog refuses a new name the project's files cannot hold and
// asks again; the next name is taken.
TEST_F(ProjectCycle, SaveDialogRefusesANameWithoutACodePage932Form) {
  auto f = Start(1);
  ResetProjectServices();  // the real dialog, not the test's answers
  QStringList typed = {QString::fromUtf8("Prüfstand.kdpn"), QString::fromUtf8("Prüfstand2.kdpn"),
                       QString::fromUtf8("試験台.kdpn")};
  int shown = 0;
  // Each dialog the loop opens gets the next name; a dialog that is still open
  // (not ready for the first answer) gets the same name again.
  QPointer<QFileDialog> answered;
  QString name;
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    if (dialog != answered) {
      if (typed.isEmpty()) return;
      answered = dialog;
      name = typed.takeFirst();
      ++shown;
    }
    // Typed into the name box, as the user does.
    if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(name);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  answer.start();
  FileDialogRequest req;
  req.title = "Save";
  req.folder = Dir();
  req.filter = "kdpn";
  req.save = true;
  std::string chosen;
  ASSERT_TRUE(Services().fileDialog(req, chosen));
  answer.stop();
  EXPECT_EQ(3, shown);
  EXPECT_EQ(Dir() + Sj("試験台.kdpn"), chosen);
  ASSERT_EQ(2u, boxes.boxes().size());
  for (const auto& b : boxes.boxes()) EXPECT_EQ(std::string(LookupMsgText("FileNameMsg1")), b.text);
}
