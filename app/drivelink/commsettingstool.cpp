/*
 * Puts the settings dialog behind the tool interface. Run shows the shared window, while
 * RunPortSettings uses a temporary one that LanguageIndex never sees.
 */
#include "app/drivelink/commsettingstool.h"

#include <QComboBox>
#include <QPushButton>

#include "app/drivelink/commsettingsform.h"

namespace {

class CommSettings : public CommSettingsTool {
 public:
  explicit CommSettings(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}
  int Run(QObject*) override { return ShowCommSettings(owner_ ? owner_() : nullptr); }
  int RunPortSettings(QWidget* owner) override {
    auto* form = new TForm6(owner);
    form->ComboBox2->setEnabled(false);
    // Stays disabled during exec(): FormShow sets ComboBox2 under filling_, so ComboBox2Change
    // does not enable it again.
    form->Button2->setEnabled(false);
    const int r = form->exec();
    delete form;
    return r;
  }
  int LanguageIndex() const override {
    const TForm6* form = ExistingCommSettingsForm();
    // -1 means that no shared window exists, hence no language choice.
    return form ? form->ComboBox2->currentIndex() : -1;
  }

 private:
  std::function<QWidget*()> owner_;
};

}  // namespace

std::shared_ptr<CommSettingsTool> MakeCommSettingsTool(std::function<QWidget*()> owner) {
  return std::make_shared<CommSettings>(std::move(owner));
}
