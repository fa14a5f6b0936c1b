/*
 * A settings window that edits the punch rules of the open book. The constructor builds the
 * controls, fills each outcome's category list from the book's legend, then shows the book's
 * current rules and any error met reading them. This order matters, because a category can be
 * selected only once its list is filled. 恢复默认 and the other controls change only what is shown; 确定
 * gathers the controls into a PunchRules and hands them to the book to store. A legend change
 * relists the categories and keeps each selection.
 */
#include "punch/PunchRulesWindow.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QString TimeFormat = QStringLiteral("HH:mm");
const QString NoCategoryText = QStringLiteral("不单独标记（写入备注）");
const QString MinutesSuffix = QStringLiteral(" 分钟");
// The outcomes in the order the mapping lists them, with their design names.
constexpr std::array<PunchOutcome, PunchOutcomeCount> ListedOutcomes{
    PunchOutcome::OnTime,      PunchOutcome::Late,      PunchOutcome::Absent,      PunchOutcome::RestDayWork,
    PunchOutcome::HolidayWork, PunchOutcome::LeftEarly, PunchOutcome::MissingPunch};
const std::array<QString, PunchOutcomeCount> CategoryBoxNames{
    QStringLiteral("onTimeCategoryBox"),      QStringLiteral("lateCategoryBox"),
    QStringLiteral("absentCategoryBox"),      QStringLiteral("restDayCategoryBox"),
    QStringLiteral("holidayCategoryBox"),     QStringLiteral("leftEarlyCategoryBox"),
    QStringLiteral("missingPunchCategoryBox")};

QTimeEdit* makeTimeEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(TimeFormat);
    return edit;
}

// The spin box cannot go below 0 or past `most`, matching the limits CheckPunchRules applies to
// grace and minimum overtime.
QSpinBox* makeMinutesBox(const QString& name, int most, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, most);
    box->setSuffix(MinutesSuffix);
    return box;
}

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Selects the item holding `category`, else the no-category item; on a box with no items both
// lookups give -1 and nothing is selected.
void choose(QComboBox* box, int category)
{
    const int index = box->findData(category);
    box->setCurrentIndex(index >= 0 ? index : box->findData(NoPunchCategory));
}

} // namespace

void AttachPunchRulesEditor(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuSettings"),
                                    QStringLiteral("actionPunchRules"), QStringLiteral("考勤规则…"));
    EnableAfterLogin(window, action);
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        // With no book open the action does nothing.
        if (window.book())
            OpenPunchRulesEditor(*window.book(), window.session(), &window);
    });
}

PunchRulesWindow* OpenPunchRulesEditor(AttendanceBook& book, const Session& session, QWidget* parent)
{
    // A session without the PunchRules permission gets no window and a null result.
    if (!session.allows(Action::PunchRules))
        return nullptr;
    return ShowSingleWindow<PunchRulesWindow>(*parent, book, parent);
}

PunchRulesWindow::PunchRulesWindow(AttendanceBook& book, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book)
{
    setObjectName(QStringLiteral("PunchRulesWindow"));
    AddHelpKey(this, HelpSection::PunchRules);
    // Closing the window, by 确定 or 取消, destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("考勤规则"));
    buildControls();
    // The boxes must hold their items before showRules selects in them; the selections made here
    // are then replaced by the book's rules.
    listCategories();
    showRules(m_book.punchRules());
    m_readError->setText(m_book.punchRulesError());
    // The label stays hidden when the book reports no read error.
    m_readError->setVisible(!m_book.punchRulesError().isEmpty());
    // A renamed legend entry changes the captions; listCategories keeps each box's chosen status.
    connect(&m_book, &AttendanceBook::legendChanged, this, &PunchRulesWindow::listCategories);
    FitWindow(this, sizeHint());
}

