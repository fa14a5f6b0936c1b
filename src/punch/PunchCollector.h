#pragma once

// Gathers what a punch reader finds, within the limits every punch file is held to: at most
// MaxPunches punches and MaxRefusedLines lines refused. Widget-free.

#include "punch/Punch.h"

#include <QByteArray>

namespace vantrel
{

class PunchCollector
{
public:
    // False once the punches are over the limit: the file is refused and reading should stop.
    bool add(Punch punch);
    // False once too many lines are refused: the file is refused and reading should stop.
    bool refuse(int line, const QString& reason);
    // Refuses the whole file with `error` (Chinese); always false, so a reader can return it.
    bool fail(const QString& error);
    bool failed() const { return !m_file.error.isEmpty(); }

    // What was read. A file that gave no punch is refused: with lines refused it is no punch file
    // of this kind, without any it holds no punches.
    PunchFile finish();

private:
    PunchFile m_file;
};

// The whole file refused with `error`.
PunchFile RefusedPunchFile(const QString& error);

// `text` in Chinese quotes for a reason, cut short when long.
QString QuotedSample(QStringView text);

// Whether `bytes` are within the size of a punch file; otherwise false with a Chinese `error`.
bool CheckPunchFileSize(const QByteArray& bytes, QString* error);

// The bytes of the punch file at `path`: a regular file (links resolved) of at most
// MaxPunchFileBytes, its size and type checked before reading. False with a Chinese `error`.
bool ReadPunchFileBytes(const QString& path, QByteArray* bytes, QString* error);

} // namespace vantrel
