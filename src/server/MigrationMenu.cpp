/*
 * Adds 迁移到服务器… and 导出到本地文件… above 退出 in the 文件 menu and carries them out. Migration opens a single
 * MigrationWindow, but only for a local-file book. Export asks for a .db path and refuses paths
 * among the program's data places. It then opens a ServerSession from the book's connection and
 * copies through ExportServerBook. RunBookCopy is shared with MigrationWindow: it runs a copy
 * behind the progress dialog and then shows one of three messages.
 */
#include "server/MigrationMenu.h"

#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "export/ExportFlow.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDialog.h"
#include "platform/Shell.h"
#include "server/MigrationWindow.h"
#include "server/ServerRefusal.h"
#include "server/ServerSession.h"
#include "store/StoreEngine.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace vantrel
{
namespace
{

const QString ExportTitle = QStringLiteral("导出到本地文件");

// Puts `actions` above 退出 (and the separator before it) in the 文件 menu.
void insertAboveQuit(MainWindow& window, const QList<QAction*>& actions)
{
    // Without a 文件 menu nothing is inserted.
    QMenu* menu = window.menu(QStringLiteral("menuFile"));
    if (!menu)
        return;
    const QList<QAction*> present = menu->actions();
    QAction* before = nullptr;
    // The last 退出 found wins; when a separator precedes it the insertion goes above that
    // separator, so 退出 keeps its own. With no 退出, `before` stays null and the actions are appended
    // at the end.
    for (int n = 0; n < present.size(); ++n) {
        if (present.at(n)->objectName() == QLatin1String("actionQuit"))
            before = n > 0 && present.at(n - 1)->isSeparator() ? present.at(n - 1) : present.at(n);
    }
    menu->insertActions(before, actions);
    // Needs a non-empty `actions`; the new separator sets the pair apart from the items above
    // them.
    menu->insertSeparator(actions.constFirst());
}

QAction* newAction(MainWindow& window, const QString& text, const QString& objectName)
{
    // The window owns the action.
    auto* action = new QAction(text, &window);
    action->setObjectName(objectName);
    return action;
}

void openMigrationWindow(MainWindow& window)
{
    // Migration copies the local file, so a server book only gets a notice saying so.
    if (window.book()->engine() == StoreEngine::Postgres) {
        platform::showNotice(&window,
                             QStringLiteral("当前打开的已经是服务器上的考勤簿。迁移用于把本机的考勤数据库文件"
                                            "复制到服务器上。"),
                             MigrationWindow::Title());
        return;
    }
    // The book's history actor is passed on so that the copied book's history row names the
    // account logged in.
    ShowSingleWindow<MigrationWindow>(window, window.places(), window.book()->historyActor(), &window);
}

} // namespace

void AttachMigrationMenu(MainWindow& window)
{
    QAction* migrate =
        newAction(window, QStringLiteral("迁移到服务器…"), QStringLiteral("actionMigrateToServer"));
    QAction* exportBook =
        newAction(window, QStringLiteral("导出到本地文件…"), QStringLiteral("actionExportToFile"));
    insertAboveQuit(window, {migrate, exportBook});
    QObject::connect(migrate, &QAction::triggered, &window, [&window] { openMigrationWindow(window); });
    QObject::connect(exportBook, &QAction::triggered, &window,
                     [&window] { ExportServerBookToFile(*window.book(), window.places(), &window); });
}

bool RunBookCopy(QWidget* parent, const CopyTexts& texts, const BookCopy& copy)
{
    // One shared dialog instance serves every copy.
    platform::ProgressDialog& progress = platform::ProgressDialog::instance();
    progress.open(parent, texts.title, texts.label);
    CopyReport report;
    QString error;
    // The copy calls back with rows done and the total, for example advance(500, 2000). The
    // callback passes on advance's answer, and per the header a cancel stops the copy.
    const bool done = copy([&progress](qint64 rows, qint64 total) { return progress.advance(rows, total); },
                           &report, &error);
    // Closed whatever the outcome, before any message is shown.
    progress.close();
    // A completed copy lists the counts. Otherwise report.cancelled chooses the cancel text, which
    // shows no error, and any other failure appends the error.
    if (done)
        platform::showNotice(parent, texts.done + u'\n' + CopyCountsText(report.counts), texts.title);
    else if (report.cancelled)
        platform::showNotice(parent, texts.cancelled, texts.title);
    else
        platform::showNotice(parent, texts.failed + u'\n' + error, texts.title);
    return done;
}

void ExportServerBookToFile(AttendanceBook& book, const DataPlaces& places, QWidget* parent)
{
    // The book's connection is taken before the engine check; ServerSession is later built from
    // it.
    const QSqlDatabase program = book.database();
    if (book.engine() != StoreEngine::Postgres) {
        platform::showNotice(parent,
                             QStringLiteral("导出到本地文件用于把服务器上的考勤簿保存为本机文件；当前打开的"
                                            "已经是本机文件，可以用“文件 → 立即备份…”复制它。"),
                             ExportTitle);
        return;
    }
    platform::SaveFileRequest request;
    request.title = ExportTitle;
    request.folder = platform::Shell::instance().homeFolder();
    // The proposed name carries the current day as eight digits, yyyyMMdd.
    request.proposedName = QStringLiteral("考勤簿_%1.db")
                               .arg(platform::Clock::currentDateTime().toString(QStringLiteral("yyyyMMdd")));
    request.filter = QStringLiteral("考勤数据库(*.db)");
    request.defaultSuffix = QStringLiteral("db");
    const QString path = platform::FileDialog::instance().saveFileName(parent, request);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString refusal;
    // The chosen path is checked against the program's open data places, so the export never
    // writes into one of them.
    if (!platform::CheckOutputPath(path, OpenDataPlaces(places), &refusal)) {
        platform::showNotice(parent, QStringLiteral("导出失败，没有建立文件：\n%1").arg(refusal),
                             ExportTitle);
        return;
    }
    // The export reads through a ServerSession built from the book's connection; a refused open is
    // described through DescribeRefusal and nothing is copied.
    ServerSession server(program);
    QSqlError sqlError;
    if (!server.open(&sqlError)) {
        platform::showNotice(parent, QStringLiteral("无法连接服务器：%1").arg(DescribeRefusal(sqlError)),
                             ExportTitle);
        return;
    }
    const CopyTexts texts{ExportTitle, QStringLiteral("正在把服务器上的考勤簿导出到本地文件…"),
                          QStringLiteral("已导出到 %1。各数据表的行数：").arg(QDir::toNativeSeparators(path)),
                          QStringLiteral("已取消导出，没有建立文件。"),
                          QStringLiteral("导出没有完成，没有建立文件：")};
    // The result is not needed: RunBookCopy has already told the user.
    RunBookCopy(parent, texts, [&](const CopyProgress& progress, CopyReport* report, QString* error) {
        return ExportServerBook(server.db(), path, book.historyActor(), progress, report, error);
    });
}

} // namespace vantrel
