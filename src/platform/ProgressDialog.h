#pragma once

#include <QString>

class QWidget;

namespace vantrel::platform
{

// The modal progress dialog of a long operation that the user may cancel. The operation runs on
// the window's thread and reports after each step; the dialog keeps the window painted meanwhile.
class ProgressDialog
{
public:
    virtual ~ProgressDialog() = default;
    // Shows the dialog over `parent`, nothing done yet.
    virtual void open(QWidget* parent, const QString& title, const QString& label) = 0;
    // Shows `done` of `total` steps (a total of 0: a busy bar, the amount of work being unknown);
    // false once the user has asked to cancel.
    virtual bool advance(qint64 done, qint64 total) = 0;
    virtual void close() = 0;

    static ProgressDialog& instance();
};

} // namespace vantrel::platform
