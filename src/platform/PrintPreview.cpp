#include "platform/PrintPreview.h"

#include "platform/MessageBox.h"
#include "platform/Service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifndef VANTREL_PRINT_MODULE
#include "platform/QtPrintPreview.h"
#endif

namespace vantrel::platform
{
namespace
{

using PrintPreviewEntry = PrintPreview* (*)();

// The printing module's print preview, loaded at its first use; null, with the reason, when the
// module cannot be loaded.
PrintPreview* loadedPrintPreview(QString* error)
{
#ifdef VANTREL_PRINT_MODULE
    static QString failure;
    static PrintPreview* const loaded = []() -> PrintPreview* {
        const QString folder = QCoreApplication::applicationDirPath();
        const QString path =
            QFileInfo(QDir(folder).filePath(QStringLiteral(VANTREL_PRINT_MODULE))).absoluteFilePath();
        // Left loaded: the print preview lives until the program ends.
        QLibrary library(path);
        const auto entry = reinterpret_cast<PrintPreviewEntry>(library.resolve("vantrel_print_preview"));
        if (!entry) {
            failure = QStringLiteral("无法载入打印模块 %1：%2")
                          .arg(QDir::toNativeSeparators(path), library.errorString());
            return nullptr;
        }
        return entry();
    }();
    if (!loaded)
        *error = failure;
    return loaded;
#else
    Q_UNUSED(error);
    return vantrel_print_preview();
#endif
}

// Hands every call to the printing module, loading it first; tells the user when it cannot be.
class LoadedPrintPreview final : public PrintPreview
{
public:
    void preview(QWidget* parent, const PaintPages& paint) override
    {
        if (PrintPreview* real = module(parent))
            real->preview(parent, paint);
    }

    bool print(QWidget* parent, const PaintPages& paint) override
    {
        PrintPreview* real = module(parent);
        return real && real->print(parent, paint);
    }

    void setPrinterResolution(QPagedPaintDevice* printer, int dotsPerInch) override
    {
        // A printer was handed out by the module, so it is loaded.
        if (PrintPreview* real = module(nullptr))
            real->setPrinterResolution(printer, dotsPerInch);
    }

private:
    static PrintPreview* module(QWidget* parent)
    {
        QString error;
        PrintPreview* real = loadedPrintPreview(&error);
        if (!real && parent)
            showNotice(parent, QStringLiteral("无法打印：\n%1").arg(error));
        return real;
    }
};

} // namespace

PrintPreview& PrintPreview::instance()
{
    static LoadedPrintPreview real;
    return Replacement<PrintPreview>::current ? *Replacement<PrintPreview>::current : real;
}

} // namespace vantrel::platform
