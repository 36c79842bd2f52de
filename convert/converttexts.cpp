/*
 * Supplies the window's texts in two layers. DefaultConvertTexts fills a complete set from the
 * tables below, and LoadConvertTexts starts from that set and overlays what the caption file
 * holds, passing each present text as the fallback of its own lookup. Result texts have no
 * built-in table: they are stored as read, perhaps empty, and ResultText puts in the general error
 * text when it is asked.
 */
#include "convert/converttexts.h"

#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

// CaptionLabel1..14: English defaults and the window's Japanese texts (CP932).
const char* const kEnglishCaptions[kCaptionCount] = {
    "LkSeriesFile", "FileName", "Apply", "Machine select", "Apply select", "Simple mode", "Full mode",
    "KdTqFile",     "",         "Save",  "Clear",          "Exec",         "Close",       "Change tracking"};
// The order must match the English table, since the position alone decides which control shows a
// text: entry 0 is CaptionLabel1 and is read with Caption(1).
const char* const kJapaneseCaptions[kCaptionCount] = {
    "\x95\xcf\x8a\xb7\x82\xb7\x82\xe9\x43\x53\x4c\xcc\xa7\xb2\xd9(LkSeries)",  // 変換するCSLﾌｧｲﾙ(LkSeries)
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc",                                // ファイル名
    "\x8e\x51\x8f\xc6",                                                        // 参照
    "\x8b\x40\x8e\xed\x91\x49\x91\xf0",                                        // 機種選択
    "\x91\x80\x8d\xec\x83\x82\x81\x5b\x83\x68\x91\x49\x91\xf0",                // 操作モード選択
    "\x8a\xc8\x88\xd5\x83\x82\x81\x5b\x83\x68",  // 簡易モード
    "\x8f\xda\x8d\xd7\x83\x82\x81\x5b\x83\x68",  // 詳細モード
    "\x95\xcf\x8a\xb7\x82\xb3\x82\xea\x82\xbd\x43\x44\x53\xcc\xa7\xb2\xd9(KdTqSeries)",  // 変換されたCDSﾌｧｲﾙ(KdTqSeries)
    "\x95\xcf\x8a\xb7\x8c\xe3\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc",  // 変換後ファイル名
    "\x95\xdb\x91\xb6",                                                  // 保存
    "\x83\x4e\x83\x8a\x83\x41",                                          // クリア
    "\x8e\xc0\x8d\x73",                                                  // 実行
    "\x95\xc2\x82\xb6\x82\xe9",                                          // 閉じる
    "\x95\xcf\x8a\xb7\x97\x9a\x97\xf0",                                  // 変換履歴
};
const char* const kEnglishTitle = "Console data conversion";
const char* const kJapaneseTitle =
    "\x83\x52\x83\x93\x83\x5c\x81\x5b\x83\x8b\x83\x66\x81\x5b\x83\x5e\x95\xcf\x8a\xb7";  // コンソールデータ変換
const char* const kEnglishReplace = "This CDS file exists already. Replace it? The changes made in it are lost.";
// このCDSファイルは既にあります。置き換えますか？ ファイル内の変更は失われます。
const char* const kJapaneseReplace = "\x82\xb1\x82\xcc" "CDS\x83t\x83@\x83" "C\x83\x8b\x82\xcd\x8a\xf9\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81" "B\x92u\x82\xab\x8a\xb7\x82\xa6\x82\xdc\x82\xb7\x82\xa9\x81H \x83t\x83@\x83" "C\x83\x8b\x93\xe0\x82\xcc\x95\xcf\x8dX\x82\xcd\x8e\xb8\x82\xed\x82\xea\x82\xdc\x82\xb7\x81" "B";
const char* const kMessages[kRuleMessageCount] = {
    "Initialize.", "Demical point change.", "Set to upper bound value.", "Set to lower bound value.",
    "Changes to a prescribed value.", "G-06=3.And 'IOTq-AIN3' is necessary."};

}  // namespace

// An empty text is treated like an absent one, because loading stores an empty entry for a result
// key the file lacks.
std::string ConvertTexts::ResultText(int number) const {
  const auto it = results.find(number);
  return it != results.end() && !it->second.empty() ? it->second : kDefaultResultText;
}

// The rule messages are the same in both languages. The path, the fileFound flag and the result
// texts keep their initial values, so ResultText gives the general text for any number.
ConvertTexts DefaultConvertTexts(bool english) {
  ConvertTexts t;
  for (int k = 0; k < kCaptionCount; ++k) t.captions[static_cast<size_t>(k)] = english ? kEnglishCaptions[k] : kJapaneseCaptions[k];
  for (int k = 0; k < kRuleMessageCount; ++k) t.messages[static_cast<size_t>(k)] = kMessages[k];
  t.title = english ? kEnglishTitle : kJapaneseTitle;
  t.replaceQuestion = english ? kEnglishReplace : kJapaneseReplace;
  return t;
}

ConvertTexts LoadConvertTexts(const std::string& home, bool english) {
  ConvertTexts t = DefaultConvertTexts(english);
  // Set before the existence test, so the caller can tell which file was looked for even when the
  // defaults are returned.
  t.path = kdtq::path::FindCaseInsensitive(kdtq::path::WithTrailingSep(home) + (english ? "Inie/" : "Ini/") +
                                           "Convert.smg");
  if (!kdtq::path::FileExists(t.path)) return t;
  t.fileFound = true;
  const kdtq::IniFile ini(t.path);
  for (int k = 0; k < kCaptionCount; ++k) {
    std::string& c = t.captions[static_cast<size_t>(k)];
    // Keys count from 1 and the array from 0: k = 0 reads CaptionLabel1 into captions[0].
    c = ini.ReadString("Caption", "CaptionLabel" + std::to_string(k + 1), c);
  }
  t.title = ini.ReadString("Caption", "Title", t.title);
  for (int k = 0; k < kRuleMessageCount; ++k) {
    std::string& m = t.messages[static_cast<size_t>(k)];
    const std::string v = ini.ReadString("Message", std::to_string(k), m);
    if (!v.empty()) m = v;  // a rule line always says what happened
  }
  // Result numbers are negative and serve as keys unchanged, so -5 is read from the key "-5". The
  // rule messages share the section under "0" to "5" without clashing.
  for (int k = -13; k <= -1; ++k) t.results[k] = ini.ReadString("Message", std::to_string(k), "");
  t.replaceQuestion = ini.ReadString("Message", "Replace", t.replaceQuestion);
  return t;
}
