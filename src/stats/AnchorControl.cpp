/*
 * Moves and stretches child controls when their window changes size, keeping the edge distances
 * each control had when it was anchored. AnchorControl measures a control against its parent's
 * current size and stores the record in that window's AnchorFilter. The filter is created on first
 * use as a child of the window, found again by its object name, and deleted with the window. On
 * each resize event the filter computes every record's rectangle through AnchoredGeometry before
 * the window handles the event itself.
 */
#include "stats/AnchorControl.h"

#include <QEvent>

namespace vantrel
{
namespace
{

// Watches one window's resize events and moves its anchored controls before the window's own
// handling of the event runs.
class AnchorFilter : public QObject
{
public:
    // Parenting the filter to the window ties its lifetime to the window. Installing it here means
    // one construction per window is enough to watch every later resize.
    explicit AnchorFilter(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("AnchorFilter"));
        window->installEventFilter(this);
    }

    static AnchorFilter* of(const QWidget* window)
    {
        // The search covers only direct children, by the name set in the constructor.
        // AnchorControl relies on this lookup to reuse a single filter per window instead of
        // stacking several.
        return window->findChild<AnchorFilter*>(QStringLiteral("AnchorFilter"), Qt::FindDirectChildrenOnly);
    }

    void anchor(const AnchorRecord& record)
    {
        // A control anchored again keeps its first place in the list but takes the new distances
        // and fixed edges.
        for (AnchorRecord& existing : m_records) {
            if (existing.control == record.control) {
                existing = record;
                return;
            }
        }
        m_records.append(record);
    }

    const QList<AnchorRecord>& records() const { return m_records; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize)
            moveControls();
        return false; // the window handles the event as usual
    }

private:
    void moveControls()
    {
        const QSize client = m_window->size();
        for (const AnchorRecord& record : m_records) {
            // A record is skipped, but left in the list, when its control has been deleted (the
            // QPointer is null) or has been moved under another parent.
            if (record.control && record.control->parentWidget() == m_window)
                record.control->setGeometry(AnchoredGeometry(record, client));
        }
    }

    QWidget* m_window;
    QList<AnchorRecord> m_records;
};

} // namespace

void AnchorControl(QWidget* control, bool fixLeft, bool fixTop, bool fixRight, bool fixBottom)
{
    QWidget* window = control ? control->parentWidget() : nullptr;
    if (!window)
        return;
    const QRect c = control->geometry(); // in the parent's client coordinates
    AnchorRecord record;
    record.window = window;
    record.control = control;
    record.left = c.x();
    record.top = c.y();
    // Example: a control at x 10 with width 100 in a 400-wide window gets a right distance of 400
    // - (10 + 100) = 290.
    record.right = window->width() - (c.x() + c.width());
    record.bottom = window->height() - (c.y() + c.height());
    record.width = c.width();
    record.height = c.height();
    record.fixLeft = fixLeft;
    record.fixTop = fixTop;
    record.fixRight = fixRight;
    record.fixBottom = fixBottom;

    AnchorFilter* filter = AnchorFilter::of(window);
    if (!filter)
        filter = new AnchorFilter(window);
    filter->anchor(record);
}

QList<AnchorRecord> AnchorRecordsOf(const QWidget* window)
{
    const AnchorFilter* filter = window ? AnchorFilter::of(window) : nullptr;
    return filter ? filter->records() : QList<AnchorRecord>();
}

QRect AnchoredGeometry(const AnchorRecord& record, const QSize& clientSize)
{
    int left = record.left;
    int top = record.top;
    int width = record.width;
    int height = record.height;
    // Example with left 10, right 290 and width 100 in a 500-wide client. With both edges fixed
    // the width becomes 500 - 10 - 290 = 200. With only the right edge fixed, left becomes 500 -
    // 100 - 290 = 110 and the width stays 100.
    if (record.fixLeft && record.fixRight)
        width = clientSize.width() - record.left - record.right;
    else if (record.fixRight)
        left = clientSize.width() - record.width - record.right;
    if (record.fixTop && record.fixBottom)
        height = clientSize.height() - record.top - record.bottom;
    else if (record.fixBottom)
        top = clientSize.height() - record.height - record.bottom;
    // A window smaller than the fixed distances leaves the control no room.
    return QRect(left, top, qMax(0, width), qMax(0, height));
}

} // namespace vantrel
