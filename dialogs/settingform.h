#pragma once
// The environment colours: one panel per key of the main INI section [Color]
// (at most 100), each showing the user INI [Save] colour of its key under the
// key's caption. A click on a panel chooses its colour; Default puts back the
// eleven standard colours; closing the dialog stores every panel's colour.
#include <QDialog>
#include <QLabel>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QColorDialog;
class QPushButton;

// One colour panel: a framed caption on the colour; a click runs onClick.
class TColorPanel : public QLabel {
 public:
  explicit TColorPanel(QWidget* parent);
  void SetColours(int32_t colour, int32_t textColour);
  int32_t Colour() const { return colour_; }
  int32_t TextColour() const { return textColour_; }
  std::function<void(TColorPanel*)> onClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int32_t colour_ = 0;
  int32_t textColour_ = 0;
};

class TSettingForm : public QDialog {
 public:
  static constexpr int kMaxPanels = 100;
  static constexpr int kPanelsPerColumn = 11;
  static constexpr int kFontSize = 10;

  explicit TSettingForm(QWidget* parent = nullptr);
  ~TSettingForm() override;

  // The text colour of a stored colour, and of a colour just chosen. A system
  // colour is taken as the colour it shows on the screen.
  static int32_t TextColourOf(int32_t colour);
  static int32_t TextColourAfterChoice(int32_t colour);

  // The user INI [Save] key and its default of each standard colour.
  struct DefaultColour {
    const char* key;
    int32_t colour;
  };
  static const std::vector<DefaultColour>& Defaults();

  QPushButton* CloseBitBtn;
  QPushButton* DefaultButton;
  QPushButton* RouteButton;  // the connection route dialog
  QColorDialog* ColorDialog1;
  std::vector<std::string> keys;      // [Color] key names, file order (at most 100)
  std::vector<std::string> captions;  // their captions
  std::vector<TColorPanel*> panels;   // one per key

  void ColorPanelClick(TColorPanel* panel);
  void DefaultButtonClick();
  // The route button: the connection route dialog with caption number 5.
  void RouteButtonClick();

  void done(int result) override;  // every way the dialog closes stores the colours

 protected:
  void showEvent(QShowEvent* e) override;  // FormShow

 private:
  void FormCreate();
  void ShowColours();
  bool stored_ = false;
};
