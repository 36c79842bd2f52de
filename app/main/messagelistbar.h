#pragma once
// The message list's vertical scroll bar. Every line a run adds lengthens the
// list's range; once the list is long, the slider is at its shortest and at
// the end, and looks the same after the line as before it. The bar is drawn
// again when what it shows changes (the slider's place and length, and
// whether it stands at an end), not for every change of its range.
#include <QRect>
#include <QScrollBar>

#include <optional>

class QPlainTextEdit;

class MessageListScrollBar : public QScrollBar {
 public:
  explicit MessageListScrollBar(QWidget* parent = nullptr);

  // Puts a bar of this kind in place of the list's own, with the list's
  // handling of a page step (a page of lines) kept.
  static MessageListScrollBar* InstallOn(QPlainTextEdit* list);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Look {
    QRect slider;
    bool atMinimum = false;
    bool atMaximum = false;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;
  // After a change of range that left the list's end: draws the bar again
  // unless the value has come to the new end and the bar looks as drawn.
  void Settle();

  std::optional<Look> drawn_;  // as the bar was last drawn
  bool settling_ = false;      // a range changed while the value followed the end
};
