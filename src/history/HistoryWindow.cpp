/*
 * Shows the book's change history as a filtered, paged table, and offers export and purging of old
 * rows. The three filter boxes, the period check box and its two date edits build a HistoryFilter.
 * Any change to them, and each change signal of the book listed in the constructor, restarts
 * reading at the first page, while 更多 appends the next page after the last row's id. Exports and
 * purges go through platform dialogs and the book, with the filter read at the moment of writing.
 * fillChoices runs before the first read and again after a reload or a purge, since the choices
 * come from the book.
 */
#include "history/HistoryWindow.h"

#include "app/WindowFit.h"
#include "app/WindowKeys.h"
#include "help/HelpWindow.h"
#include "history/HistoryExport.h"
#include "history/HistoryText.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

// Caption of index 0 in every filter box; it stands for no restriction on that field.
const QString AllText = QStringLiteral("（全部）");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
// Only proposed in the purge prompt; the user may type any other whole number of at least 1.
constexpr int DefaultYearsKept = 3;

QComboBox* makeBox(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

QDateEdit* makeDate(const QString& name, const QDate& day, QWidget* parent)
{
    auto* edit = new QDateEdit(day, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(DateFormat);
    edit->setCalendarPopup(true);
    // Starts disabled because the period box starts unticked; its toggled handler enables both
    // date edits together.
    edit->setEnabled(false);
    return edit;
}

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// The box's chosen value; empty for 全部.
QString chosen(const QComboBox* box)
{
    // An empty box (index -1) also gives an empty value. Otherwise the stored item data is
    // returned, not the caption, so the kind box yields the kind code rather than its text.
    return box->currentIndex() <= 0 ? QString() : box->currentData().toString();
}

// Fills `box` with 全部 and `values` (shown as `texts`), keeping the chosen value where it stays.
void fill(QComboBox* box, const QStringList& values, const QStringList& texts)
{
    // Read before clearing, since clear() drops the current item.
    const QString before = chosen(box);
    // Signals are blocked while the box is emptied and refilled, so clearing and re-adding items
    // does not fire currentIndexChanged and reread the table at each step. Callers reread once
    // themselves.
    box->blockSignals(true);
    box->clear();
    box->addItem(AllText);
    for (qsizetype n = 0; n < values.size(); ++n)
        box->addItem(texts.at(n), values.at(n));
    // When the earlier value is gone, for example an employee removed, findData gives -1 and qMax
    // lands on 0, which is 全部.
    box->setCurrentIndex(qMax(0, box->findData(before)));
    box->blockSignals(false);
}

} // namespace

bool mayPurgeHistory(const Session& session)
{
    // Decided by the session's rule for the purge action alone.
    return session.allows(Action::PurgeHistory);
}

HistoryWindow::HistoryWindow(AttendanceBook& book, const Session& session, const QString& folder,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_session(session), m_folder(folder)
{
    setObjectName(QStringLiteral("HistoryWindow"));
    AddHelpKey(this, HelpSection::History);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("修改记录"));
    // The controls must exist before fillChoices fills the boxes. The first page is read before
    // the connections below are made, so building and filling trigger no extra reads.
    buildControls();
    fillChoices();
    readFirstPage();
    for (QComboBox* box : {m_employee, m_account, m_kind})
        connect(box, &QComboBox::currentIndexChanged, this, &HistoryWindow::readFirstPage);
    // Ticking the period enables the two date edits and rereads. Unticking disables them, and
    // filter() then ignores their dates.
    connect(m_period, &QCheckBox::toggled, this, [this](bool on) {
        m_first->setEnabled(on);
        m_last->setEnabled(on);
        readFirstPage();
    });
    for (QDateEdit* edit : {m_first, m_last})
        connect(edit, &QDateEdit::dateChanged, this, &HistoryWindow::readFirstPage);
    connect(m_more, &QPushButton::clicked, this, &HistoryWindow::readNextPage);
    connect(m_xlsx, &QPushButton::clicked, this, [this] { exportRows(true); });
    connect(m_csv, &QPushButton::clicked, this, [this] { exportRows(false); });
    connect(m_purge, &QPushButton::clicked, this, &HistoryWindow::purgeOldRows);
    // The purge button follows login changes; purgeOldRows still checks the session itself.
    connect(&m_session, &Session::loggedInChanged, this,
            [this] { m_purge->setEnabled(mayPurgeHistory(m_session)); });
    // Every change leaves a row: the list follows the book.
    connect(&m_book, &AttendanceBook::daysChanged, this, &HistoryWindow::readFirstPage);
    // Each of these signals only rereads the first page; the filter choices stay as they are until
    // a reload.
    for (auto changed : {&AttendanceBook::employeesChanged, &AttendanceBook::legendChanged,
                         &AttendanceBook::leaveKindsChanged, &AttendanceBook::holidaysChanged,
                         &AttendanceBook::punchRulesChanged, &AttendanceBook::leaveRulesChanged,
                         &AttendanceBook::welcomeChanged})
        connect(&m_book, changed, this, &HistoryWindow::readFirstPage);
    // A reload may bring different employees and accounts, so the choices are rebuilt before
    // reading.
    connect(&m_book, &AttendanceBook::reloaded, this, [this] {
        fillChoices();
        readFirstPage();
    });
    SetWindowKeys(this, nullptr, [this] { close(); });
    FitWindow(this, QSize(960, 560));
}

void HistoryWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildFilters());
    // The column count comes from HistoryHeaders, the same list HistoryCells orders its cells by,
    // so each cell lands under its header.
    m_table = new QTableWidget(0, int(HistoryHeaders().size()), this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setHorizontalHeaderLabels(HistoryHeaders());
    // Rows are read-only and selected whole; nothing in the history is edited from this table.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table);
    // Stays hidden until showError is given a non-empty text.
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorLabel"));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    layout->addLayout(buildButtons());
}

