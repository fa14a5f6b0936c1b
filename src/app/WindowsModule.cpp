#include "app/WindowsModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace vantrel
{
namespace
{

using WindowsEntry = int (*)(int, char**);
const char* const EntryName = "vantrel_run_windows";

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
    const QString folder = RunningProgramFolder(argc > 0 ? argv[0] : nullptr);
    if (folder.isEmpty()) {
        *error = QStringLiteral("找不到程序所在的文件夹");
        return false;
    }
    const QFileInfo module(QDir(folder).filePath(relativePath));
    const QString path = module.canonicalFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        *error = QStringLiteral("找不到窗口模块 %1").arg(QDir::toNativeSeparators(module.absoluteFilePath()));
        return false;
    }
    QLibrary library(path);
    const auto entry = reinterpret_cast<WindowsEntry>(library.resolve(EntryName));
    if (!entry) {
        *error = QStringLiteral("无法载入窗口模块 %1：%2")
                     .arg(QDir::toNativeSeparators(path), library.errorString());
        return false;
    }
    // Left loaded: objects of the module live until the program ends.
    *status = entry(argc, argv);
    return true;
}

} // namespace vantrel
