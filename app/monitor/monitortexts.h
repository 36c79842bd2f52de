#pragma once
// The monitor's caption file "MoniIndicateMsg.smg" of the INI folder: control
// captions by name, the log file filters, fixed texts by key and the numbered
// messages of section [Message]. Texts are CP932.
#include <string>
#include <string_view>
#include <vector>

#include "app/monitor/settingslist.h"

namespace kdmon {

constexpr const char* kCaptionFileName = "MoniIndicateMsg.smg";
constexpr const char* kMissingMessage = "ErrMessage=-1";

// The numbered messages of a caption file's lines: n = the number of distinct
// keys of section [Message]; entry i is the value of key i, or "ErrMessage=-1"
// when that key is missing.
std::vector<std::string> ParseCaptionMessages(const std::vector<std::string>& lines);

// The caption file as loaded at window creation (empty before, and when the
// file is missing).
SettingsList& CaptionFile();
// Message n of CaptionList, or "ErrMessage=-1" when there is no such entry.
std::string CaptionMessage(int n);
// The window's fixed texts: each has a key in the caption file; a missing key
// gives the text the window was designed with.
enum class Fixed {
  UnsupportedModel,
  RomVersionNotNumeric,
  UndefinedControlMode,
  UserDefPrompt,
  UserDefExample,
  UserDefFormat,
  UserDefAddress,
  TraceBlockListCaption,
  NotNumeral,
  MapFileOpen,
  // A log of another mode's kind, refused (printf form: the file).
  LogIsTraceBack,
  LogIsStorage,
  LogIsTrend,
  SettingsKeyBad,   // printf form: key, value used
  ScaleGroupBad,    // printf form: signal name, group
  NotImplementedModel,
  // Memo lines; the value in question follows the text.
  TraceBlockCountBad,
  TraceBlockSizeBad,
  RecordChannelShort,
  RecordChannelGroupBad,
  NoControllerBase,
  // The question before a close drops data that are neither saved nor loaded.
  DiscardCapture,
  Count
};
// The caption file key of a fixed text.
const char* FixedKey(Fixed which);
std::string FixedText(Fixed which);

// A caption of the caption file by key; the designed text (UTF-8) when the key
// is missing. CP932.
std::string CaptionOr(const char* key, const char* design);

// The titles of the window's message boxes and of its print dialog (keys
// TitleErrorBox, TitleWarningBox, TitlePrintBox, TitlePrintErrorBox); a
// missing key gives the English title. CP932.
enum class BoxTitle { Error, Warning, Print, PrintError };
std::string BoxTitleText(BoxTitle which);
// The bitmap entry of the save and print file dialogs' filters (key FilterBmp).
std::string BitmapFilter();
// The notice of a drive transfer broken at place n (key CableCut; the place's
// number follows it in brackets).
std::string CableCutText(int place);

// The flag words the flag view offers, as designed (the caption file's keys
// FlagWord1..FlagWord4 name them in the program's language); each is the name
// of that word's signal in the definition files of the same language.
inline constexpr const char* kFlagWordDesign[4] = {"Fault Flag(1)", "Fault Flag(2)", "State Flag", "Command Flag"};

// The bilingual notice shown when the caption file itself is missing.
std::string MissingCaptionFileNotice();

}  // namespace kdmon
