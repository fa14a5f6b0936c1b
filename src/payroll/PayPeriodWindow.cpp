/*
 * A settings window for the pay period's start day and the categories counted as present, opened
 * from a menu action. The constructor builds the controls and fills them from the book's current
 * settings. Moving the start day refreshes a caption of today's period, and 恢复默认 refills the
 * controls with the defaults without storing them. 确定 gathers the entered settings and stores them
 * through the book, while 取消 closes without storing.
 */
#include "payroll/PayPeriodWindow.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "store/StoredValues.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

void AttachPayPeriodEditor(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuSettings"), QStringLiteral("actionPayPeriod"),
                                    QStringLiteral("工资周期…"));
    EnableAfterLogin(window, action);
    // The window opens only while the main window has a book; otherwise the action does nothing.
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        if (window.book())
            ShowSingleWindow<PayPeriodWindow>(window, *window.book(), &window);
    });
}

PayPeriodWindow::PayPeriodWindow(AttendanceBook& book, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book)
{
    setObjectName(QStringLiteral("PayPeriodWindow"));
    AddHelpKey(this, HelpSection::Summary);
    // Closing the window, by 确定 or 取消, deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("工资周期"));
    // The controls must exist before showSettings fills them.
    buildControls();
    showSettings(m_book.paySettings());
    FitWindow(this, sizeHint());
}

void PayPeriodWindow::buildControls()
{
    m_startDay = new QSpinBox(this);
    m_startDay->setObjectName(QStringLiteral("startDaySpin"));
    // The spin box keeps the start day within the range CheckPaySettings accepts.
    m_startDay->setRange(FirstPayStartDay, LastPayStartDay);
    m_example = new QLabel(this);
    m_example->setObjectName(QStringLiteral("exampleLabel"));
    m_present = new QListWidget(this);
    m_present->setObjectName(QStringLiteral("presentList"));
    // There is one checkable row per legend category, captioned from the legend. The category
    // number is kept as item data, so entered() does not depend on row positions. The check states
    // are set later by showSettings.
    for (int status = 1; status <= StatusCategoryCount; ++status) {
        auto* item = new QListWidgetItem(m_book.legend()[std::size_t(status - 1)].caption, m_present);
        item->setData(Qt::UserRole, status);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    auto* defaults = makeButton(QStringLiteral("defaultsButton"), QStringLiteral("恢复默认"), this);
    m_ok = makeButton(QStringLiteral("okButton"), QStringLiteral("确定"), this);
    auto* cancel = makeButton(QStringLiteral("cancelButton"), QStringLiteral("取消"), this);
    m_ok->setDefault(true);
    connect(m_startDay, &QSpinBox::valueChanged, this, &PayPeriodWindow::showExample);
    connect(defaults, &QPushButton::clicked, this, [this] { showSettings(PaySettings()); });
    connect(m_ok, &QPushButton::clicked, this, &PayPeriodWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("每月起始日"), m_startDay);
    form->addRow(QString(), m_example);
    form->addRow(QStringLiteral("计为实际出勤的类别"), m_present);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void PayPeriodWindow::showSettings(const PaySettings& settings)
{
    m_startDay->setValue(settings.startDay);
    for (int row = 0; row < m_present->count(); ++row) {
        QListWidgetItem* item = m_present->item(row);
        item->setCheckState(settings.presentStatuses.contains(item->data(Qt::UserRole).toInt())
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
    // setValue emits valueChanged only when the value changes, so the caption is refreshed here
    // for the case where the start day stays the same.
    showExample();
}

void PayPeriodWindow::showExample()
{
    // With start 26 and today 2026-12-28 this shows period 2027-01, from 2026-12-26 to 2027-01-25;
    // with start 1 it shows just the month.
    const QDate today = platform::Clock::currentDate();
    const PayPeriod period = PayPeriodContaining(today, m_startDay->value());
    m_example->setText(QStringLiteral("本期：%1（周期以它结束的月份命名）")
                           .arg(PayPeriodCaption(period, m_startDay->value())));
}

PaySettings PayPeriodWindow::entered() const
{
    PaySettings settings;
    settings.startDay = m_startDay->value();
    // PaySettings starts with the default categories, which must be cleared before the checked
    // ones are added. Rows run in ascending category order, so the list stays ascending.
    settings.presentStatuses.clear();
    for (int row = 0; row < m_present->count(); ++row) {
        if (m_present->item(row)->checkState() == Qt::Checked)
            settings.presentStatuses.append(m_present->item(row)->data(Qt::UserRole).toInt());
    }
    return settings;
}

bool PayPeriodWindow::accept()
{
    QString error;
    // On failure the notice gives the reason, and the window stays open with what was entered.
    if (!m_book.storePaySettings(entered(), &error)) {
        platform::showNotice(this, QStringLiteral("工资周期没有保存：\n") + error);
        return false;
    }
    close();
    return true;
}

} // namespace vantrel