QLayout* HistoryWindow::buildFilters()
{
    auto* filters = new QHBoxLayout;
    m_employee = makeBox(QStringLiteral("employeeBox"), this);
    m_account = makeBox(QStringLiteral("accountBox"), this);
    m_kind = makeBox(QStringLiteral("kindBox"), this);
    // The default period is the month up to today. QDate::addMonths clamps to the month's last
    // day, so on a 31 March the period starts on the last day of February.
    const QDate today = platform::Clock::currentDate();
    m_period = new QCheckBox(QStringLiteral("期间"), this);
    m_period->setObjectName(QStringLiteral("periodBox"));
    m_first = makeDate(QStringLiteral("firstEdit"), today.addMonths(-1), this);
    m_last = makeDate(QStringLiteral("lastEdit"), today, this);
    filters->addWidget(new QLabel(QStringLiteral("员工"), this));
    filters->addWidget(m_employee);
    filters->addWidget(new QLabel(QStringLiteral("账户"), this));
    filters->addWidget(m_account);
    filters->addWidget(new QLabel(QStringLiteral("类别"), this));
    filters->addWidget(m_kind);
    filters->addWidget(m_period);
    filters->addWidget(m_first);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(m_last);
    filters->addStretch();
    return filters;
}

QLayout* HistoryWindow::buildButtons()
{
    auto* buttons = new QHBoxLayout;
    m_more = makeButton(QStringLiteral("moreButton"), QStringLiteral("更多"), this);
    m_xlsx = makeButton(QStringLiteral("xlsxButton"), QStringLiteral("导出 XLSX…"), this);
    m_csv = makeButton(QStringLiteral("csvButton"), QStringLiteral("导出 CSV…"), this);
    m_purge = makeButton(QStringLiteral("purgeButton"), QStringLiteral("清除旧记录…"), this);
    // Set from the session when built; the constructor keeps it in step with later logins.
    m_purge->setEnabled(mayPurgeHistory(m_session));
    buttons->addWidget(m_more);
    buttons->addStretch();
    buttons->addWidget(m_xlsx);
    buttons->addWidget(m_csv);
    buttons->addWidget(m_purge);
    return buttons;
}

void HistoryWindow::fillChoices()
{
    QStringList names;
    // The names themselves are the values. After removeDuplicates, two employees with one name
    // share a single choice.
    for (const Employee& employee : m_book.employees())
        names.append(employee.name);
    names.removeDuplicates();
    fill(m_employee, names, names);
    QStringList accounts;
    // Accounts are read from the book anew each time the choices are filled.
    m_book.readHistoryAccounts(&accounts, nullptr);
    fill(m_account, accounts, accounts);
    QStringList kinds;
    // The values are kind codes and the texts their captions, with one entry per index in both
    // lists, so fill pairs them item by item.
    for (const QString& kind : AllHistoryKinds())
        kinds.append(HistoryKindText(kind));
    fill(m_kind, AllHistoryKinds(), kinds);
}

HistoryFilter HistoryWindow::filter() const
{
    HistoryFilter filter;
    filter.employee = chosen(m_employee);
    filter.account = chosen(m_account);
    filter.kind = chosen(m_kind);
    // The dates count only while the period box is ticked; otherwise first and last keep
    // HistoryFilter's defaults.
    if (m_period->isChecked()) {
        filter.first = m_first->date();
        filter.last = m_last->date();
    }
    return filter;
}

