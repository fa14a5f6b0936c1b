// The core library stays free of windows and of drawing (Qt Gui), the drawing library free of
// windows: the libraries the build links them with, and the program, which outside Windows is the
// core library alone and loads the windows and the drawing as a module.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <optional>

namespace
{

const QRegularExpression WindowLibrary(QStringLiteral("Widgets|PrintSupport|vantrel_widgets|vantrel_windows"),
                                       QRegularExpression::CaseInsensitiveOption);
const QRegularExpression DrawingLibrary(QStringLiteral("Qt6::Gui|Qt6Gui|vantrel_drawing"),
                                        QRegularExpression::CaseInsensitiveOption);

// The libraries in a list the build wrote, one a line.
QStringList linkLibrariesIn(const QString& path)
{
    QFile list(path);
    if (!list.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The dynamic section of `file` as readelf prints it, or why it could not be read (which then holds
// none of the libraries looked for); nothing when readelf is not installed.
[[maybe_unused]] std::optional<QString> dynamicSectionOf(const QString& file)
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(readelf, {QStringLiteral("--dynamic"), file});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("readelf failed on %1: %2")
            .arg(file, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class CoreLibraryTest : public QObject
{
    Q_OBJECT
private slots:
    // The build's own list (tests/CMakeLists.txt writes it from the core target's properties).
    void coreTargetLinksNoWindowLibrary()
    {
        const QStringList libraries = linkLibrariesIn(QStringLiteral(VANTREL_CORE_LINK_LIBRARIES));
        QVERIFY2(libraries.contains(QStringLiteral("Qt6::Core")), qPrintable(libraries.join(u' ')));
        for (const QString& library : libraries) {
            QVERIFY2(!library.contains(WindowLibrary), qPrintable(library));
            QVERIFY2(!library.contains(DrawingLibrary), qPrintable(library));
        }
    }

    void drawingTargetLinksNoWindowLibrary()
    {
        const QStringList libraries = linkLibrariesIn(QStringLiteral(VANTREL_DRAWING_LINK_LIBRARIES));
        QVERIFY2(libraries.contains(QStringLiteral("Qt6::Gui")), qPrintable(libraries.join(u' ')));
        for (const QString& library : libraries)
            QVERIFY2(!library.contains(WindowLibrary), qPrintable(library));
    }

    void programNeedsNoWindowOrDrawingLibrary()
    {
#ifndef VANTREL_WINDOWS_MODULE
        QSKIP("this build links the windows into the program");
#else
        const std::optional<QString> read = dynamicSectionOf(QStringLiteral(VANTREL_PROGRAM));
        if (!read)
            QSKIP("readelf is not installed");
        const QString& dynamic = *read;
        QVERIFY2(dynamic.contains(QStringLiteral("libQt6Core.so")), qPrintable(dynamic));
        QVERIFY2(!dynamic.contains(WindowLibrary), qPrintable(dynamic));
        QVERIFY2(!dynamic.contains(DrawingLibrary), qPrintable(dynamic));
#endif
    }

    // The drawing module, which a PDF export loads, maps Qt Gui and no window library.
    void drawingModuleNeedsNoWindowLibrary()
    {
#ifndef VANTREL_WINDOWS_MODULE
        QSKIP("this build links the windows into the program");
#else
        const std::optional<QString> read = dynamicSectionOf(QStringLiteral(VANTREL_DRAWING_MODULE_FILE));
        if (!read)
            QSKIP("readelf is not installed");
        const QString& dynamic = *read;
        QVERIFY2(dynamic.contains(QStringLiteral("libQt6Gui.so")), qPrintable(dynamic));
        QVERIFY2(!dynamic.contains(WindowLibrary), qPrintable(dynamic));
#endif
    }

    // The windows module maps no printing and no chart library: each is a module of its own, loaded
    // when something is first printed or previewed, or a chart first shown or drawn.
    void windowsNeedNoPrintingOrChartLibrary()
    {
#ifndef VANTREL_WINDOWS_MODULE
        QSKIP("this build links the windows into the program");
#else
        const std::optional<QString> read = dynamicSectionOf(QStringLiteral(VANTREL_WINDOWS_MODULE_FILE));
        if (!read)
            QSKIP("readelf is not installed");
        const QString& dynamic = *read;
        QVERIFY2(dynamic.contains(QStringLiteral("libQt6Widgets.so")), qPrintable(dynamic));
        QVERIFY2(!dynamic.contains(QStringLiteral("PrintSupport")), qPrintable(dynamic));
        QVERIFY2(!dynamic.contains(QStringLiteral("Charts")), qPrintable(dynamic));
#endif
    }
};

QTEST_GUILESS_MAIN(CoreLibraryTest)
#include "CoreLibraryTest.moc"
