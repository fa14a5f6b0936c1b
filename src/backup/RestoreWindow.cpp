/*
 * Shows the backups of the backup folder in a three-column table and restores the chosen one. The
 * constructor builds the table and buttons, then calls fillList. fillList fills the time and size
 * at once, puts a placeholder in the records column, and has countRecords count every backup on
 * the backup worker; that work's follow-up writes the counts back by row. restoreRow asks the user
 * and hands the entry to RestoreBackup with this window kept open. It then closes the window or,
 * on failure, lists the folder anew.
 */
#include "backup/RestoreWindow.h"

#include "app/Startup.h"
#include "app/WindowFit.h"
#include "backup/BackupNames.h"
#include "backup/BackupWorker.h"
#include "backup/RestoreFlow.h"
#include "help/HelpWindow.h"
#include "platform/MessageBox.h"
#include "store/BackupCopy.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace vantrel
{
namespace
{

const QString TimeShown = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

// Items are selectable and enabled but lack ItemIsEditable, so the list cannot be typed into.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

QString SizeText(qint64 bytes)
{
    // Below 1 MiB the size is rounded up to whole kilobytes: 1 byte and 1024 bytes both give 1 KB,
    // 1025 bytes give 2 KB. From 1 MiB on it is megabytes with one decimal: 1572864 bytes give 1.5
    // MB.
    if (bytes < MiB)
        return QStringLiteral("%1 KB").arg((bytes + KiB - 1) / KiB);
    return QStringLiteral("%1 MB").arg(double(bytes) / double(MiB), 0, 'f', 1);
}

RestoreWindow::RestoreWindow(const BookTools& tools)
    : QDialog(&tools.window), m_tools(tools), m_table(new QTableWidget(this)),
      m_restoreButton(new QPushButton(QStringLiteral("恢复"), this))
{
    setObjectName(QStringLiteral("RestoreWindow"));
    AddHelpKey(this, HelpSection::Backup);
    setWindowTitle(QStringLiteral("从备份恢复"));
    // The dialog is deleted when closed, including the close after a successful restore, which is
    // why the count's follow-up holds only a QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    RememberWindowSize(this, tools.settings, tools.book, QStringLiteral("restore_window"), QSize(520, 360));

    auto* hint =
        new QLabel(QStringLiteral("选择一个备份来替换当前数据。恢复前会先备份当前数据。\n备份文件夹：%1")
                       .arg(BackupFolderOf(m_tools.places.dataFolder)),
                   this);
    hint->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("backupList"));
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("备份时间"), QStringLiteral("大小"), QStringLiteral("记录数")});
    m_table->horizontalHeader()->setSectionResizeMode(TimeColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);

    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_restoreButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_restoreButton, &QPushButton::clicked, this, [this] { restoreRow(m_table->currentRow()); });
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            [this] { m_restoreButton->setEnabled(m_table->currentRow() >= 0); });
    fillList();
}

void RestoreWindow::fillList()
{
    m_backups = ListBackups(BackupFolderOf(m_tools.places.dataFolder));
    m_table->setRowCount(int(m_backups.size()));
    for (int row = 0; row < m_backups.size(); ++row) {
        const BackupEntry& backup = m_backups[row];
        m_table->setItem(row, TimeColumn, cell(backup.taken.toString(TimeShown)));
        m_table->setItem(row, SizeColumn, cell(SizeText(backup.size), Qt::AlignRight | Qt::AlignVCenter));
        m_table->setItem(row, RecordsColumn, cell(QStringLiteral("…"), Qt::AlignRight | Qt::AlignVCenter));
    }
    // Disabled first so that an empty list leaves it off; selecting row 0 raises
    // itemSelectionChanged, whose handler enables it again when a backup is listed.
    m_restoreButton->setEnabled(false);
    if (!m_backups.isEmpty())
        m_table->selectRow(0);
    countRecords();
}

void RestoreWindow::countRecords()
{
    // The work fills counts on the worker's thread and the follow-up reads it afterwards; both
    // hold the shared vector, and the work gets its own list of paths instead of reading
    // m_backups.
    auto counts = std::make_shared<QVector<qint64>>();
    QStringList paths;
    for (const BackupEntry& backup : std::as_const(m_backups))
        paths.append(backup.path);
    QPointer<RestoreWindow> self(this);
    m_tools.worker.run(
        [paths, counts] {
            for (const QString& path : paths)
                counts->append(CountRecords(path, nullptr));
        },
        [self, counts] {
            // The window may have been closed and deleted while the counting ran.
            if (!self)
                return;
            // Counts come in the order of the paths, so each lands on the row of its backup; a
            // negative count is shown as unreadable.
            for (int row = 0; row < counts->size() && row < self->m_table->rowCount(); ++row) {
                const qint64 count = counts->at(row);
                self->m_table->item(row, RecordsColumn)
                    ->setText(count < 0 ? QStringLiteral("无法读取") : QString::number(count));
            }
            emit self->recordsCounted();
        });
}

bool RestoreWindow::restoreRow(int row)
{
    if (row < 0 || row >= m_backups.size())
        return false;
    const BackupEntry backup = m_backups[row];
    const QString question = QStringLiteral("用 %1 的备份替换当前数据？\n恢复前会先备份当前数据，"
                                            "所有打开的窗口会重新载入。")
                                 .arg(backup.taken.toString(TimeShown));
    if (!platform::askYesNo(this, question))
        return false;
    // Passing this keeps the dialog open while CloseOwnedWindows closes the program window's other
    // windows.
    if (!RestoreBackup(m_tools, backup, this)) {
        // Nothing was replaced, but the folder may have gained a backup of the current state, so
        // it is read again.
        fillList();
        return false;
    }
    close();
    return true;
}

} // namespace vantrel
