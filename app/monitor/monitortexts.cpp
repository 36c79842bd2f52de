/*
 * Turns keys and message numbers into display text in CP932. Named texts are looked up in
 * CaptionFile() and fall back to the text built in here, converted from UTF-8. Numbered messages
 * take another path: ParseCaptionMessages turns the file's lines into a list, and CaptionMessage
 * reads the list kept in State().CaptionList. While that list is not set, each number gives
 * kMissingMessage.
 */
#include "app/monitor/monitortexts.h"

#include <map>

#include "app/monitor/monitorstate.h"
#include "platform/text.h"

namespace kdmon {

namespace {

struct FixedRow {
  const char* key;
  const char* japanese;  // UTF-8
};

// Rows stand in the order of enum Fixed, which indexes them. The assert below compares only the
// counts, so a swapped pair still compiles and shows the wrong text.
const FixedRow kFixed[] = {
    {"UnsupportedModel", "未対応機種"},
    {"RomVersionNotNumeric", "ROMバージョンに数値でない文字が内部処理された"},
    {"UndefinedControlMode", "定義されていない制御モードが指定された"},
    {"UserDefPrompt", "「パラメータ名/番地(HEX)」を指定してください"},
    {"UserDefExample", "（例）入力フラグ/FFFF1234"},
    {"UserDefFormat", "「変数名/番地(HEX)」の書式としてください"},
    {"UserDefAddress", "番地(HEX)を正しく入力してください"},
    {"TraceBlockListCaption", "トレースバックブロックのリスト"},
    {"NotNumeral", "Input data is not numeral."},
    {"MapFileOpen", "The File cannot be opened."},
    {"LogIsTraceBack", "%s はトレースバックのログファイル(.trc)です。モード > トレースバックで開いてください。"},
    {"LogIsStorage", "%s はストレージのログファイル(.str)です。モード > ストレージで開いてください。"},
    {"LogIsTrend", "%s はトレンドのログファイル(.tre)です。モード > トレンドで開いてください。"},
    {"SettingsKeyBad", "設定ファイル TraceBkTq.ini のキー %s が読めないため、既定値 %s を使います。"},
    {"ScaleGroupBad", "信号 %s のスケールグループ %d は範囲外のため、13 を使います。"},
    {"NotImplementedModel", "未実装の機種です"},
    {"TraceBlockCountBad", "ドライブが報告するトレースバックブロック数が 0 から 10 の範囲にないため、読み出しません: "},
    {"TraceBlockSizeBad", "ドライブが報告するトレースバックブロックの大きさがレコードと合わないため、読み出しません: "},
    {"RecordChannelShort", "チャンネル定義の項目が足りないため、足りない項目は空とします: "},
    {"RecordChannelGroupBad", "チャンネル定義のスケールグループが 0 から 19 の数値でないため、0 を使います: "},
    {"NoControllerBase", "定義ファイルに PLCADRS がないため、内蔵コントローラのレジスタとするチャンネルはありません。"},
    {"DiscardCapture", "表示中のデータは保存されていません。保存せずに閉じますか？"},
};
static_assert(sizeof kFixed / sizeof kFixed[0] == static_cast<size_t>(Fixed::Count));

bool SectionHeader(const std::string& line, std::string& name) {
  std::string t = kdtq::Trim(line);
  if (t.size() < 2 || t[0] != '[') return false;
  // A double-byte CP932 character can have 0x5D, the code of ']', as its second byte, so a plain
  // byte search could stop inside one.
  size_t close = kdtq::cp932::Find(t, ']');
  if (close == std::string::npos) return false;
  name = kdtq::Trim(std::string_view(t).substr(1, close - 1));
  return true;
}

}  // namespace

// Keys 0, 1 and 5 give three entries: the values of 0 and 1, then kMissingMessage for the absent
// 2; key 5 only adds to the length.
std::vector<std::string> ParseCaptionMessages(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> values;  // key (as written, trimmed) -> first value
  std::vector<std::string> order;
  bool inMessage = false;
  for (const std::string& line : lines) {
    std::string section;
    if (SectionHeader(line, section)) {
      inMessage = kdtq::EqualsNoCase(section, "Message");
      continue;
    }
    if (!inMessage) continue;
    std::string t = kdtq::Trim(line);
    if (t.empty() || t[0] == ';') continue;
    // The first '=' splits, so "3=a=b" has the value "a=b". A byte search will do here: no CP932
    // second byte is below 0x40.
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = kdtq::UpperAscii(kdtq::Trim(std::string_view(t).substr(0, eq)));
    // The first of two equal keys wins, and the second does not lengthen the list.
    if (key.empty() || values.count(key)) continue;
    values[key] = kdtq::Trim(std::string_view(t).substr(eq + 1));
    order.push_back(key);
  }
  std::vector<std::string> out;
  out.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    auto it = values.find(std::to_string(i));
    out.push_back(it == values.end() ? kMissingMessage : it->second);
  }
  return out;
}

SettingsList& CaptionFile() {
  static SettingsList file;
  return file;
}

std::string CaptionMessage(int n) {
  const auto& list = State().CaptionList;
  if (!list || n < 0 || n >= static_cast<int>(list->size())) return kMissingMessage;
  return (*list)[n];
}

const char* FixedKey(Fixed which) { return kFixed[static_cast<int>(which)].key; }

std::string FixedText(Fixed which) {
  const FixedRow& row = kFixed[static_cast<int>(which)];
  // The key's presence decides, not its text. A caption that replaces a printf-form text must keep
  // the placeholders in number, type and order.
  if (CaptionFile().Has(row.key)) return CaptionFile().Value(row.key);
  return kdtq::Utf8ToCp932(row.japanese);
}

std::string CaptionOr(const char* key, const char* design) {
  if (CaptionFile().Has(key)) return CaptionFile().Value(key);
  return kdtq::Utf8ToCp932(design);
}

std::string BoxTitleText(BoxTitle which) {
  switch (which) {
    case BoxTitle::Warning: return CaptionOr("TitleWarningBox", "Warning");
    case BoxTitle::Print: return CaptionOr("TitlePrintBox", "Print");
    case BoxTitle::PrintError: return CaptionOr("TitlePrintErrorBox", "Print Error");
    case BoxTitle::Error: break;
  }
  return CaptionOr("TitleErrorBox", "Error message");
}

// Must stay one text and one pattern: SaveDialogFilter appends it as the fifth entry, which
// kSaveDialogBitmapFilter selects.
std::string BitmapFilter() { return CaptionOr("FilterBmp", "BMP File(*.bmp)|*.bmp"); }

std::string CableCutText(int place) {
  return CaptionOr("CableCut", "Rs232c cable has been cut!") + "(" + std::to_string(place) + ")";
}

std::string MissingCaptionFileNotice() {
  return kdtq::Utf8ToCp932(
      "モニタの表示文ファイル MoniIndicateMsg.smg がありません。\n"
      "The monitor's caption file MoniIndicateMsg.smg is missing.");
}

}  // namespace kdmon
