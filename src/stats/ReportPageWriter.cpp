/*
 * Defers writing the report page. schedule keeps the latest sheet and folder and posts at most one
 * low-priority event. customEvent clears the posted flag and calls writePending, which completes
 * the sheet, builds the page, writes it, and reports any failure through the notice callback.
 * m_pending marks a page waiting to be written, and m_posted marks an event still in the queue.
 */
#include "stats/ReportPageWriter.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

namespace vantrel
{
namespace
{

// Posted with low priority behind the view's update request, which has the same priority.
const QEvent::Type WritePageEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

ReportPageWriter::ReportPageWriter(std::function<void(const QString&)> notice, QObject* parent)
    : QObject(parent), m_notice(std::move(notice))
{
}

void ReportPageWriter::schedule(const ReportSheet& sheet, const QString& folder)
{
    m_sheet = sheet;
    m_folder = folder;
    m_pending = true;
    // A later schedule before the event arrives only replaces the sheet and folder; the single
    // posted event writes the newest one.
    if (!m_posted) {
        m_posted = true;
        QCoreApplication::postEvent(this, new QEvent(WritePageEvent), Qt::LowEventPriority);
    }
}

void ReportPageWriter::customEvent(QEvent* event)
{
    if (event->type() != WritePageEvent)
        return QObject::customEvent(event);
    m_posted = false;
    writePending();
}

void ReportPageWriter::writePending()
{
    if (!m_pending)
        return;
    m_pending = false;
    const ReportSheet sheet = std::exchange(m_sheet, ReportSheet());
    QString error;
    if (!sheet.complete(&error)) {
        m_notice(QStringLiteral("无法读取考勤记录:\n") + error);
        return;
    }
    const QString page = BuildReportPage(sheet.model(), sheet.employee(), sheet.captions());
    if (!WriteReportPage(m_folder, page, &error))
        m_notice(QStringLiteral("报表文件无法写入:\n") + m_folder + ReportFileName + u'\n' + error);
}

} // namespace vantrel
