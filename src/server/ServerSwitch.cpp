#include "server/ServerSwitch.h"

#include "app/DatabaseUpgrade.h"
#include "app/MainWindow.h"
#include "backup/BackupMenu.h"
#include "backup/BackupWorker.h"
#include "backup/RestoreFlow.h"
#include "backup/StartupRecovery.h"
#include "model/AttendanceBook.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "server/LiveLink.h"
#include "server/LiveUpdates.h"
#include "server/PlainConnection.h"
#include "server/ServerMenu.h"
#include "server/ServerSecrets.h"
#include "server/ServerSettings.h"
#include "server/ServerUrl.h"
#include "store/AttendanceDb.h"
#include "store/StoreEngine.h"

#include <functional>

namespace vantrel
{
namespace
{

// A password an older version kept in the settings file is taken out of it, whichever book opens;
// it serves this run also when the secret store could not take it.
QString movePasswordOutOfSettings(MainWindow& window, const DataPlaces& places)
{
    if (places.configFolder.isEmpty())
        return {};
    QString notice;
    QString password;
    MovePasswordOutOfSettings(ServerSettingsFile(places.configFolder), &notice, &password);
    if (!notice.isEmpty())
        platform::showNotice(&window, notice);
    return password;
}

// The command line's address; an unencrypted connection to another machine only when the user
// confirms it, as in 连接服务器, else the connection is encrypted.
ServerAddress commandLineAddress(MainWindow& window, ServerAddress address)
{
    if (IsPlainToOtherMachine(address) && !platform::askYesNo(&window, PlainConnectionQuestion(address.host)))
        address.requireTls = true;
    return address;
}

// The address a start-up uses: the command line's, else the saved one with its kept password (a
// broken settings file is reported and the local file used) or the one just moved out of the file.
std::optional<ServerAddress> startUpAddress(MainWindow& window, const DataPlaces& places,
                                            const QString& movedPassword)
{
    if (places.server)
        return commandLineAddress(window, *places.server);
    if (places.configFolder.isEmpty())
        return std::nullopt;
    std::optional<ServerAddress> saved;
    QString error;
    if (!LoadServerAddress(ServerSettingsFile(places.configFolder), &saved, &error))
        platform::showNotice(&window, error + QStringLiteral("\n这次打开本机的考勤数据库文件。"));
    if (saved) {
        saved->password = movedPassword;
        FillKeptPassword(&*saved);
    }
    return saved;
}

// Connects the program's connection; a server that wants a password not kept in the settings
// gets it asked for once.
bool connectWithPassword(MainWindow& window, ServerAddress* address, StoreFailure* failure)
{
    if (window.connection().connectServer(*address, failure))
        return true;
    if (failure->fault != StoreFault::LoginRefused || !address->password.isEmpty())
        return false;
    platform::InputRequest request;
    request.title = QStringLiteral("请输入服务器 %1 的密码：").arg(ServerAddressText(*address));
    request.masked = true;
    const std::optional<QString> password = platform::InputBox::instance().ask(&window, request);
    if (!password)
        return false;
    address->password = *password;
    return window.connection().connectServer(*address, failure);
}

// Opens the book that was open before a failed switch: the server of `before`, else the local file.
void reopen(MainWindow& window, const std::optional<ServerAddress>& before)
{
    if (!before) {
        window.openDatabase(nullptr);
        return;
    }
    StoreFailure failure;
    if (window.connection().connectServer(*before, &failure))
        StartLiveUpdates(window, *before);
}

// Lets go of the open book and opens another with `open`; when that fails the book that was open
// is opened again. Either way the other windows but `keep` are closed and everything is read anew.
bool replaceBook(MainWindow& window, QWidget* keep, const std::function<bool()>& open)
{
    LiveLink* previous = LiveLinkOf(window);
    const std::optional<ServerAddress> before =
        previous ? std::optional<ServerAddress>(previous->address()) : std::nullopt;
    StopLiveUpdates(window);
    CloseOwnedWindows(window, keep);
    // Nothing may hold on to the old connection while it is replaced.
    window.closeDatabase();
    window.records().bind(window.connection());
    window.book()->setDatabase(QSqlDatabase());
    const bool opened = open();
    if (!opened)
        reopen(window, before);
    window.records().bind(window.connection());
    ReloadWindows(window);
    FitFileMenuToBook(window);
    return opened;
}

} // namespace

bool OpenBookAtStartUp(MainWindow& window, const DataPlaces& places, QString* error)
{
    const QString movedPassword = movePasswordOutOfSettings(window, places);
    if (std::optional<ServerAddress> address = startUpAddress(window, places, movedPassword)) {
        StoreFailure failure;
        if (connectWithPassword(window, &*address, &failure)) {
            window.records().bind(window.connection());
            StartLiveUpdates(window, *address);
            return true;
        }
        const QString question = QStringLiteral("无法打开服务器 %1 上的考勤数据：\n%2\n\n"
                                                "是否改为打开本机的考勤数据库文件？")
                                     .arg(ServerAddressText(*address), StoreFaultText(failure));
        if (!platform::askYesNo(&window, question))
            return Fail(error, QStringLiteral("没有连接服务器 %1，也没有打开本机的数据库文件。")
                                   .arg(ServerAddressText(*address)));
        window.connection().database().close();
    }
    return OpenLocalBookAtStartUp(window, error);
}

bool SwitchToServer(MainWindow& window, const ServerAddress& address, QWidget* keep, QString* error)
{
    StoreFailure failure;
    bool reached = false;
    BackupWorkerOf(window).runAndWait(&window, QStringLiteral("正在连接服务器，请稍候…"), [&] {
        DbConnection trial;
        reached = trial.connectServer(address, &failure);
    });
    if (!reached)
        return Fail(error, StoreFaultText(failure));
    const bool switched = replaceBook(window, keep, [&] {
        if (!window.connection().connectServer(address, &failure))
            return false;
        StartLiveUpdates(window, address);
        return true;
    });
    return switched || Fail(error, StoreFaultText(failure));
}

bool SwitchToLocalFile(MainWindow& window, QWidget* keep, QString* error)
{
    if (window.connection().engine() != StoreEngine::Postgres)
        return Fail(error, QStringLiteral("当前打开的已经是本机的考勤数据库文件。"));
    // The file is checked (made, upgraded) before the server book is let go of.
    if (!UpgradeDatabaseAtStartUp(&window, window.places().databasePath, window.places().dataFolder, error))
        return false;
    const bool switched = replaceBook(window, keep, [&] {
        return ConnectAttendanceDb(window.connection(), window.records(), window.places().databasePath,
                                   error);
    });
    if (switched)
        StartDailyBackup(window);
    return switched;
}

} // namespace vantrel