void PunchRulesWindow::buildControls()
{
    m_readError = new QLabel(this);
    m_readError->setObjectName(QStringLiteral("readErrorLabel"));
    m_readError->setWordWrap(true);
    m_defaults = makeButton(QStringLiteral("defaultsButton"), QStringLiteral("恢复默认"), this);
    m_ok = makeButton(QStringLiteral("okButton"), QStringLiteral("确定"), this);
    m_cancel = makeButton(QStringLiteral("cancelButton"), QStringLiteral("取消"), this);
    m_ok->setDefault(true);
    // Only refills the controls; nothing is stored until 确定.
    connect(m_defaults, &QPushButton::clicked, this, [this] { showRules(PunchRules()); });
    connect(m_ok, &QPushButton::clicked, this, &PunchRulesWindow::accept);
    // 取消 discards the edits by closing without storing.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_defaults);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_readError);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildHours());
    left->addWidget(buildAbsenceAndOvertime());
    columns->addLayout(left);
    columns->addWidget(buildCategories());
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

QWidget* PunchRulesWindow::buildHours()
{
    auto* group = new QGroupBox(QStringLiteral("上下班"), this);
    m_workStart = makeTimeEdit(QStringLiteral("workStartEdit"), group);
    m_workEnd = makeTimeEdit(QStringLiteral("workEndEdit"), group);
    m_lunchStart = makeTimeEdit(QStringLiteral("lunchStartEdit"), group);
    m_lunchEnd = makeTimeEdit(QStringLiteral("lunchEndEdit"), group);
    m_halfDay = makeTimeEdit(QStringLiteral("halfDayEdit"), group);
    m_grace = makeMinutesBox(QStringLiteral("graceBox"), MaxGraceMinutes, group);
    auto* lunch = new QHBoxLayout;
    lunch->addWidget(m_lunchStart);
    lunch->addWidget(new QLabel(QStringLiteral("至"), group));
    lunch->addWidget(m_lunchEnd);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("上班时间"), m_workStart);
    form->addRow(QStringLiteral("下班时间"), m_workEnd);
    form->addRow(QStringLiteral("午休"), lunch);
    form->addRow(QStringLiteral("迟到宽限"), m_grace);
    form->addRow(QStringLiteral("半天分界"), m_halfDay);
    return group;
}

QWidget* PunchRulesWindow::buildAbsenceAndOvertime()
{
    auto* group = new QGroupBox(QStringLiteral("缺勤与加班"), this);
    m_absent = new QComboBox(group);
    m_absent->setObjectName(QStringLiteral("absentBox"));
    // The item data is the onePunchIsAbsent value, which showRules looks up and entered reads
    // back.
    m_absent->addItem(QStringLiteral("没有打卡"), false);
    m_absent->addItem(QStringLiteral("没有打卡或只打一次卡"), true);
    m_overtimeFrom = makeTimeEdit(QStringLiteral("overtimeFromEdit"), group);
    m_minimumOvertime = makeMinutesBox(QStringLiteral("minimumOvertimeBox"), MaxOvertimeMinutes, group);
    m_nightShift = new QCheckBox(QStringLiteral("凌晨打卡算前一天（夜班下班），截止"), group);
    m_nightShift->setObjectName(QStringLiteral("nightShiftBox"));
    m_nightShiftEnd = makeTimeEdit(QStringLiteral("nightShiftEdit"), group);
    connect(m_nightShift, &QCheckBox::toggled, m_nightShiftEnd, &QWidget::setEnabled);
    auto* night = new QHBoxLayout;
    night->addWidget(m_nightShift);
    night->addWidget(m_nightShiftEnd);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("算作缺勤"), m_absent);
    form->addRow(QStringLiteral("工作日加班起算"), m_overtimeFrom);
    form->addRow(QStringLiteral("最短加班"), m_minimumOvertime);
    form->addRow(night);
    form->addRow(new QLabel(QStringLiteral("休息日、节假日有打卡即算加班。"), group));
    return group;
}