void HistoryWindow::showError(const QString& error)
{
    // An empty error hides the label, so a successful read clears an earlier failure.
    m_error->setVisible(!error.isEmpty());
    m_error->setText(error);
}

void HistoryWindow::readFirstPage()
{
    // Emptying the table and zeroing m_lastId makes the read start again from the beginning of the
    // filtered history.
    m_table->setRowCount(0);
    m_lastId = 0;
    readNextPage();
}

void HistoryWindow::readNextPage()
{
    // The captions are taken from the book once per page, not once per row.
    const HistoryWords words{m_book.legend(), m_book.leaveKinds()};
    int read = 0;
    // Called for each entry read. It appends a row, records the entry's id as the point to go on
    // from, and counts it; it returns true for every entry.
    const auto take = [&](const HistoryEntry& entry) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        const QStringList cells = HistoryCells(entry, words);
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
        m_lastId = entry.id;
        ++read;
        return true;
    };
    QString error;
    // Reads at most PageRows rows that pass the current filter, going on from m_lastId (0 on a
    // first page).
    const bool ok = m_book.readHistory(filter(), m_lastId, PageRows, take, &error);
    showError(ok ? QString() : QStringLiteral("无法读取修改记录：%1").arg(error));
    // 更多 stays enabled only after a full page: 500 rows read leaves it on, 137 turns it off. A
    // last page of exactly 500 leaves it on; the next click then reads none and turns it off.
    m_more->setEnabled(ok && read == PageRows);
}

bool HistoryWindow::exportRows(bool xlsx)
{
    platform::SaveFileRequest request;
    request.title = QStringLiteral("导出修改记录");
    request.folder = m_folder;
    // The proposed name is 修改记录_ followed by today's date as yyyyMMdd; the suffix follows the
    // chosen format.
    request.proposedName = QStringLiteral("修改记录_%1")
                               .arg(platform::Clock::currentDate().toString(QStringLiteral("yyyyMMdd")));
    request.filter = xlsx ? QStringLiteral("Excel 工作簿(*.xlsx)") : QStringLiteral("CSV 文件(*.csv)");
    request.defaultSuffix = xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv");
    const QString path = platform::FileDialog::instance().saveFileName(this, request);
    // An empty path means the dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return false;
    qint64 rows = 0;
    QString error;
    // The writers take the filter as it stands now and write every row it lets through, not only
    // the pages shown. The count of rows written is returned through rows for the notice.
    const bool written = xlsx ? WriteHistoryXlsx(m_book, filter(), path, &rows, &error)
                              : WriteHistoryCsv(m_book, filter(), path, &rows, &error);
    if (!written) {
        platform::showNotice(this, QStringLiteral("没有导出修改记录：\n%1").arg(error));
        return false;
    }
    platform::showNotice(
        this, QStringLiteral("已导出 %1 条修改记录到：\n%2").arg(rows).arg(QDir::toNativeSeparators(path)));
    return true;
}

bool HistoryWindow::purgeOldRows()
{
    // Checked again here because the method is public and may be called without the button.
    if (!mayPurgeHistory(m_session))
        return false;
    platform::InputRequest request;
    request.title = QStringLiteral("清除多少年以前的修改记录？（至少 1 年）");
    request.initialText = QString::number(DefaultYearsKept);
    const std::optional<QString> typed = platform::InputBox::instance().ask(this, request);
    if (!typed)
        return false;
    bool number = false;
    // The input is trimmed before parsing, so " 5 " gives 5; "2.5", "abc" and 0 are refused.
    const int years = typed->trimmed().toInt(&number);
    if (!number || years < 1) {
        platform::showNotice(this, QStringLiteral("请输入至少为 1 的整数年数，没有清除。"));
        return false;
    }
    // Declining the confirmation removes nothing and returns false.
    if (!platform::askYesNo(
            this,
            QStringLiteral("清除 %1 年以前的全部修改记录？清除后无法恢复，清除本身会被记录。").arg(years)))
        return false;
    qint64 removed = 0;
    QString error;
    // The book removes the rows older than `years` before the current time and reports how many it
    // removed through removed.
    if (!m_book.purgeHistory(years, platform::Clock::currentDateTime(), &removed, &error)) {
        platform::showNotice(this, QStringLiteral("没有清除修改记录：\n%1").arg(error));
        return false;
    }
    // The choices and the first page are rebuilt, since the stored rows they were read from have
    // changed.
    fillChoices();
    readFirstPage();
    platform::showNotice(this, QStringLiteral("已清除 %1 条修改记录。").arg(removed));
    return true;
}

} // namespace vantrel
