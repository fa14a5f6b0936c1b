#pragma once

#include "backup/BackupFolder.h"
#include "backup/BookTools.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace vantrel
{

// 从备份恢复: the backups in the backup folder, newest first, with the time each was taken, its
// size and its record count (counted on the backup thread after the list is shown). 恢复
// restores the chosen one after the user confirms; the window then closes.
class RestoreWindow : public QDialog
{
    Q_OBJECT
public:
    // Owned by the program's window (tools.window); records are counted on tools.worker.
    explicit RestoreWindow(const BookTools& tools);

    QTableWidget* table() const { return m_table; }
    QPushButton* restoreButton() const { return m_restoreButton; }
    const QVector<BackupEntry>& backups() const { return m_backups; }
    // Restores the backup in `row` after asking; true when it was restored.
    bool restoreRow(int row);

    enum Column { TimeColumn, SizeColumn, RecordsColumn };

signals:
    // Every record count has been filled in.
    void recordsCounted();

private:
    void fillList();
    void countRecords();

    BookTools m_tools;
    QVector<BackupEntry> m_backups;
    QTableWidget* m_table;
    QPushButton* m_restoreButton;
};

// A file size as the list shows it: "812 KB", "129.4 MB".
QString SizeText(qint64 bytes);

} // namespace vantrel