QWidget* PunchRulesWindow::buildCategories()
{
    auto* group = new QGroupBox(QStringLiteral("记为图例"), this);
    auto* form = new QFormLayout(group);
    for (size_t n = 0; n < ListedOutcomes.size(); ++n) {
        auto* box = new QComboBox(group);
        box->setObjectName(CategoryBoxNames[n]);
        // Stored by the outcome's enum value, not its place in the list, so m_categories lines up
        // with PunchRules::categories and showRules and entered can copy index by index.
        m_categories[size_t(ListedOutcomes[n])] = box;
        form->addRow(PunchOutcomeText(ListedOutcomes[n]), box);
    }
    return group;
}

void PunchRulesWindow::listCategories()
{
    const LegendEntries& legend = m_book.legend();
    for (QComboBox* box : m_categories) {
        // clear() drops the selection, so the chosen status is read first. On the first fill the
        // boxes are empty and the no-category entry is assumed until showRules sets the real one.
        const int chosen = box->count() > 0 ? box->currentData().toInt() : NoPunchCategory;
        box->clear();
        for (int category = 1; category <= MaxPunchCategory; ++category)
            box->addItem(legend[size_t(category - 1)].caption, category);
        // Listed last, after statuses 1 to 8.
        box->addItem(NoCategoryText, NoPunchCategory);
        choose(box, chosen);
    }
}

void PunchRulesWindow::showRules(const PunchRules& rules)
{
    m_workStart->setTime(rules.workStart);
    m_workEnd->setTime(rules.workEnd);
    m_lunchStart->setTime(rules.lunchStart);
    m_lunchEnd->setTime(rules.lunchEnd);
    m_halfDay->setTime(rules.halfDayBoundary);
    m_grace->setValue(rules.graceMinutes);
    m_absent->setCurrentIndex(m_absent->findData(rules.onePunchIsAbsent));
    m_overtimeFrom->setTime(rules.overtimeFrom);
    m_minimumOvertime->setValue(rules.minimumOvertimeMinutes);
    const bool nightShift = rules.nightShiftEndsBy.isValid();
    m_nightShift->setChecked(nightShift);
    // Set directly because setChecked emits toggled only on a change: showing unchecked rules in a
    // box that is already unchecked would otherwise leave the time edit enabled.
    m_nightShiftEnd->setEnabled(nightShift);
    // With no night shift the edit still shows the default 04:00, which is offered if the box is
    // ticked.
    m_nightShiftEnd->setTime(nightShift ? rules.nightShiftEndsBy : PunchRules().nightShiftEndsBy);
    for (size_t outcome = 0; outcome < m_categories.size(); ++outcome)
        choose(m_categories[outcome], rules.categories[outcome]);
}

PunchRules PunchRulesWindow::entered() const
{
    // Every field is overwritten below, so no default survives except through what the controls
    // show.
    PunchRules rules;
    rules.workStart = m_workStart->time();
    rules.workEnd = m_workEnd->time();
    rules.lunchStart = m_lunchStart->time();
    rules.lunchEnd = m_lunchEnd->time();
    rules.halfDayBoundary = m_halfDay->time();
    rules.graceMinutes = m_grace->value();
    rules.onePunchIsAbsent = m_absent->currentData().toBool();
    rules.overtimeFrom = m_overtimeFrom->time();
    rules.minimumOvertimeMinutes = m_minimumOvertime->value();
    // An unticked box gives a null time, meaning no punch moves to the day before.
    rules.nightShiftEndsBy = m_nightShift->isChecked() ? m_nightShiftEnd->time() : QTime();
    for (size_t outcome = 0; outcome < m_categories.size(); ++outcome)
        rules.categories[outcome] = m_categories[outcome]->currentData().toInt();
    return rules;
}

bool PunchRulesWindow::accept()
{
    QString error;
    // The entered rules go to the book without a check here; on refusal the window stays open with
    // the entries kept, so they can be corrected.
    if (!m_book.storePunchRules(entered(), &error)) {
        platform::showNotice(this, QStringLiteral("考勤规则没有保存：\n") + error);
        return false;
    }
    // The window closes only after a successful store.
    close();
    return true;
}

} // namespace vantrel
