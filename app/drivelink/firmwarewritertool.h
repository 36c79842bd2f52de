#pragma once
// The firmware writer as the main window reaches it: the contract of its seam.
#include <functional>
#include <memory>

#include "app/drivelink/firmwarewriter.h"
#include "app/shared/toolwindows.h"

std::shared_ptr<FirmwareWriterTool> MakeFirmwareWriterTool(WriterServices services);
