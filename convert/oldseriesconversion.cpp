/*
 * Converts one old file in a fixed chain: the header picks the conversion table, that table names
 * the old capacity table, and the machine picks the ROM text and so the definition file, which in
 * turn names the new capacity table. A loop then fills the new values one by one, from a default
 * or from the parameter rules, and the set is written at the end. Each stage that fails returns
 * its own result number, with a detail where a particular line or field is at fault. The two
 * confirmations come after all the work and before the write.
 */
#include "convert/oldseriesconversion.h"

#include "common/commalist.h"
#include "common/decimaltext.h"
#include "common/filematch.h"
#include "common/folderfile.h"
#include "common/parametersetfile.h"
#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

const char* const kRomSections[3] = {"ROM_VerA", "ROM_VerB", "ROM_VerC"};
constexpr const char* kDefaultRomText = "01-A1";

std::string LineText(const std::string& file, size_t line, const std::string& what) {
  return file + " line " + std::to_string(line + 1) + ": " + what;
}

// Field `column` of line `line` as a whole decimal number.
bool NumberAt(const std::vector<std::string>& lines, size_t line, size_t column, const std::string& file,
              int& value, std::string& detail) {
  // The line and field are checked before they are used, and value is left untouched on failure.
  if (line >= lines.size()) {
    detail = file + ": line " + std::to_string(line + 1) + " is missing.";
    return false;
  }
  const std::vector<std::string> fields = SplitCommaList(lines[line]);
  if (column >= fields.size()) {
    detail = LineText(file, line, "field " + std::to_string(column + 1) + " is missing.");
    return false;
  }
  const std::optional<int> v = StrictDecimal(fields[column]);
  if (!v) {
    detail = LineText(file, line, "field " + std::to_string(column + 1) + " is not a number.");
    return false;
  }
  value = *v;
  return true;
}

// An empty path, a missing file and a failed read all give false; the caller picks the result
// number.
bool LoadLines(const std::string& path, size_t maxBytes, std::vector<std::string>& lines) {
  return !path.empty() && kdtq::path::FileExists(path) && ReadTextLines(path, lines, maxBytes, LineEnds::kAnyOfCrLf);
}

}  // namespace

std::optional<int> DefaultTextToValue(const std::string& text) { return DecimalTextToInt(text); }

bool ParseConversionTable(const std::vector<std::string>& lines, const std::string& file, ConversionTable& table,
                          std::string& detail) {
  if (lines.size() < 2) {
    detail = file + ": line 2 is missing.";
    return false;
  }
  const std::vector<std::string> head = SplitCommaList(lines[1]);
  if (head.size() < 4 || head[3].empty()) {
    detail = LineText(file, 1, "field 4 (the old capacity table) is missing.");
    return false;
  }
  table.capacityTable = head[3];
  // Parameter 0 is read from lines[1], the same line that names the capacity table in its field 3.
  // Parameter 10 is read from lines[11]. The first bad entry stops the parse and leaves the table
  // partly filled.
  for (int n = 0; n < kNewParameterCount; ++n)
    if (!NumberAt(lines, static_cast<size_t>(n) + 1, 2, file, table.parameterMap[static_cast<size_t>(n)], detail))
      return false;
  return true;
}

bool ParseCapacityDigits(const std::vector<std::string>& lines, const std::string& file, int capacityCode,
                         CapacityDigits& digits, std::string& detail) {
  // Must come before the cast to size_t below: -1 would wrap around and, with 2 added, point at
  // lines[1] instead of being refused.
  if (capacityCode < 0) {
    detail = file + ": no line for capacity code " + std::to_string(capacityCode) + ".";
    return false;
  }
  // Capacity code 3, for example, reads fields 9 to 13 of lines[5].
  for (int i = 0; i < kCapacityDigitCount; ++i)
    if (!NumberAt(lines, static_cast<size_t>(capacityCode) + 2, static_cast<size_t>(9 + i), file,
                  digits[static_cast<size_t>(i)], detail))
      return false;
  return true;
}

