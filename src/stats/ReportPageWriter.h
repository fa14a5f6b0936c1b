#pragma once

// Writes the report page file (temp.htm) of the report a view shows, after the view has painted
// the report's first screen: the page holds every row, so building it and its bytes costs the
// whole report, which the first screen need not wait for. The page is the one the shown report
// would have written at once, byte for byte.

#include "stats/ReportSheet.h"

#include <QObject>
#include <functional>

namespace vantrel
{

class ReportPageWriter : public QObject
{
    Q_OBJECT
public:
    // `notice` tells the user why the page could not be read or written.
    ReportPageWriter(std::function<void(const QString&)> notice, QObject* parent);

    // Writes the page of `sheet` (completing it first) into `folder` once the events posted so far,
    // the view's paint among them, have been handled. A page scheduled before and not yet written
    // is replaced: only the last report's page is written.
    void schedule(const ReportSheet& sheet, const QString& folder);
    // Writes a scheduled page now; nothing when none is waiting.
    void writePending();
    bool hasPending() const { return m_pending; }

protected:
    void customEvent(QEvent* event) override;

private:
    std::function<void(const QString&)> m_notice;
    ReportSheet m_sheet;
    QString m_folder;
    bool m_pending = false;
    bool m_posted = false;
};

} // namespace vantrel
