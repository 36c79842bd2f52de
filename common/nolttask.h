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
  kdtq::IniFile* Ini() { return ini_.get(); }

 private:
  std::unique_ptr<kdtq::IniFile> ini_;
  std::string workDir_;
  std::string iniDir_;
  std::string fileName_;
  std::string unused_;
  int lastValue_ = 0;
};
