#pragma once
// A band of controls across the top of a tool window. It keeps the height of
// its controls and scrolls sideways when the window is narrower than they are,
// so the window around it never has to be wider than the screen.
#include <QScrollArea>

class SideScroller : public QScrollArea {
  Q_OBJECT
 public:
  // Takes content (with its layout) as the band's controls.
  explicit SideScroller(QWidget* content, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The band is narrower than its controls: they scroll.
  bool Scrolls() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int BandHeight() const;
  bool scrolled_ = false;
};
