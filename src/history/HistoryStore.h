#pragma once

// Table `history` (HistoryEntry.h): created by schema step HistorySchemaVersion, written in the
// same transaction as every change it records, read by key (one day's history: a short range of
// index history_key, newest first) or filtered and paged for the whole history.

#include "history/HistoryEntry.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVector>
#include <functional>
#include <utility>

namespace vantrel
{

// The schema step that adds the history; an older file's history begins there.
constexpr int HistorySchemaVersion = 11;

// Creates table `history` and its indexes inside the caller's transaction; a table a restore
// already gave a book of an older schema (HistoryCarry.h) is kept as it is.
bool CreateHistoryTable(QSqlDatabase db, QSqlError* error);
// Adds the row that says the book was brought to `version` (the history's first row).
bool RecordUpgrade(QSqlDatabase db, int version, QSqlError* error);
// Whether the database has the history (a file of an older schema opened read-only has not).
bool KeepsHistory(QSqlDatabase db);

// Who changes the book on a connection, and the changes staged to be written by the next write
// transaction on it (a store write that runs its own transaction: RunInTransaction writes them
// before it commits). The book holds one for its connection; a connection without one writes as
// DefaultHistoryActor.
class HistoryJournal
{
public:
    HistoryJournal() = default;
    ~HistoryJournal();
    HistoryJournal(const HistoryJournal&) = delete;
    HistoryJournal& operator=(const HistoryJournal&) = delete;

    // Registers the journal for the connection `connectionName` (HistoryJournalOf); a journal
    // follows one connection at a time.
    void attach(const QString& connectionName);

    const HistoryActor& actor() const { return m_actor; }
    void setActor(const HistoryActor& actor) { m_actor = actor; }
    // The kind the days written meanwhile are recorded as (HistoryKinds::Day when empty).
    const QString& dayKind() const { return m_dayKind; }
    void setDayKind(const QString& kind) { m_dayKind = kind; }

    void stage(const QVector<HistoryChange>& changes) { m_staged += changes; }
    QVector<HistoryChange> takeStaged() { return std::exchange(m_staged, {}); }
    void clearStaged() { m_staged.clear(); }

private:
    QString m_connectionName;
    HistoryActor m_actor = DefaultHistoryActor();
    QString m_dayKind;
    QVector<HistoryChange> m_staged;
};

HistoryJournal* HistoryJournalOf(const QSqlDatabase& db);

// Writes `changes` as rows of now by the connection's actor, inside the caller's transaction, a
// few rows per statement. Nothing is written to a database without the history.
bool WriteHistory(QSqlDatabase db, const QVector<HistoryChange>& changes, QSqlError* error);
// Lets go of the history statements the connection keeps (after a failed write: the server may
// have lost them), so that the next write prepares them afresh.
void ForgetHistoryStatements(QSqlDatabase db);
// The same as made by `actor`.
bool WriteHistoryAs(QSqlDatabase db, const HistoryActor& actor, const QVector<HistoryChange>& changes,
                    QSqlError* error);
// The same on a book whose schema is still older than the history but which already has the
// table: a restored copy given its history ahead of its upgrade (HistoryCarry.h).
bool WriteHistoryAhead(QSqlDatabase db, const HistoryActor& actor, const QVector<HistoryChange>& changes,
                       QSqlError* error);
// Writes the changes staged on the connection's journal (inside the caller's transaction).
bool WriteStagedHistory(QSqlDatabase db, QSqlError* error);

// The rows of `table` and `key`, newest first.
bool ReadKeyHistory(QSqlDatabase db, const QString& table, const QString& key, QVector<HistoryEntry>* entries,
                    QSqlError* error);
// Hands the rows that `filter` lets through to `take`, newest first, starting below id `before`
// (0: from the newest), at most `limit` (0: all); `take` returns false to stop.
bool ReadHistory(QSqlDatabase db, const HistoryFilter& filter, qint64 before, int limit,
                 const std::function<bool(const HistoryEntry&)>& take, QSqlError* error);
// The accounts that appear in the history, sorted.
bool ReadHistoryAccounts(QSqlDatabase db, QStringList* accounts, QSqlError* error);
// Removes the rows older than `cutoff` (UTC) and records the removal, in one transaction;
// `removed` counts the rows removed.
bool PurgeHistory(QSqlDatabase db, const QDateTime& cutoff, qint64* removed, QSqlError* error);

} // namespace vantrel

namespace vantrel
{

// Stages `rows` on `journal` for the write that follows (RunInTransaction writes them with it);
// whatever that write did not take is dropped when this goes out of scope.
class StagedHistory
{
public:
    StagedHistory(HistoryJournal& journal, const QVector<HistoryChange>& rows) : m_journal(journal)
    {
        m_journal.stage(rows);
    }
    ~StagedHistory() { m_journal.clearStaged(); }
    StagedHistory(const StagedHistory&) = delete;
    StagedHistory& operator=(const StagedHistory&) = delete;

private:
    HistoryJournal& m_journal;
};

// Records the days written while this is in scope as `kind` (an import).
class DayHistoryKind
{
public:
    DayHistoryKind(HistoryJournal& journal, const QString& kind) : m_journal(journal)
    {
        m_journal.setDayKind(kind);
    }
    ~DayHistoryKind() { m_journal.setDayKind({}); }
    DayHistoryKind(const DayHistoryKind&) = delete;
    DayHistoryKind& operator=(const DayHistoryKind&) = delete;

private:
    HistoryJournal& m_journal;
};

} // namespace vantrel
