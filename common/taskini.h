#pragma once
// The task INI file: a per-work-folder copy of the installed one.
#include <memory>
#include <string>

namespace kdtq {
class IniFile;
}

class NoltTask {
 public:
  NoltTask();
  ~NoltTask();
  int Open();
  int ReadInteger(const char* section, const char* key, int def);
  // Real numbers and integers; each does nothing (or gives def) when the file
  // cannot be opened. A value that is not a number reads as def.
  double ReadFloat(const char* section, const char* key, double def);
  void WriteFloat(const char* section, const char* key, double value);
  void WriteInteger(const char* section, const char* key, int value);
  // Text of [section] key (def when absent, or when the file cannot be opened);
  // the object keeps it as its last text read.
  std::string ReadString(const char* section, const char* key, const char* def);
  void WriteString(const char* section, const char* key, const char* value);
  const std::string& LastText() const { return text_; }
  kdtq::IniFile* Ini() { return ini_.get(); }

 private:
  std::unique_ptr<kdtq::IniFile> ini_;
  std::string workDir_;
  std::string iniDir_;
  std::string fileName_;
  std::string text_;  // the last text read by ReadString
  int lastValue_ = 0;
};
