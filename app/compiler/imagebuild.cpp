/*
 * Turns the code files of one or two programs into a single image file and records its name in the
 * settings. BuildUserProgramImage converts both files, joins and assembles their lines, gathers
 * the other parts, checks that the code fits and then writes. With an output set, files are read
 * from it and results wait in it, and the settings are written after its commit; otherwise the
 * files on disk are replaced directly. KeptOpcodeTable supplies the block layouts the conversion
 * needs.
 */
#include "app/compiler/imagebuild.h"

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "app/compiler/addressfiles.h"
#include "app/compiler/codeconvert.h"
#include "app/compiler/codegen.h"
#include "app/compiler/commentarchive.h"
#include "app/compiler/compileoutputs.h"
#include "app/compiler/compilesink.h"
#include "app/compiler/imagefile.h"
#include "app/compiler/labelcomment.h"
#include "app/shared/motversion.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// An empty path stays empty, which the callers take as "no such program"; changing its extension
// would make a file name of it.
std::string CodeFileOf(const std::string& storePath) {
  return storePath.empty() ? std::string() : kdtq::path::ChangeExt(storePath, ".mcf");
}

// The last line gets its line end too; no lines give an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Converts the code file in place (replaced whole); false when it could not be
// read or written. A missing file gives no lines.
// With an output set the file is read from it and the result waits there.
bool ConvertCodeFile(const std::string& mcf, OperandGroupList& groups, const BlockConstantPlaces& places,
                     std::vector<std::string>& converted, CompileOutputs* outputs) {
  converted.clear();
  // A program that is not there counts as converted, with no lines.
  if (mcf.empty()) return true;
  std::string text;
  if (outputs) {
    if (!outputs->Exists(mcf)) return true;
    if (!outputs->Read(mcf, text)) return false;
    // groups collects across calls: the second file is converted with the groups of the first
    // already in the list.
    converted = ConvertCodeLines(SplitTextLines(text), groups, places);
    outputs->Put(mcf, JoinLines(converted));
    return true;
  }
  if (!kdtq::path::FileExists(mcf)) return true;
  if (!kdtq::ReadWholeFile(mcf, text)) return false;
  converted = ConvertCodeLines(SplitTextLines(text), groups, places);
  return kdtq::AtomicWriteFile(mcf, JoinLines(converted));
}

// The debug copies of the code files as the compiler wrote them.
void CopyForDebug(CompileSink& sink, const std::string& plch, const std::string& plcl, CompileOutputs* outputs) {
  auto copy = [outputs](const std::string& store) {
    const std::string mcf = CodeFileOf(store);
    // A code file waiting in the output set may not be on disk yet, or be older there, so its text
    // is taken from the set.
    if (!mcf.empty() && outputs && outputs->Holds(mcf)) {
      std::string text;
      return outputs->Read(mcf, text) && kdtq::AtomicWriteFile(kdtq::path::ChangeExt(store, ".debug"), text);
    }
    return !mcf.empty() && kdtq::path::FileExists(mcf) &&
           kdtq::path::CopyFile(mcf, kdtq::path::ChangeExt(store, ".debug"), true);
  };
  // Both copies are made before the test; calling them inside the condition would skip the second
  // once the first succeeded.
  const bool h = copy(plch), l = copy(plcl);
  if (h || l)
    sink.PlainBox(FormatTextArgs(LookupMsgText("CompileDebugFiles"), {TextArg::Text(h ? "1" : "0"), TextArg::Text(l ? "1" : "0")}));
  else
    sink.PlainBox(LookupMsgText("CompileNoDebugFiles"));
}

// The file's bytes, from the run's set when it holds them.
std::string ReadOrEmpty(const std::string& path, const CompileOutputs* outputs) {
  std::string data;
  // The conditional binds more loosely than ||, so the existence check and the read both belong to
  // the branch without an output set. A failed read may leave part of the data, hence the clear.
  if (outputs ? !outputs->Read(path, data) : !kdtq::path::FileExists(path) || !kdtq::ReadWholeFile(path, data))
    data.clear();
  return data;
}

}  // namespace

