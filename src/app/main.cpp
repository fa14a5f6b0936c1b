#include "app/CommandLine.h"
#include "app/ExportCommand.h"
#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "app/SingleInstance.h"
#include "app/Translations.h"
#include "platform/MessageBox.h"
#include "store/SqliteLibrary.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace
{

void setChineseFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    // Captions are Chinese: naming fonts that hold Chinese spares the search for a fallback font.
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"), font.family()});
    QApplication::setFont(font);
}

int refuse(const QString& message)
{
    vantrel::platform::showNotice(nullptr, message);
    return 1;
}

int printOut(const vantrel::CommandLine& line)
{
    const bool failed = line.action == vantrel::CommandLine::Action::Fail;
    std::fputs(qPrintable(line.text.endsWith(u'\n') ? line.text : line.text + u'\n'),
               failed ? stderr : stdout);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help, version and the export command need no display. Anything else is read once Qt has
    // taken its own options.
    if (vantrel::IsExportCommand(vantrel::ArgumentsOf(argc, argv)))
        return vantrel::RunExportCommand(vantrel::ArgumentsOf(argc, argv));
    const vantrel::CommandLine early = vantrel::ParseCommandLine(vantrel::ArgumentsOf(argc, argv));
    if (early.action == vantrel::CommandLine::Action::ShowText)
        return printOut(early);

    QApplication app(argc, argv);
    QApplication::setApplicationName(vantrel::ProductName);
    QApplication::setApplicationVersion(vantrel::ProductVersion);
    // Start-up timing measures the program without Qt's translations as its reference.
    if (qEnvironmentVariableIntValue("VANTREL_SKIP_QT_TRANSLATIONS") != 1)
        vantrel::InstallQtTranslations(app);
    const vantrel::CommandLine line = vantrel::ParseCommandLine(QApplication::arguments());
    if (line.action != vantrel::CommandLine::Action::Run)
        return printOut(line);
    setChineseFont();

    vantrel::StartupPaths paths = vantrel::StartupPaths::forThisMachine();
    paths.databaseFile = line.databaseFile;
    paths.server = line.server;
    vantrel::DataPlaces places;
    QString error;
    if (!vantrel::LocateData(paths, &places, &error))
        return refuse(vantrel::StartupFailureText(places.databasePath, error));

    vantrel::SingleInstance instance(places.databasePath);
    switch (instance.claim(&error)) {
    case vantrel::SingleInstance::Claim::Claimed:
        break;
    case vantrel::SingleInstance::Claim::WokeOther:
        return 0;
    case vantrel::SingleInstance::Claim::OtherBusy:
    case vantrel::SingleInstance::Claim::Failed:
        return refuse(error);
    }
    // The file is opened by its real path, so that its side files are the same however it was named.
    places.databasePath = instance.databasePath();

    vantrel::PreloadSqliteLibrary();
    vantrel::MainWindow window;
    if (!window.startUp(places, &error))
        return refuse(vantrel::StartupFailureText(vantrel::DatabasePath, error));
    // A database made by this start is locked as a file only now that it exists.
    if (!instance.holdFile(&error))
        return refuse(error);
    QObject::connect(&instance, &vantrel::SingleInstance::activationRequested, &window,
                     [&window] { vantrel::BringToFront(window); });
    // A restore puts another file in the database's place: it is claimed as well.
    QObject::connect(&window, &vantrel::MainWindow::databaseReloaded, &instance,
                     [&instance] { instance.holdFile(nullptr); });
    window.show();
    // Start-up timing: leave as soon as the window is shown and the queued start-up work is done.
    if (qEnvironmentVariableIntValue("VANTREL_EXIT_AFTER_SHOW") == 1)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
