#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(vantrel::ProductName);
    QApplication::setApplicationVersion(vantrel::ProductVersion);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    // Captions are Chinese: naming fonts that hold Chinese spares the search for a fallback font.
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"), font.family()});
    QApplication::setFont(font);

    vantrel::MainWindow window;
    QString error;
    if (!window.startUp(vantrel::StartupPaths::forThisMachine(), &error)) {
        vantrel::platform::showNotice(
            nullptr, QStringLiteral("无法使用数据库文件 %1：\n%2").arg(vantrel::DatabasePath, error));
        return 1;
    }
    window.show();
    // Start-up timing: leave as soon as the window is shown and the queued start-up work is done.
    if (qEnvironmentVariableIntValue("VANTREL_EXIT_AFTER_SHOW") == 1)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
