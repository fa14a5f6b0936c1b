#include "server/ServerSwitch.h"

#include "app/DatabaseUpgrade.h"
#include "app/Startup.h"
#include "backup/BackupMenu.h"
#include "backup/BackupWorker.h"
#include "backup/BookTools.h"
#include "backup/RestoreFlow.h"
#include "backup/StartupRecovery.h"
#include "model/AttendanceBook.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "server/PlainConnection.h"
#include "server/ServerSecrets.h"
#include "server/ServerSettings.h"
#include "server/ServerUrl.h"
#include "store/StoreEngine.h"

#include <QWidget>

namespace vantrel
{
namespace
{

// A password an older version kept in the settings file is taken out of it, whichever book opens;
// it serves this run also when the secret store could not take it.
QString movePasswordOutOfSettings(QWidget* window, const DataPlaces& places)
{
    if (places.configFolder.isEmpty())
        return {};
    QString notice;
    QString password;
    MovePasswordOutOfSettings(ServerSettingsFile(places.configFolder), &notice, &password);
    if (!notice.isEmpty())
        platform::showNotice(window, notice);
    return password;
}

// The command line's address; an unencrypted connection to another machine only when the user
// confirms it, as in 连接服务器, else the connection is encrypted.
ServerAddress commandLineAddress(QWidget* window, ServerAddress address)
{
    if (IsPlainToOtherMachine(address) && !platform::askYesNo(window, PlainConnectionQuestion(address.host)))
        address.requireTls = true;
    return address;
}

// The address a start-up uses: the command line's, else the saved one with its kept password (a
// broken settings file is reported and the local file used) or the one just moved out of the file.
std::optional<ServerAddress> startUpAddress(QWidget* window, const DataPlaces& places,
                                            const QString& movedPassword)
{
    if (places.server)
        return commandLineAddress(window, *places.server);
    if (places.configFolder.isEmpty())
        return std::nullopt;
    std::optional<ServerAddress> saved;
    QString error;
    if (!LoadServerAddress(ServerSettingsFile(places.configFolder), &saved, &error))
        platform::showNotice(window, error + QStringLiteral("\n这次打开本机的考勤数据库文件。"));
    if (saved) {
        saved->password = movedPassword;
        FillKeptPassword(&*saved);
    }
    return saved;
}

// Opens the book on the server; a server that wants a password not kept in the settings gets it
// asked for once.
bool openWithPassword(AttendanceBook& book, QWidget* window, ServerAddress* address, StoreFailure* failure)
{
    if (book.openServer(*address, failure))
        return true;
    if (failure->fault != StoreFault::LoginRefused || !address->password.isEmpty())
        return false;
    platform::InputRequest request;
    request.title = QStringLiteral("请输入服务器 %1 的密码：").arg(ServerAddressText(*address));
    request.masked = true;
    const std::optional<QString> password = platform::InputBox::instance().ask(window, request);
    if (!password)
        return false;
    address->password = *password;
    return book.openServer(*address, failure);
}

} // namespace

bool OpenBookAtStartUp(const BookTools& tools, QString* error)
{
    AttendanceBook& book = tools.book;
    const DataPlaces& places = tools.places;
    QWidget* window = &tools.window;
    const QString movedPassword = movePasswordOutOfSettings(window, places);
    if (std::optional<ServerAddress> address = startUpAddress(window, places, movedPassword)) {
        StoreFailure failure;
        if (openWithPassword(book, window, &*address, &failure))
            return true;
        const QString question = QStringLiteral("无法打开服务器 %1 上的考勤数据：\n%2\n\n"
                                                "是否改为打开本机的考勤数据库文件？")
                                     .arg(ServerAddressText(*address), StoreFaultText(failure));
        if (!platform::askYesNo(window, question))
            return Fail(error, QStringLiteral("没有连接服务器 %1，也没有打开本机的数据库文件。")
                                   .arg(ServerAddressText(*address)));
    }
    return OpenLocalBookAtStartUp(tools, error);
}

bool SwitchToServer(const BookTools& tools, const ServerAddress& address, QWidget* keep, QString* error)
{
    StoreFailure failure;
    bool reached = false;
    tools.worker.runAndWait(&tools.window, QStringLiteral("正在连接服务器，请稍候…"), [&] {
        DbConnection trial;
        reached = trial.connectServer(address, &failure);
    });
    if (!reached)
        return Fail(error, StoreFaultText(failure));
    if (!tools.book.openServer(address, &failure))
        return Fail(error, StoreFaultText(failure));
    CloseOwnedWindows(tools.window, keep);
    return true;
}

bool SwitchToLocalFile(const BookTools& tools, QWidget* keep, QString* error)
{
    if (tools.book.engine() != StoreEngine::Postgres)
        return Fail(error, QStringLiteral("当前打开的已经是本机的考勤数据库文件。"));
    if (!OpenBookFile(tools.book, &tools.window, tools.places.databasePath, tools.places.dataFolder, error))
        return false;
    CloseOwnedWindows(tools.window, keep);
    StartDailyBackup(tools);
    return true;
}

} // namespace vantrel
