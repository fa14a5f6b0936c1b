/*
 * 迁移到服务器 dialog. It starts from the last saved server address and copies the local book into an
 * empty server database. migrate() first checks the fields and asks about an unencrypted
 * connection to another machine. It then opens the server, then the local file read-only, and runs
 * MigrateToServer behind RunBookCopy. Only a completed copy accepts the dialog; any earlier stop
 * leaves it open so the fields can be corrected. The window deletes itself on close.
 */
#include "server/MigrationWindow.h"

#include "app/Startup.h"
#include "help/HelpWindow.h"
#include "platform/MessageBox.h"
#include "server/MigrationMenu.h"
#include "server/PlainConnection.h"
#include "server/ServerRefusal.h"
#include "server/ServerSession.h"
#include "server/ServerSettings.h"
#include "store/SqlSupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

// The book is read through a connection of its own that cannot write.
const QString ReadOnlyOption = QStringLiteral("QSQLITE_OPEN_READONLY");

} // namespace

QString MigrationWindow::Title()
{
    return QStringLiteral("迁移到服务器");
}

// m_places is kept as a reference, so `places` must outlive the window.
MigrationWindow::MigrationWindow(const DataPlaces& places, const HistoryActor& actor, QWidget* parent)
    : QDialog(parent), m_places(places), m_actor(actor), m_fields(this, QStringLiteral("使用加密连接（TLS）"))
{
    setObjectName(QStringLiteral("MigrationWindow"));
    AddHelpKey(this, HelpSection::Server);
    setWindowTitle(Title());
    // The window is deleted when closed, so a pointer to it must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Blocks input to its parent window only, not the whole application.
    setWindowModality(Qt::WindowModal);

    m_fields.tls->setObjectName(QStringLiteral("tlsCheck"));
    // fill never sets the password, so it has to be typed each time.
    m_fields.fill(LastServerAddress(places.configFolder));

    auto* hint = new QLabel(QStringLiteral("把本机的考勤簿（全部数据表）复制到服务器上的一个空数据库。"
                                           "本机的文件不会改动。"),
                            this);
    hint->setWordWrap(true);
    auto* form = new QFormLayout;
    m_fields.addRows(form, QStringLiteral("服务器："));
    form->addRow(QString(), m_fields.tls);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* start = buttons->addButton(QStringLiteral("开始迁移"), QDialogButtonBox::AcceptRole);
    start->setObjectName(QStringLiteral("startButton"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Only migrate() decides: the window closes through accept() just when the copy completed.
    connect(start, &QPushButton::clicked, this, [this] {
        if (migrate())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool MigrationWindow::migrate()
{
    const ServerAddress target = m_fields.address();
    // Host, database and user must be non-empty. The password may be empty, and the spin box
    // already keeps the port within 1–65535.
    if (target.host.isEmpty() || target.database.isEmpty() || target.user.isEmpty()) {
        platform::showNotice(this, QStringLiteral("请填写服务器、数据库和用户名。"), Title());
        return false;
    }
    // The question is asked only for a plain connection to another machine; answering no stops
    // here.
    if (IsPlainToOtherMachine(target) &&
        !platform::askYesNo(this, PlainConnectionQuestion(target.host), Title()))
        return false;
    // The server is opened before the local file, so a refused login stops before the book is
    // read.
    ServerSession server(target);
    QSqlError sqlError;
    if (!server.open(&sqlError)) {
        platform::showNotice(this, QStringLiteral("无法连接服务器：%1").arg(DescribeRefusal(sqlError)),
                             Title());
        return false;
    }
    // The local book gets a connection of its own with QSQLITE_OPEN_READONLY, so the copy cannot
    // write to the local file.
    ScopedDatabase book(m_places.databasePath, ReadOnlyOption);
    if (!book.db().open()) {
        platform::showNotice(
            this, QStringLiteral("无法读取考勤数据库：%1").arg(DescribeRefusal(book.db().lastError())),
            Title());
        return false;
    }
    // The done text names the target database and tells the user how to switch to it.
    const CopyTexts texts{Title(), QStringLiteral("正在把考勤簿复制到服务器…"),
                          QStringLiteral("迁移完成，服务器上的数据库 %1 已有全部数据。要在本机改用它，"
                                         "请用“文件 → 连接服务器…”。\n各数据表的行数：")
                              .arg(target.database),
                          QStringLiteral("已取消迁移，服务器上的数据库没有任何改动。"),
                          QStringLiteral("迁移没有完成，服务器上的数据库没有任何改动：")};
    // The lambda captures `book` and `server` by reference; RunBookCopy calls it before returning,
    // while both still exist.
    return RunBookCopy(this, texts, [&](const CopyProgress& progress, CopyReport* report, QString* error) {
        return MigrateToServer(book.db(), server.db(), m_actor, progress, report, error);
    });
}

} // namespace vantrel
