#pragma once

// Keeps chosen distances between a control and the edges of its window's client area while the
// window changes size. The window's resize events are watched by one filter per window, which
// holds the records of that window's anchored controls and goes with the window.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vantrel
{

struct AnchorRecord {
    QPointer<QWidget> window;
    QPointer<QWidget> control;
    int left = 0;   // client left edge to control left edge
    int top = 0;    // client top edge to control top edge
    int right = 0;  // control right edge to client right edge
    int bottom = 0; // control bottom edge to client bottom edge
    int width = 0;  // the control's size when it was anchored
    int height = 0;
    bool fixLeft = false;
    bool fixTop = false;
    bool fixRight = false;
    bool fixBottom = false;
};

// Anchors `control` to its parent window with the distances it has now. Anchoring a control
// again replaces its record.
void AnchorControl(QWidget* control, bool fixLeft, bool fixTop, bool fixRight, bool fixBottom);

// The records of the controls anchored in `window`, in the order they were anchored.
QList<AnchorRecord> AnchorRecordsOf(const QWidget* window);

// Where a record puts its control in a client area of the given size. Along an axis with both
// distances fixed the control stretches; with only the far one fixed it moves; otherwise it stays.
QRect AnchoredGeometry(const AnchorRecord& record, const QSize& clientSize);

} // namespace vantrel
