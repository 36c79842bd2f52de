#pragma once
// A text file of name=value lines without sections, held whole in memory: the
// monitor's settings and a model's definition file. A name is looked up as the
// first line whose text before its first '=' equals it without regard to case;
// lines the monitor does not know stay as they are, and a new name is appended
// at the end. Text is CP932 bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kdmon {

class SettingsList {
 public:
  // Largest file read (a settings or definition file is a few kilobytes).
  static constexpr size_t kMaxFileBytes = 1 << 20;

  // Replaces the lines with those of text (CR LF or LF ends).
  void SetText(std::string_view text);
  // false when the file is missing, unreadable or too large (lines unchanged).
  bool LoadFromFile(const std::string& path);
  // The lines joined with CR LF, each line ended.
  std::string Text() const;
  // Writes Text() by an atomic replace; false when it cannot be written (the old
  // file stays).
  bool SaveToFile(const std::string& path) const;

  const std::vector<std::string>& Lines() const { return lines_; }
  int Count() const { return static_cast<int>(lines_.size()); }

  // The value of the first line of that name ("" when there is none).
  std::string Value(std::string_view name) const;
  bool Has(std::string_view name) const { return IndexOfName(name) >= 0; }
  int IndexOfName(std::string_view name) const;
  // Sets the value of the first line of that name, or appends "name=value".
  void SetValue(std::string_view name, std::string_view value);

  // The value as a decimal integer (optional sign, digits, nothing else, within
  // int range); false when absent or not such a number.
  bool IntValue(std::string_view name, int& out) const;

 private:
  std::vector<std::string> lines_;
};

// A whole decimal integer (optional sign and digits only, in int range).
bool ParseDecimal(std::string_view text, int& out);
// 1 to 8 hexadecimal digits and nothing else.
bool ParseHex32(std::string_view text, uint32_t& out);

}  // namespace kdmon
