/*
 * Lists calendar conflicts, one line per CalendarConflict in the given order, and turns the chosen
 * line into a dayRequested signal. The window keeps its own copy of the conflicts, so a list row
 * number indexes straight into it. Category captions are looked up in the book's legend once, when
 * the window is built.
 */
#include "holidays/ConflictsWindow.h"

#include "app/ProductConstants.h"
#include "app/WindowFit.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QSize WindowSize(560, 420);

QString captionOf(const LegendEntries& legend, int category)
{
    // Any category outside 1..LegendCount gets an empty caption, including the 0 of a blank
    // workday. Category 3 reads legend entry 2.
    return category >= 1 && category <= LegendCount ? legend[std::size_t(category - 1)].caption : QString();
}

} // namespace

ConflictsWindow::ConflictsWindow(const QList<CalendarConflict>& conflicts, AttendanceBook& book,
                                 LocalSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_conflicts(conflicts), m_list(new QListWidget(this)),
      m_go(new QPushButton(QStringLiteral("转到"), this))
{
    setObjectName(QStringLiteral("ConflictsWindow"));
    AddHelpKey(this, HelpSection::Holidays);
    // The window deletes itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("与节假日冲突的考勤记录"));
    auto* intro = new QLabel(QStringLiteral("节假日或周末改变后，以下 %1 项考勤记录与新的安排不符。"
                                            "双击一行（或选中后点击“转到”）在全员考勤表中查看并修改。")
                                 .arg(conflicts.size()),
                             this);
    intro->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("conflictList"));
    for (const CalendarConflict& conflict : conflicts)
        m_list->addItem(ConflictText(conflict, captionOf(book.legend(), conflict.category)));
    // Preselects the first line so that 转到 works at once. An empty list keeps no current row.
    m_list->setCurrentRow(0);
    m_go->setObjectName(QStringLiteral("goButton"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_go);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_go, &QPushButton::clicked, this, &ConflictsWindow::goToSelected);
    // itemActivated covers a double click as well as the button, so both paths share goToSelected.
    connect(m_list, &QListWidget::itemActivated, this, &ConflictsWindow::goToSelected);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    RememberWindowSize(this, settings, book, QStringLiteral("conflicts_window"), WindowSize);
}

void ConflictsWindow::goToSelected()
{
    const int row = m_list->currentRow();
    // currentRow is -1 when nothing is selected, and the bounds check turns that into no signal.
    if (row < 0 || row >= m_conflicts.size())
        return;
    emit dayRequested(m_conflicts[row].employee, m_conflicts[row].day);
}

} // namespace vantrel
