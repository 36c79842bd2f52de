#pragma once
// The start-up picture of the progress window. Drawing it is the program's first
// use of text: the font database is filled then, and the text and painting code
// is read in, a good part of the start. The program begins the drawing on a
// worker thread as soon as it knows which picture it shows, so that it goes on
// while the main window builds its menus; the progress window takes the picture
// when it is created.
#include <QImage>

#include <future>

// Picture 1, or picture 2 (second): 500 x 300, drawn into `into` when it has
// that size (the picture of a drawing begun earlier), into a new image otherwise.
QImage DrawStartupPicture(bool second, QImage into = QImage());

// Begins drawing a picture on a worker thread; the destructor waits for it, so
// the drawing lives inside the application object's lifetime. One at a time.
class StartupPictureDrawing {
 public:
  explicit StartupPictureDrawing(bool second);
  ~StartupPictureDrawing();
  StartupPictureDrawing(const StartupPictureDrawing&) = delete;
  StartupPictureDrawing& operator=(const StartupPictureDrawing&) = delete;

  // The picture, once: waits for the worker. Null when it was taken already.
  QImage Take(bool second);

 private:
  bool second_;
  std::future<QImage> result_;
  std::future<void> fonts_;
};

// The picture for the progress window: the one the living drawing made for that
// choice, else drawn here and now.
QImage TakeStartupPicture(bool second);
