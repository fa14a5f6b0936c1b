/*
 * Builds the step that maps a plain punch table's columns: a spin box for the header line and one
 * combo box per field, all read back by mapping(). Any change to them re-reads the whole stored
 * copy of the table through MappedPunches and shows the count, error and refused lines in the
 * summary. Next is enabled only when that reading succeeds with punches. The constructor's order
 * matters: buildControls creates every widget, showHeaders then labels the column items, and
 * readAgain fills m_punches and the summary for the starting mapping.
 */
#include "punch/PunchColumnsDialog.h"

#include "punch/PunchPreviewText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QSize DialogSize(520, 360);
// Indexed by the Field enum (Who, Name, Date, Time, DateTime), so the order must stay in step with
// it; FieldNames below likewise.
const char16_t* const FieldTitles[PunchColumnsDialog::FieldCount] = {u"考勤号/工号/姓名", u"姓名（可不选）",
                                                                     u"日期", u"时间", u"日期时间"};
const char16_t* const FieldNames[PunchColumnsDialog::FieldCount] = {u"列_人员", u"列_姓名", u"列_日期",
                                                                    u"列_时间", u"列_日期时间"};

int chosenColumn(const QComboBox* box)
{
    // Item 0 is "not used" and gives -1, the same "no column" value IsUsablePunchMapping checks
    // with < 0; item 3 gives column 2.
    return box->currentIndex() - 1;
}

} // namespace

PunchColumnsDialog::PunchColumnsDialog(const Table& table, const PunchMapping& start, QWidget* parent)
    : QDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("PunchColumnsDialog"));
    setWindowTitle(QStringLiteral("导入打卡记录 - 选择列"));
    resize(DialogSize);
    // showHeaders needs the boxes to exist, and readAgain needs m_summary and m_next, so this runs
    // first.
    buildControls(start);
    showHeaders();
    readAgain();
}

void PunchColumnsDialog::buildControls(const PunchMapping& start)
{
    int lastLine = 0;
    // The spin box reaches the highest line number any row has, since line numbers need not match
    // row indices.
    for (const TableRow& row : m_table.rows)
        lastLine = qMax(lastLine, row.line);
    m_headerLine = new QSpinBox(this);
    m_headerLine->setObjectName(QStringLiteral("表头行"));
    m_headerLine->setRange(0, lastLine);
    m_headerLine->setSpecialValueText(QStringLiteral("无表头"));
    // Set before the signal is connected, so no re-read runs while m_summary and m_next do not yet
    // exist; a remembered line past the table's last is clamped into the range.
    m_headerLine->setValue(start.headerLine);
    connect(m_headerLine, &QSpinBox::valueChanged, this, [this] {
        showHeaders();
        readAgain();
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("表头所在行："), m_headerLine);
    const int columns = m_table.columnCount();
    const std::array<int, FieldCount> chosen = {start.columns.who, start.columns.name, start.columns.date,
                                                start.columns.time, start.columns.dateTime};
    for (int field = 0; field < FieldCount; ++field) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromUtf16(FieldNames[field]));
        box->addItem(QStringLiteral("（不用）"));
        for (int column = 0; column < columns; ++column)
            box->addItem(QString());
        const int column = chosen[size_t(field)];
        // A remembered column this table does not have falls back to "not used": column 5 in a
        // three-column table selects item 0.
        box->setCurrentIndex(column >= 0 && column < columns ? column + 1 : 0);
        // Connected after the starting selection, for the same reason as the header line's signal.
        connect(box, &QComboBox::currentIndexChanged, this, &PunchColumnsDialog::readAgain);
        m_boxes[size_t(field)] = box;
        form->addRow(QString::fromUtf16(FieldTitles[field]) + QStringLiteral("："), box);
    }

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("映射摘要"));
    m_summary->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    m_next = buttons->addButton(QStringLiteral("下一步(&N)"), QDialogButtonBox::AcceptRole);
    m_next->setObjectName(QStringLiteral("下一步"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("请指出哪一列是考勤号、工号或姓名，哪一列是打卡日期和时间（或一列日期时间）："),
        this));
    layout->addLayout(form);
    layout->addWidget(m_summary, 1);
    layout->addWidget(buttons);
}

PunchMapping PunchColumnsDialog::mapping() const
{
    PunchMapping mapping;
    mapping.headerLine = m_headerLine->value();
    mapping.columns.who = chosenColumn(m_boxes[Who]);
    mapping.columns.name = chosenColumn(m_boxes[Name]);
    mapping.columns.date = chosenColumn(m_boxes[Date]);
    mapping.columns.time = chosenColumn(m_boxes[Time]);
    mapping.columns.dateTime = chosenColumn(m_boxes[DateTime]);
    return mapping;
}

void PunchColumnsDialog::showHeaders()
{
    const int row = m_headerLine->value() > 0 ? PunchRowOfLine(m_table, m_headerLine->value()) : -1;
    for (QComboBox* box : m_boxes) {
        // Item column + 1 stands for column, so this visits each column item and skips item 0.
        for (int column = 0; column + 1 < box->count(); ++column) {
            const QString header = row >= 0 ? m_table.rows.at(row).cell(column).text.simplified() : QString();
            // Column index 2 under header "日期" reads "第 3 列：日期"; with no header text, "第 3 列".
            box->setItemText(column + 1, header.isEmpty()
                                             ? QStringLiteral("第 %1 列").arg(column + 1)
                                             : QStringLiteral("第 %1 列：%2").arg(column + 1).arg(header));
        }
    }
}

void PunchColumnsDialog::readAgain()
{
    const PunchMapping chosen = mapping();
    if (!IsUsablePunchMapping(chosen)) {
        // An incomplete mapping drops any punches read before, so punches() never reports a stale
        // result.
        m_punches = {};
        m_summary->setText(
            QStringLiteral("请选择“考勤号/工号/姓名”所在的列，以及“日期”和“时间”两列或一列“日期时间”。"));
        m_next->setEnabled(false);
        return;
    }
    m_punches = MappedPunches(m_table, chosen.columns, chosen.headerLine);
    // A refused reading shows its error instead of a count.
    QString text = m_punches.ok() ? QStringLiteral("按此对应可读出 %1 次打卡。").arg(m_punches.punches.size())
                                  : m_punches.error;
    // Refused lines are reported whether or not the reading as a whole succeeded.
    if (!m_punches.refused.isEmpty())
        text += QStringLiteral("有 %1 行无法读取：%2")
                    .arg(m_punches.refused.size())
                    .arg(RefusedLinesText(m_punches.refused));
    m_summary->setText(text);
    // A reading that succeeds but finds no punches still keeps Next disabled.
    m_next->setEnabled(m_punches.ok() && !m_punches.punches.isEmpty());
}

} // namespace vantrel