ConversionOutcome ConvertOldSeriesFile(const ConversionRequest& rq) {
  ConversionOutcome out;
  const std::string home = kdtq::path::WithTrailingSep(rq.home);
  // Returns a copy of the outcome as it stands, so a detail, a count or values set before the call
  // reach the caller too.
  auto fail = [&out](int result) {
    out.result = result;
    return out;
  };
  // The machine number indexes two arrays of three entries and the messages pointer is
  // dereferenced in the loop, so both are checked before anything is read.
  if (rq.machine < 0 || rq.machine > 2 || rq.apply < 0 || rq.apply > 1 || !rq.messages) return fail(kConvertFailed);

  // The old file.
  std::string text;
  // The size is tested before the read, so an oversized file is not loaded into memory.
  if (rq.oldPath.empty() || !kdtq::path::FileExists(rq.oldPath) ||
      kdtq::path::FileSize(rq.oldPath) > static_cast<int64_t>(kMaxOldSeriesFileBytes) ||
      !kdtq::ReadWholeFile(rq.oldPath, text))
    return fail(kConvertNoOldFile);
  const OldSeriesFile old = ReadOldSeriesText(text);

  // Its header.
  ConversionChoice choice{};
  if (!ChooseConversion(old.kind, old.operationMode, choice)) return fail(kConvertKindNotHandled);
  const int check = CheckOldSeriesHeader(old.kind, old.capacityCode, old.modelCode);
  // The number from the header check is passed on unchanged as the result of the run.
  if (check != kConvertDone) return fail(check);
  out.controlMode = choice.controlMode;
  out.capacityIndex = CapacityIndexOf(old.capacityCode);

  // The conversion table and the old capacity table it names.
  const std::string convertDir = home + "Convert/";
  std::vector<std::string> lines;
  std::vector<std::string> sources;  // the files the set is worked out from
  sources.push_back(FileBelowFolder(convertDir, choice.table));
  if (!LoadLines(sources.back(), kMaxConvertTableBytes, lines)) return fail(kConvertNoTable);
  ConversionTable table;
  if (!ParseConversionTable(lines, choice.table, table, out.detail)) return fail(kConvertNoTable);
  // The lines buffer is reused from here on. That works because the parsed table holds its own
  // copies of the map and the name.
  sources.push_back(FileBelowFolder(convertDir, table.capacityTable));
  if (!LoadLines(sources.back(), kMaxConvertTableBytes, lines)) return fail(kConvertNoOldCapacity);
  ConversionSettings settings;
  if (!ParseCapacityDigits(lines, table.capacityTable, old.capacityCode, settings.digits, out.detail))
    return fail(kConvertNoOldCapacity);
  settings.controlMode = choice.controlMode;
  settings.capacityIndex = out.capacityIndex;
  settings.kind = old.kind;
  settings.operationMode = old.operationMode;
  settings.messages = rq.messages;

  // The new model's ROM and definition file.
  const char* model = kConvertModels[static_cast<size_t>(rq.machine)];
  const kdtq::IniFile info(kdtq::path::FindCaseInsensitive(home + "infomation.ini"));
  // The ROM text serves twice: as part of the definition file's name and as the key of the ROM
  // number. With machine 1 and no entry, the file is "KdTqB01-A1.cpf" and the number is looked up
  // under "01-A1" in ROM_VerB, with 1 if it is absent.
  const std::string romText = info.ReadString("NewROM", model, kDefaultRomText);
  out.rom = info.ReadInteger(kRomSections[rq.machine], romText, 1);
  const std::string cpfName = std::string(model) + romText + ".cpf";
  std::vector<std::string> cpf;
  // Part of the name comes from an ini file, so it must be a plain file name before it is joined
  // to the folder.
  if (!IsPlainFileName(cpfName) || !LoadLines(FileBelowFolder(home + "pfiles/", cpfName), kMaxDefinitionFileBytes, cpf))
    return fail(kConvertNoDefinitions);
  sources.push_back(FileBelowFolder(home + "pfiles/", cpfName));
  if (cpf.size() < 3) {
    out.detail = cpfName + ": line 3 is missing.";
    return fail(kConvertFailed);
  }
  const std::vector<std::string> first = SplitCommaList(cpf[2]);
  const std::string capacityName = first.size() > 12 ? first[12] : std::string();
  std::vector<std::string> capacity;
  const std::string capacityPath = FileBelowFolder(home + "mfiles/", capacityName);
  // A capacity table that is not named or not there is no error: the rules then get a null
  // pointer. One that exists but cannot be read ends the run.
  const bool haveCapacity = !capacityPath.empty() && kdtq::path::FileExists(capacityPath);
  if (haveCapacity) sources.push_back(capacityPath);
  if (haveCapacity && !LoadLines(capacityPath, kMaxConvertTableBytes, capacity)) {
    out.detail = capacityName + ": the capacity table cannot be read.";
    return fail(kConvertFailed);
  }

  // The parameters, in ascending order: the rules read the new values of lower numbers.
  const int base = DefinitionBlockStart(choice.controlMode);
  std::vector<std::string> log;
  for (int n = 0; n < kNewParameterCount; ++n) {
    // Set before the work on parameter n, so a failure at n = 10 reports the ten that were
    // finished, 0 to 9.
    out.converted = n;
    const size_t line = static_cast<size_t>(base + n);
    if (line >= cpf.size()) {
      out.detail = cpfName + ": line " + std::to_string(line + 1) + " is missing.";
      return fail(kConvertFailed);
    }
    const int entry = table.parameterMap[static_cast<size_t>(n)];
    // Entries below -2 or past the last old parameter count as outside and take the default, as -1
    // does. An entry of -3 is logged with " (-3)" at its end.
    const bool outside = entry < kMappingParameterZero || entry >= kOldParameterCount;
    // A reference into the outcome, so the result is visible to the rules of later parameters as
    // soon as it is assigned.
    int32_t& value = out.values[static_cast<size_t>(n)];
    if (entry == kMappingDefault || outside) {
      const std::vector<std::string> fields = SplitCommaList(cpf[line]);
      const std::optional<int> v = fields.size() > 4 ? DefaultTextToValue(fields[4]) : std::nullopt;
      if (!v) {
        out.detail = LineText(cpfName, line, "the default is not a number.");
        return fail(kConvertFailed);
      }
      value = *v;
      std::string entryLine = (fields.empty() ? std::string() : fields[0]) + ":" + (*rq.messages)[0];
      // A mapping that names no old parameter is taken as "no counterpart"; the line says which it was.
      if (outside) entryLine += " (" + std::to_string(entry) + ")";
      log.push_back(entryLine);
    } else {
      // Both -2 and 0 lead to old parameter 0.
      const int m = entry == kMappingParameterZero ? 0 : entry;
      const std::optional<int32_t> v = ConvertParameterValue(log, haveCapacity ? &capacity : nullptr, n,
                                                             old.values[static_cast<size_t>(m)], settings, old.values,
                                                             out.values);
      if (!v) {
        out.detail = "parameter " + std::to_string(n) + ": the rule cannot give a value.";
        return fail(kConvertFailed);
      }
      value = *v;
    }
  }
  out.converted = kNewParameterCount;
  // These three come from the request and the old header and overwrite whatever the loop put
  // there, so they must follow it and precede the write.
  out.values[331] = rq.apply;
  out.values[340] = choice.controlMode;
  out.values[341] = out.capacityIndex;

  // The set, in one replace.
  const std::string cdsPath = kdtq::path::ChangeExt(rq.oldPath, ".cds");
  ParameterSetWrite write;
  write.info = {{"Machine", std::to_string(rq.machine)},     {"Apply", std::to_string(rq.apply)},
                {"CMode1", std::to_string(choice.controlMode)}, {"Cap1", std::to_string(out.capacityIndex)},
                {"CMode2", std::to_string(choice.controlMode)}, {"ROM", std::to_string(out.rom)}};
  // Both blocks point at the same array, so the set holds the values twice. The array must outlive
  // the write call.
  write.block1 = out.values.data();
  write.block2 = out.values.data();
  write.count = kNewParameterCount;
  // A callback that is not set counts as a yes. Refusing the replacement returns before the second
  // question is asked.
  if (rq.confirmReplace && kdtq::path::Exists(cdsPath) && !rq.confirmReplace(cdsPath)) return fail(kConvertCancelled);
  if (rq.confirmWrite && !rq.confirmWrite(sources)) return fail(kConvertCancelled);
  if (WriteParameterSetFile(cdsPath, write) != 0) return fail(kConvertNotWritten);
  // The log is handed over only here; a failed or cancelled run drops its lines.
  out.log = std::move(log);
  out.cdsPath = cdsPath;
  out.result = kConvertDone;
  return out;
}