std::shared_ptr<const OpcodeTable> KeptOpcodeTable(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::pair<kdtq::io::FileStamp, std::shared_ptr<const OpcodeTable>>> kept;
  // The stamp taken before the file is read: a change while it is read makes
  // a new table at the next call.
  const kdtq::io::FileStamp stamp = kdtq::io::StampInRun(kdtq::disk::Name(path));
  // Held while the file is read as well, so a second caller waits and then finds the finished
  // table.
  std::lock_guard<std::mutex> lock(mutex);
  auto it = kept.find(path);
  if (stamp.valid && it != kept.end() && it->second.first == stamp) return it->second.second;
  auto table = std::make_shared<OpcodeTable>();
  table->file = std::make_shared<const kdtq::IniFile>(path);
  // Worked out from the very object stored beside it, so the places and the file's contents cannot
  // drift apart.
  table->places = ReadBlockConstantPlaces(*table->file);
  if (stamp.valid)
    kept[path] = {stamp, table};
  else if (it != kept.end())
    kept.erase(it);
  return table;
}

// The order of steps matters: the debug copies come before the conversion that replaces the code
// files, the attributes need the operand groups the conversion collects, and the fit check needs
// the sizes of the archive and the label comments. The settings come last, so a failed build does
// not name an image that was never written.
int BuildUserProgramImage(ImageBuildEnv& env, const ImageBuildRequest& rq) {
  CompileSink& sink = env.sink;
  const std::string plch = kdtq::path::ToSlash(rq.plchPath), plcl = kdtq::path::ToSlash(rq.plclPath);
  // Presence is judged by the program's store on disk, not by its code file.
  const bool hasH = !plch.empty() && kdtq::path::FileExists(plch);
  const bool hasL = !plcl.empty() && kdtq::path::FileExists(plcl);
  int sizeH = 0, sizeL = 0;
  const bool highMissing = !hasH;
  if (!hasH) {
    if (!hasL) {
      sink.PlainBox(LookupMsgText("CompileNoCircuitFile"));
      return kCompileFailed;
    }
    sizeH = 4;  // the bare end word stands in for the missing program
  } else if (!hasL) {
    sizeL = 4;
  }
  if (ReadRegInt("Debug", 0) == 1) CopyForDebug(sink, plch, plcl, env.outputs);

  // Conversion of both files, sharing the operand groups met; the block
  // layouts tell where each block's constant groups stand.
  const std::shared_ptr<const OpcodeTable> table =
      KeptOpcodeTable(kdtq::path::FindCaseInsensitive(env.folders.editorFolder + "opcode.INI"));
  const kdtq::IniFile& opcode = *table->file;
  const BlockConstantPlaces& places = table->places;
  OperandGroupList groups;
  std::vector<std::string> convH, convL;
  if (!ConvertCodeFile(CodeFileOf(plch), groups, places, convH, env.outputs) ||
      !ConvertCodeFile(CodeFileOf(plcl), groups, places, convL, env.outputs)) {
    sink.ErrorBox("MotFileErr1");
    return kCompileFailed;
  }
  // Taken from the converted lines, as are the byte counts; the lines before conversion would give
  // the sizes of another layout.
  const int allowH = OperandGroupAllowance(convH), allowL = OperandGroupAllowance(convL);
  sizeH += CountCodeLineBytes(convH);
  sizeL += CountCodeLineBytes(convL);

  std::vector<std::string> list;
  // A one-group image carries one program: the high-speed one followed by the end word, or, when
  // that is missing, the end word followed by the low-speed one. Otherwise the high-speed lines
  // come first and the low-speed lines follow.
  if (rq.groups == 1) {
    if (highMissing) {
      list.push_back(kEndWordLine);
      list.insert(list.end(), convL.begin(), convL.end());
    } else {
      list = convH;
      list.push_back(kEndWordLine);
    }
  } else {
    list = convH;
    list.insert(list.end(), convL.begin(), convL.end());
  }
  UserProgramImage img;
  int badField = 0, badLine = 0;
  // The expected size comes from the counts above: with no high-speed program and 100 bytes of
  // low-speed code it is 4 + 100 + 2 = 106.
  if (!AssembleCodeImage(list, static_cast<size_t>(sizeH + sizeL + 2), img.code, &badField, &badLine)) {
    sink.PlainBox(std::string(LookupMsgText("CompileImageReadError")) + "\na=" + std::to_string(badField) + "\nb=" +
                  std::to_string(badLine));
    return kCompileFailed;
  }

  // The high-speed path decides the folder whenever it is given, even if its file does not exist.
  const std::string folder = kdtq::path::DirOf(!plch.empty() ? plch : plcl);
  const std::string imagePath = folder + rq.projectName + ".mot";
  img.fileName = kdtq::path::FileNameOf(imagePath);
  // The archive and the label comments are optional: a missing file gives an empty part, not a
  // failure.
  img.archive = ReadOrEmpty(CommentArchiveZipPath(folder, rq.projectName), env.outputs);
  img.labelComments = ReadOrEmpty(env.folders.editorFolder + kLabelCommentFile, env.outputs);
  // The start of the code depends on the sizes of both parts, so the same code may fit with a
  // small archive and not with a large one.
  if (!CodeFits(LayOutImage(img.archive.size(), img.labelComments.size()).codeStart, img.code.size())) {
    sink.ErrorBox("CompileError2");
    return kCompileFailed;
  }
  img.sizeH = sizeH;
  img.allowH = allowH;
  img.sizeL = sizeL;
  img.allowL = allowL;
  img.divisions = rq.divisions;
  img.periodFactor = rq.periodFactor;
  const std::string addressFolder = env.addressFolder.empty() ? env.folders.AddressFolder() : env.addressFolder;
  // Without the address file the timer presets are left out and the build goes on.
  if (std::shared_ptr<kdtq::IniFile> rly = SharedAddressFile(addressFolder, kRlyAddFile)) {
    img.hasTs = ReadTimerTable(*rly, "TS_Buf", img.tsBuf);
    img.hasTr = ReadTimerTable(*rly, "TR_Buf", img.trBuf);
  }
  FillAttributeTable(env.attributes, groups.lines, &opcode);
  // Packs the records just filled; env.attributes must have at least as many as the image has
  // places.
  for (size_t n = 0; n < img.attributes.size(); ++n) img.attributes[n] = PackPAreaAttribute(env.attributes[n]);

  // The stamp is the file's own time: the file is dated with it.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string image = ImageText(img) + ImageTail(BuildStamp(local));
  // The settings that name the image follow it onto the disk; its version is
  // that of the bytes it is written with.
  uint32_t version = 0;
  // An image whose version cannot be read is still written, but "MotVer" then keeps its old value.
  const bool versioned = MotVersionOf(image, &version) == 0;
  // May run after this function has returned, so the request, paths and version are captured as
  // copies. mainIni is captured by reference and has to outlive the commit.
  auto named = [&mainIni = env.mainIni, rq, imagePath, fileName = img.fileName, plch, plcl, versioned, version]() {
    WriteRegString("MOTpath", imagePath.c_str());
    if (versioned) WriteRegInt("MotVer", static_cast<int>(version));
    mainIni.WriteStrings("ProjectFileList", {{"CompileZipFile", rq.projectName + ".zip"},
                                             {"MOTFile", fileName},
                                             {"MCF1File", kdtq::path::FileNameOf(CodeFileOf(plch))},
                                             {"MCF2File", kdtq::path::FileNameOf(CodeFileOf(plcl))}});
  };
  if (env.outputs) {
    env.outputs->Put(imagePath, std::move(image), now);
    // Here 0 means that the image waits in the set; the file and the settings follow at the
    // commit.
    env.outputs->AfterCommit(named);
    return 0;
  }
  if (!kdtq::AtomicWriteFile(imagePath, image)) {
    sink.ErrorBox("MotFileErr1");
    return kCompileFailed;
  }
  // Dates the file with the same moment as the stamp inside it, as the output set is told to do by
  // the time given to Put.
  kdtq::path::SetModifiedTime(imagePath, now);
  named();
  return 0;
}
