// A trace-back record and a definition file from outside: any 3320 bytes as
// the record and any lines as the model's definitions, shown by the monitor
// window and read out at every cursor position in the three modes. Nothing may
// read past the sample buffer, the trend ring, the sample times or a list.
#include <QApplication>
#include <QComboBox>
#include <QSlider>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/tracerecord.h"
#include "fuzz/files/fuzzhome.h"

namespace {

void Write(const std::string& path, std::string_view text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kdmon::TKdMonitor* window = [] {
    const std::string& home = kdtq::fuzz::ScratchDir();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Every model position names the one definition file the input writes.
    std::string list = "[MoniMES]\r\n";
    for (int i = 0; i < 22; ++i) list += "Model" + std::to_string(i) + "=fuzz.mes\r\n";
    Write(home + "infomation.ini", list);
    Write(home + "TraceBkTq.ini", "Mode=0\r\nCom=0\r\nTrgCh=0\r\nTrgLvl=0\r\nTrgDir=0\r\nTrgPit=0\r\nPitch=10\r\n"
                                  "BkGnd=3\r\nGld=2\r\nMachine=0\r\n");
    Write(home + "fuzz.mes", "PLCADRS=00FF4300\r\n");
    static int argc = 1;
    static char name[] = "tracerecord_fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return new kdmon::TKdMonitor(nullptr);
  }();
  kdmon::MonitorShared& s = kdmon::State();
  // The record first, then the definition lines.
  const size_t recordBytes = std::min<size_t>(size, kdmon::kTraceRecordBytes);
  std::memset(&s.Record, 0, sizeof s.Record);
  std::memcpy(kdmon::RecordBytes(s.Record), data, recordBytes);
  Write(kdtq::fuzz::ScratchDir() + "fuzz.mes",
        std::string_view(reinterpret_cast<const char*>(data) + recordBytes, size - recordBytes));
  s.MonitorMode = 0;
  window->ShowTraceBackRecord();
  if (s.ChannelCount < 0 || s.ChannelCount > kdmon::kChannels ||
      s.ChannelCount * s.SampleCount > kdmon::kSampleWords)
    std::abort();
  const uint8_t pick = size ? data[size - 1] : 0;
  for (int c = 0; c < kdmon::kChannelCount; ++c) {
    QComboBox* units = window->ChannelUnitBox[c];
    if (units->count() > 0) units->setCurrentIndex((pick + c) % units->count());
  }
  s.TrendHead = pick * 97;
  for (int mode = 0; mode < 3; ++mode) {
    s.MonitorMode = mode;
    window->TrackBar1->setEnabled(true);
    window->TrackBar1->setRange(0, std::max(0, s.SampleCount - 1));
    for (int p = 0; p <= window->TrackBar1->maximum(); ++p) {
      window->TrackBar1->setValue(p);
      window->ShowCursorValues(-1);
    }
    window->UpdateCursor();
  }
  s.MonitorMode = 0;
  return 0;
}
