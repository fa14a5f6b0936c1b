/*
 * A window listing the recorded changes of one employee's day, with old and new values in words,
 * that can restore the new value of a chosen row. It rereads its list whenever the book reports
 * changed days or a reload, so a restore it makes appears as a fresh row. Restoring reads the
 * day's current value first, then writes the chosen value through the book. When an undo stack is
 * given, it also pushes a step that can write the earlier value back.
 */
#include "history/DayHistoryWindow.h"

#include "app/WindowFit.h"
#include "app/WindowKeys.h"
#include "help/HelpWindow.h"
#include "history/DayHistory.h"
#include "history/HistoryText.h"
#include "model/AttendanceBook.h"
#include "platform/MessageBox.h"
#include "sheet/SheetEdit.h"
#include "store/StoredValues.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QString RestoreText = QStringLiteral("恢复修改记录");

// Builds a change that would rewrite the day as it now stands, turning the status text back into
// its category; a restore uses it as its undo target.
DayChange changeOf(const DayValue& value)
{
    return {value.employee, value.day,  CategoryOfStatus(value.statusText),
            value.remark,   value.kind, value.afternoon};
}

} // namespace

DayHistoryWindow* OpenDayHistory(AttendanceBook& book, QUndoStack* undo, const QString& employee,
                                 const QDate& day, QWidget* parent)
{
    // The window deletes itself on close, so the returned pointer is valid only until then.
    auto* window = new DayHistoryWindow(book, undo, employee, day, parent);
    window->show();
    return window;
}

DayHistoryWindow::DayHistoryWindow(AttendanceBook& book, QUndoStack* undo, const QString& employee,
                                   const QDate& day, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_undo(undo), m_employee(employee), m_day(day)
{
    setObjectName(QStringLiteral("DayHistoryWindow"));
    AddHelpKey(this, HelpSection::History);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("修改记录 - %1 %2").arg(employee, day.toString(Qt::ISODate)));
    buildControls();
    readHistory();
    connect(m_restore, &QPushButton::clicked, this, &DayHistoryWindow::restoreSelected);
    // The restore button is enabled only while a row is selected.
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            [this] { m_restore->setEnabled(!m_table->selectedItems().isEmpty()); });
    connect(&m_book, &AttendanceBook::daysChanged, this, &DayHistoryWindow::readHistory);
    connect(&m_book, &AttendanceBook::reloaded, this, &DayHistoryWindow::readHistory);
    SetWindowKeys(this, nullptr, [this] { close(); });
    FitWindow(this, QSize(760, 360));
}

void DayHistoryWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    const QStringList headers = {QStringLiteral("时间"), QStringLiteral("账户"), QStringLiteral("电脑"),
                                 QStringLiteral("原值"), QStringLiteral("新值")};
    m_table = new QTableWidget(0, int(headers.size()), this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorLabel"));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_restore = new QPushButton(QStringLiteral("恢复为此值"), this);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    m_restore->setEnabled(false);
    buttons->addWidget(m_restore);
    layout->addLayout(buttons);
}

void DayHistoryWindow::readHistory()
{
    QString error;
    QVector<HistoryEntry> entries;
    const bool read = m_book.readDayHistory(m_employee, m_day, &entries, &error);
    // On failure the error label shows the reason, and the table is still filled from whatever
    // entries the call left.
    m_error->setVisible(!read);
    m_error->setText(read ? QString() : QStringLiteral("无法读取修改记录：%1").arg(error));
    m_entries = entries;
    const HistoryWords words{m_book.legend(), m_book.leaveKinds()};
    m_table->setRowCount(0);
    for (const HistoryEntry& entry : std::as_const(m_entries)) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        // Both values are put into words with the book's legend and leave kinds as they stand when
        // the list is read.
        const QStringList cells = {HistoryTimeText(entry.at), entry.account, entry.computer,
                                   HistoryValueText(entry.change, entry.change.oldValue, words),
                                   HistoryValueText(entry.change, entry.change.newValue, words)};
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Rebuilding the rows drops the selection, so the button is disabled again until a row is
    // chosen.
    m_restore->setEnabled(false);
}

bool DayHistoryWindow::restoreSelected()
{
    const int row = m_table->currentRow();
    // Table rows follow m_entries one to one, so the current row indexes the entry; with no
    // selection there is nothing to restore.
    if (row < 0 || row >= m_entries.size() || m_table->selectedItems().isEmpty())
        return false;
    DayChange after;
    // What is put back is the chosen row's new value, the value that change set.
    if (!DayChangeOf(m_employee, m_day, m_entries.at(row).change.newValue, &after)) {
        platform::showNotice(this, QStringLiteral("这条修改记录的值无法识别，没有恢复。"));
        return false;
    }
    DayValue now;
    QString error;
    // The current value is read before the write so that undo can return to it; a failed read
    // stops before anything is written.
    if (!m_book.readDay(m_employee, m_day, &now, &error)) {
        platform::showNotice(this, QStringLiteral("无法读取当天的考勤记录，没有恢复：\n%1").arg(error));
        return false;
    }
    const DayChange before = changeOf(now);
    if (!m_book.setDays({after}, &error)) {
        platform::showNotice(this, QStringLiteral("没有恢复，考勤记录未作改动：\n%1").arg(error));
        return false;
    }
    // Without an undo stack the restore is still written but cannot be undone.
    if (m_undo) {
        AttendanceBook* book = &m_book;
        // The step holds the book by pointer and writes through setDays in both directions.
        m_undo->push(new SheetEdit(
            RestoreText, {before}, {after},
            [book](const QVector<DayChange>& days, QString* why) { return book->setDays(days, why); }));
    }
    return true;
}

} // namespace vantrel
