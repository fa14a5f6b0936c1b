#pragma once

// Punches read from a time clock's or an attendance app's file: who punched and when, the lines
// the reader could not take (each with its line number and why, in Chinese) and, when the file as
// a whole cannot be read, why not. The readers are pure functions from the file's bytes to this
// result (punch/AttlogReader, punch/TerminalReport, punch/DingTalkReader, punch/MappedPunches).
// Widget-free.

#include <QDateTime>
#include <QString>
#include <QVector>

namespace vantrel
{

// Punch files above this size are refused unread (the same limit as any imported table).
constexpr qint64 MaxPunchFileBytes = 16 * 1024 * 1024;
// No office's month has more punches than this; a file with more is refused.
constexpr int MaxPunches = 500000;
// A file with more lines refused than this is not a punch log of the kind read; reading stops.
constexpr int MaxRefusedLines = 1000;

struct Punch {
    QString who;    // the 考勤号 or 工号 as the file gives it, else the name
    QDateTime when; // local time, to the second the file gives
    QString name;   // the name when the file gives one beside the number ("" when `who` is it)
    QString result; // the file's own verdict on the punch (打卡结果 as 正常, 迟到), not trusted

    bool operator==(const Punch& other) const = default;
};

struct RefusedLine {
    int line = 0;   // the line or spreadsheet row, from 1
    QString reason; // in Chinese

    bool operator==(const RefusedLine& other) const = default;
};

struct PunchFile {
    QVector<Punch> punches;       // in file order
    QVector<RefusedLine> refused; // in file order
    QString error;                // why the file cannot be read (Chinese); then `punches` is empty

    bool ok() const { return error.isEmpty(); }
};

} // namespace vantrel
