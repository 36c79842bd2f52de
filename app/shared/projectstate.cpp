#include "app/shared/projectstate.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <map>

#include "app/shared/framewindow.h"
#include "app/shared/programcommon.h"
#include "common/programsettings.h"
#include "platform/diskname.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

std::map<TMainForm*, ProjectState>& States() {
  static std::map<TMainForm*, ProjectState> states;
  return states;
}

}  // namespace

QString QtFilter(const std::string& filter) {
  QStringList parts = ToQ(filter).split('|');
  if (parts.size() < 2) {
    // A bare extension ("kdpn", ".kdpn"; the project filter text doubles as the
    // default extension) lists the files that have it.
    QString ext = ToQ(filter).trimmed();
    if (ext.startsWith('.')) ext.remove(0, 1);
    static const QString kPatternChars = "*?( ;";
    bool bare = !ext.isEmpty();
    for (QChar c : ext) bare = bare && !kPatternChars.contains(c);
    return bare ? "*." + ext : ToQ(filter);
  }
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // A label that shows its patterns already keeps them once.
    out << (parts[i].trimmed().endsWith(')') ? parts[i] : parts[i] + " (" + patterns + ")");
  }
  return out.join(";;");
}

namespace {

// The folder of the last file a dialog of this program chose.
std::string& LastDialogFolder() {
  static std::string folder;
  return folder;
}

bool DesktopFileDialog(const FileDialogRequest& req, std::string& chosen) {
  std::string folder = FileDialogStartFolder(req);
  QString start = ToQPath(folder);
  if (!req.fileName.empty())
    start = ToQPath(kdtq::path::WithTrailingSep(folder) + kdtq::path::FileNameOf(req.fileName));
  const QStringList filters = QtFilter(req.filter).split(";;");
  QString chosenFilter = req.filterIndex >= 1 && req.filterIndex <= filters.size() ? filters[req.filterIndex - 1] : QString();
  for (;;) {
    QString r = req.save ? QFileDialog::getSaveFileName(FrameWindow(), ToQ(req.title), start, QtFilter(req.filter), &chosenFilter,
                                                        req.confirmOverwrite ? QFileDialog::Options()
                                                                             : QFileDialog::DontConfirmOverwrite)
                         : QFileDialog::getOpenFileName(FrameWindow(), ToQ(req.title), start, QtFilter(req.filter), &chosenFilter);
    if (r.isEmpty()) return false;
    if (!req.defaultExtension.empty() && QFileInfo(r).suffix().isEmpty()) r += "." + ToQ(req.defaultExtension);
    // A new name must have a form in the project's files; an existing folder
    // on the way keeps whatever name it has on disk.
    if (req.save && !kdtq::disk::HasSystemForm(QFileInfo(r).fileName().toStdString())) {
      ShowWarningBox("FileNameMsg1");
      start = r;
      continue;
    }
    chosen = FromQPath(r);
    LastDialogFolder() = kdtq::path::DirOf(chosen);
    return true;
  }
}

bool OpenInDesktopViewer(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQPath(path)));
}

}  // namespace

std::string FileDialogStartFolder(const FileDialogRequest& req) {
  // The document's folder; else the folder last used; else that of the last
  // project; else the user's documents, or the home folder without them.
  for (const std::string& folder : {req.folder, LastDialogFolder(), kdtq::path::DirOf(ProjectFileSetting())})
    if (!folder.empty() && kdtq::path::DirExists(folder)) return folder;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return FromQPath(QDir(documents).exists() ? documents : QDir::homePath());
}

ProjectState& Project(TMainForm* f) { return States()[f]; }
void DropProjectState(TMainForm* f) { States().erase(f); }

ProjectServices DesktopProjectServices() {
  ProjectServices d;
  d.fileDialog = DesktopFileDialog;
  d.openDocument = OpenInDesktopViewer;
  return d;
}

ProjectServices& Services() {
  static ProjectServices s = DesktopProjectServices();
  return s;
}

std::string ProjectFileSetting() {
  kdtq::IniFile* u = UserIniObject();
  return u ? u->ReadString("Save", "ProjectFile", "") : std::string();
}
