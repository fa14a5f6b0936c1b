#include "platform/ProgressDialog.h"

#include "platform/Service.h"

#include <QPointer>
#include <QProgressDialog>

namespace vantrel::platform
{
namespace
{

// The bar's steps: totals of any size are shown in thousandths.
constexpr int BarSteps = 1000;

class QtProgressDialog final : public ProgressDialog
{
public:
    void open(QWidget* parent, const QString& title, const QString& label) override
    {
        close();
        m_dialog = new QProgressDialog(label, QStringLiteral("取消"), 0, BarSteps, parent);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog->setWindowTitle(title);
        // Nothing may change the book while it is copied.
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setValue(0);
    }
    bool advance(qint64 done, qint64 total) override
    {
        if (!m_dialog)
            return true;
        if (total <= 0) {
            m_dialog->setRange(0, 0);
            return !m_dialog->wasCanceled();
        }
        m_dialog->setRange(0, BarSteps);
        // A modal dialog handles the window's events (repaints, the cancel button) in setValue.
        m_dialog->setValue(int(qBound<qint64>(0, done, total) * BarSteps / total));
        return !m_dialog->wasCanceled();
    }
    void close() override
    {
        if (m_dialog)
            m_dialog->close();
        m_dialog = nullptr;
    }

private:
    QPointer<QProgressDialog> m_dialog;
};

} // namespace

ProgressDialog& ProgressDialog::instance()
{
    static QtProgressDialog real;
    return Replacement<ProgressDialog>::current ? *Replacement<ProgressDialog>::current : real;
}

} // namespace vantrel::platform
