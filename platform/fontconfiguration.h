#pragma once
// The system's font configuration is read once per process, when the window
// system lays out its first text: some tens of configuration files and the font
// cache, a good part of the program's start. The program's entry begins that read
// on a worker thread while the window system starts; the threads that prepare
// the first texts wait for it, so that the read is never made twice at once.
namespace kdtq {

class FontConfigurationRead {
 public:
  // Begins the read; nothing where the window system reads no such configuration.
  FontConfigurationRead();
  // Waits for the read.
  ~FontConfigurationRead();
  FontConfigurationRead(const FontConfigurationRead&) = delete;
  FontConfigurationRead& operator=(const FontConfigurationRead&) = delete;

  // Waits for the read the living object began, if any. Any thread.
  static void Wait();
};

}  // namespace kdtq
