#include "app/WindowsModule.h"

#include "platform/Sanitizers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace vantrel
{
namespace
{

using WindowsEntry = int (*)(int, char**);
using PdfApplicationEntry = QCoreApplication* (*)();
using WritePdfEntry = bool (*)(const PeriodExport*, const QString*, QString*);
const char* const WindowsEntryName = "vantrel_run_windows";
const char* const PdfApplicationEntryName = "vantrel_pdf_application";
const char* const WritePdfEntryName = "vantrel_write_pdf_export";

// The entry `name` of the module at `relativePath` from the program's folder; null, with the
// reason, when the module is missing or cannot be loaded. The module is left loaded: objects of
// it live until the program ends.
QFunctionPointer moduleEntry(const QString& relativePath, const char* argv0, const char* name, QString* error)
{
    const QString folder = RunningProgramFolder(argv0);
    if (folder.isEmpty()) {
        *error = QStringLiteral("找不到程序所在的文件夹");
        return nullptr;
    }
    const QFileInfo module(QDir(folder).filePath(relativePath));
    const QString path = module.canonicalFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        *error = QStringLiteral("找不到程序模块 %1").arg(QDir::toNativeSeparators(module.absoluteFilePath()));
        return nullptr;
    }
    QLibrary library(path);
    // The module's symbols are looked up in its own libraries (the window libraries) before the
    // program's: the program's libraries do not hold them, and passing them first for each of
    // the module's few thousand references is a good share of its loading.
    if (!AddressSanitized)
        library.setLoadHints(QLibrary::DeepBindHint);
    const QFunctionPointer entry = library.resolve(name);
    if (!entry)
        *error = QStringLiteral("无法载入程序模块 %1：%2")
                     .arg(QDir::toNativeSeparators(path), library.errorString());
    return entry;
}

} // namespace

QString RunningProgramFolder(const char* argv0)
{
#ifdef Q_OS_LINUX
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#else
    const QString program = argv0 ? QFileInfo(QString::fromLocal8Bit(argv0)).canonicalFilePath() : QString();
#endif
    Q_UNUSED(argv0);
    return program.isEmpty() ? QString() : QFileInfo(program).path();
}

bool RunWindowsModule(const QString& relativePath, int argc, char** argv, int* status, QString* error)
{
    const auto entry = reinterpret_cast<WindowsEntry>(
        moduleEntry(relativePath, argc > 0 ? argv[0] : nullptr, WindowsEntryName, error));
    if (!entry)
        return false;
    *status = entry(argc, argv);
    return true;
}

PdfDrawing ModulePdfDrawing(const QString& relativePath, const char* argv0)
{
    return {[relativePath, argv0](QString* error) -> std::unique_ptr<QCoreApplication> {
                const auto entry = reinterpret_cast<PdfApplicationEntry>(
                    moduleEntry(relativePath, argv0, PdfApplicationEntryName, error));
                return std::unique_ptr<QCoreApplication>(entry ? entry() : nullptr);
            },
            [relativePath, argv0](const PeriodExport& period, const QString& path, QString* error) {
                const auto entry = reinterpret_cast<WritePdfEntry>(
                    moduleEntry(relativePath, argv0, WritePdfEntryName, error));
                return entry && entry(&period, &path, error);
            }};
}

} // namespace vantrel
