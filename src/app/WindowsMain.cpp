#include "app/WindowsMain.h"

#include "app/CommandLine.h"
#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/Translations.h"
#include "model/AttendanceBook.h"
#include "platform/MessageBox.h"
#include "store/SqliteLibrary.h"

#include <QApplication>
#include <QTimer>

namespace vantrel
{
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
    platform::showNotice(nullptr, message);
    return 1;
}

} // namespace

int RunWindowsProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProductName);
    QApplication::setApplicationVersion(ProductVersion);
    // Start-up timing measures the program without Qt's translations as its reference.
    if (qEnvironmentVariableIntValue("VANTREL_SKIP_QT_TRANSLATIONS") != 1)
        InstallQtTranslations(app);
    const CommandLine line = ParseCommandLine(QApplication::arguments());
    if (line.action != CommandLine::Action::Run)
        return PrintCommandLineText(line);
    setChineseFont();

    StartupPaths paths = StartupPaths::forThisMachine();
    paths.databaseFile = line.databaseFile;
    paths.server = line.server;
    DataPlaces places;
    QString error;
    if (!LocateData(paths, &places, &error))
        return refuse(StartupFailureText(places.databasePath, error));

    SingleInstance instance(places.databasePath, places.dataFolder);
    switch (instance.claim(&error)) {
    case SingleInstance::Claim::Claimed:
        break;
    case SingleInstance::Claim::WokeOther:
        return 0;
    case SingleInstance::Claim::OtherBusy:
    case SingleInstance::Claim::Failed:
        return refuse(error);
    }
    // The file is opened by its real path, so that its side files are the same however it was named.
    places.databasePath = instance.databasePath();

    PreloadSqliteLibrary();
    MainWindow window;
    if (!window.startUp(places, &error))
        return refuse(StartupFailureText(places.databasePath, error));
    // A database made by this start is locked as a file only now that it exists.
    if (!instance.holdFile(&error))
        return refuse(error);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                     [&window] { BringToFront(window); });
    // A restore puts another file in the database's place: it is claimed as well.
    QObject::connect(window.book(), &AttendanceBook::switched, &instance,
                     [&instance] { instance.holdFile(nullptr); });
    window.show();
    // Start-up timing: leave as soon as the window is shown and the queued start-up work is done.
    if (qEnvironmentVariableIntValue("VANTREL_EXIT_AFTER_SHOW") == 1)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace vantrel

int vantrel_run_windows(int argc, char** argv)
{
    return vantrel::RunWindowsProgram(argc, argv);
}
