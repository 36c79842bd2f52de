/*
 * Runs the writer window as a modal dialog for the main window, with its button and title captions
 * handed in as CP932 text.
 */
#include "app/drivelink/firmwarewritertool.h"

#include <QPushButton>

#include "platform/text.h"

namespace {

QString ToScreen(const std::string& cp932) { return QString::fromStdString(kdtq::Cp932ToUtf8(cp932)); }

class FirmwareWriter : public FirmwareWriterTool {
 public:
  explicit FirmwareWriter(WriterServices services) : services_(std::move(services)) {}
  int ShowWriter(QWidget* owner, const std::string& execCaption, const std::string& closeCaption,
                 const std::string& formCaption) override {
    // The form lives on the stack with its own copy of the services, so each call starts with a
    // fresh window.
    TSHwrite form(owner, services_);
    form.ExecButton->setText(ToScreen(execCaption));
    form.End->setText(ToScreen(closeCaption));
    form.setWindowTitle(ToScreen(formCaption));
    form.exec();
    return 0;
  }

 private:
  WriterServices services_;
};

}  // namespace

std::shared_ptr<FirmwareWriterTool> MakeFirmwareWriterTool(WriterServices services) {
  return std::make_shared<FirmwareWriter>(std::move(services));
}
