#pragma once
// The conversion window's texts: the fourteen captions, the six rule messages
// and the texts of the result numbers, from the caption file Convert.smg in
// the data home's Ini/ (Japanese) or Inie/ (English) folder. A missing file or
// key gives the built-in default, so a conversion never depends on the file.
#include <array>
#include <map>
#include <string>

#include "convert/conversionsetup.h"

inline constexpr int kCaptionCount = 14;

struct ConvertTexts {
  bool fileFound = false;
  std::string path;                                // the caption file looked for
  std::array<std::string, kCaptionCount> captions;  // CaptionLabel1..14
  std::string title;                               // the window's title and heading
  ConvertMessages messages;                        // [Message] "0".."5"
  std::map<int, std::string> results;              // [Message] "-1".."-13"
  std::string replaceQuestion;                     // [Message] "Replace"

  const std::string& Caption(int k) const { return captions[static_cast<size_t>(k - 1)]; }
  // The text of a result number (the default for a number without one).
  std::string ResultText(int number) const;
};

// Built-in texts: the English defaults, or the window's Japanese texts.
ConvertTexts DefaultConvertTexts(bool english);
// The texts of the caption file under home (Inie/ when english, else Ini/).
ConvertTexts LoadConvertTexts(const std::string& home, bool english);

// Shown in the log when the caption file is missing.
inline constexpr const char* kCaptionFileMissing = "'Convert.smg' is not found.";
// The text of a result number that has none.
inline constexpr const char* kDefaultResultText = "Convert Error";
