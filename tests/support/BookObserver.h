#pragma once

// An observer that knows the attendance book only through its signals, as a window does: it
// notes each signal and, whenever the book says everything was read anew, reads the roster and
// one day of every employee on it.

#include "model/AttendanceBook.h"

#include <QDate>
#include <QStringList>

namespace vantrel::test
{

class BookObserver : public QObject
{
public:
    BookObserver(AttendanceBook& book, const QDate& day) : m_book(book), m_day(day)
    {
        connect(&book, &AttendanceBook::closing, this, [this] { heard.append(QStringLiteral("closing")); });
        connect(&book, &AttendanceBook::switched, this, [this] { heard.append(QStringLiteral("switched")); });
        connect(&book, &AttendanceBook::reloaded, this, [this] {
            heard.append(QStringLiteral("reloaded"));
            read();
        });
    }

    // The signals in the order they came.
    QStringList heard;
    // The roster, and "name category" of each stored day, as read when the book last reloaded.
    QStringList roster;
    QStringList days;

private:
    void read()
    {
        roster = m_book.roster();
        days.clear();
        for (const QString& name : std::as_const(roster)) {
            DayValue value;
            if (m_book.readDay(name, m_day, &value, nullptr) && value.stored)
                days.append(name + u' ' + value.statusText);
        }
    }

    AttendanceBook& m_book;
    QDate m_day;
};

} // namespace vantrel::test
