#pragma once

// 查看 → 修改记录: the whole history, newest first, filtered by employee, period, account and kind;
// shown a page at a time (更多 reads the next), exported whole to XLSX or CSV as it is read.
// 清除旧记录… removes the rows older than a number of years, for a session that may administer;
// the removal is itself recorded.

#include "history/HistoryEntry.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vantrel
{

class AttendanceBook;
class Session;

// Whether the session may remove old history. Every logged-in user administers the book as long as
// it keeps no accounts with roles.
bool mayPurgeHistory(const Session& session);

class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    // Rows read per page.
    static constexpr int PageRows = 500;

    HistoryWindow(AttendanceBook& book, const Session& session, const QString& folder, QWidget* parent);

    QComboBox* employeeBox() const { return m_employee; }
    QComboBox* accountBox() const { return m_account; }
    QComboBox* kindBox() const { return m_kind; }
    QCheckBox* periodBox() const { return m_period; }
    QDateEdit* firstEdit() const { return m_first; }
    QDateEdit* lastEdit() const { return m_last; }
    QTableWidget* table() const { return m_table; }
    QPushButton* moreButton() const { return m_more; }
    QPushButton* xlsxButton() const { return m_xlsx; }
    QPushButton* csvButton() const { return m_csv; }
    QPushButton* purgeButton() const { return m_purge; }
    QLabel* errorLabel() const { return m_error; }

    // The filter the controls set.
    HistoryFilter filter() const;
    // Reads the first page anew / the next page.
    void readFirstPage();
    void readNextPage();
    // Asks for a file and writes every row the filter lets through; false when nothing was written.
    bool exportRows(bool xlsx);
    // Asks for the years to keep and removes older rows; false when nothing was removed.
    bool purgeOldRows();

private:
    void buildControls();
    QLayout* buildFilters();
    QLayout* buildButtons();
    void fillChoices();
    void showError(const QString& error);

    AttendanceBook& m_book;
    const Session& m_session;
    QString m_folder;
    qint64 m_lastId = 0;
    QComboBox* m_employee = nullptr;
    QComboBox* m_account = nullptr;
    QComboBox* m_kind = nullptr;
    QCheckBox* m_period = nullptr;
    QDateEdit* m_first = nullptr;
    QDateEdit* m_last = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_more = nullptr;
    QPushButton* m_xlsx = nullptr;
    QPushButton* m_csv = nullptr;
    QPushButton* m_purge = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace vantrel
