#pragma once

// The print preview and printing on Qt's print dialogs: the printing module's one entry point
// (PrintPreview.h loads it at first use).

namespace vantrel::platform
{
class PrintPreview;
} // namespace vantrel::platform

// The module's print preview, made at the first call and kept until the program ends.
extern "C" vantrel::platform::PrintPreview* vantrel_print_preview();
