// Migrating the 1,000,000-record benchmark book into an empty database on a local PostgreSQL
// server (schema, every table, one transaction), beside the server's own COPY of the same `who`
// rows from a CSV file into the same tables, measured in the same run. Exporting the server book
// back into a SQLite file is timed too. The server is a throwaway one with durable commits.

#include "support/BenchSupport.h"
#include "support/PgServer.h"

#include "server/ServerMigration.h"
#include "server/ServerSession.h"
#include "store/ServerSchema.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

const QString Maintenance = QStringLiteral("postgres");

// The server, the book's `who` rows as a CSV file the server can read, and a database counter.
struct Fixture {
    test::PgServer server{test::PgServer::Durability::Durable};
    QString book;
    QString csv;
    QString error;
    int databases = 0;

    Fixture()
    {
        book = BenchDatabasePath();
        if (book.isEmpty())
            error = QStringLiteral("no benchmark database");
        else if (server.start(&error))
            writeCsv();
    }
    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }

    // The rows as SQLite holds them, in CSV (NULL as an empty field, texts quoted).
    void writeCsv()
    {
        csv = QDir(server.socketFolder()).filePath(QStringLiteral("who.csv"));
        QFile file(csv);
        ScopedDatabase source(book, QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery rows(source.db());
        rows.setForwardOnly(true);
        if (!source.db().open() || !file.open(QIODevice::WriteOnly) ||
            !rows.exec(
                QStringLiteral("SELECT id, myname, mydate, myinfo, beizhu, mytime FROM who ORDER BY id"))) {
            error = QStringLiteral("cannot write the CSV file");
            return;
        }
        QByteArray line;
        while (rows.next()) {
            line = rows.value(0).toString().toUtf8();
            for (int c = 1; c < 6; ++c) {
                line += ',';
                if (!rows.value(c).isNull())
                    line += '"' + rows.value(c).toString().toUtf8().replace('"', "\"\"") + '"';
            }
            line += '\n';
            file.write(line);
        }
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }

    // A new empty database, connected.
    std::unique_ptr<ServerSession> newDatabase()
    {
        const QString name = QStringLiteral("copy_%1").arg(++databases);
        if (!server.createDatabase(name, &error))
            return nullptr;
        auto session = std::make_unique<ServerSession>(server.address(name));
        QSqlError sqlError;
        if (!session->open(&sqlError)) {
            error = sqlError.text();
            return nullptr;
        }
        return session;
    }

    // Drops the databases made so far, so that the disk holds one copy at a time.
    void dropDatabases()
    {
        ServerSession maintenance(server.address(Maintenance));
        QSqlError ignored;
        if (!maintenance.open(&ignored))
            return;
        for (; databases > 0; --databases)
            QSqlQuery(maintenance.db())
                .exec(QStringLiteral("DROP DATABASE IF EXISTS copy_%1").arg(databases));
    }
};

// Runs `work` on a new empty database per iteration; its preparation and the cleanup are not timed.
template <class Prepare, class Work> void Measure(benchmark::State& state, Prepare prepare, Work work)
{
    Fixture& fixture = Fixture::instance();
    for (auto _ : state) {
        state.PauseTiming();
        fixture.dropDatabases();
        std::unique_ptr<ServerSession> server = fixture.error.isEmpty() ? fixture.newDatabase() : nullptr;
        QString error = fixture.error;
        const bool ready = server && prepare(server->db(), &error);
        state.ResumeTiming();
        if (!ready || !work(server->db(), &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.counters["rows"] = 1000000;
}

bool nothingToPrepare(QSqlDatabase, QString*)
{
    return true;
}

void MigrateBook(benchmark::State& state)
{
    Measure(state, nothingToPrepare, [](QSqlDatabase server, QString* error) {
        ScopedDatabase book(Fixture::instance().book, QStringLiteral("QSQLITE_OPEN_READONLY"));
        CopyReport report;
        return book.db().open() &&
               MigrateToServer(book.db(), server, DefaultHistoryActor(), {}, &report, error);
    });
}
BENCHMARK(MigrateBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The reference: the same tables made first (not timed), then the server's COPY of the rows.
void ServerCopyOfSameRows(benchmark::State& state)
{
    const auto createTables = [](QSqlDatabase server, QString* error) {
        QSqlError sqlError;
        if (BeginWrite(server, &sqlError) && CreateServerTables(server, &sqlError) &&
            CommitWrite(server, &sqlError))
            return true;
        *error = sqlError.text();
        return false;
    };
    Measure(state, createTables, [](QSqlDatabase server, QString* error) {
        QSqlError sqlError;
        if (BeginWrite(server, &sqlError) &&
            RunSql(server, QStringLiteral("COPY who FROM '%1' CSV").arg(Fixture::instance().csv), {},
                   &sqlError) &&
            CommitWrite(server, &sqlError))
            return true;
        *error = sqlError.text();
        return false;
    });
}
BENCHMARK(ServerCopyOfSameRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Back into a new SQLite file (the whole book); the migration before it is not timed.
void ExportBook(benchmark::State& state)
{
    static QTemporaryDir folder;
    const auto migrate = [](QSqlDatabase server, QString* error) {
        ScopedDatabase book(Fixture::instance().book, QStringLiteral("QSQLITE_OPEN_READONLY"));
        CopyReport report;
        return book.db().open() &&
               MigrateToServer(book.db(), server, DefaultHistoryActor(), {}, &report, error);
    };
    Measure(state, migrate, [](QSqlDatabase server, QString* error) {
        const QString path = folder.filePath(QStringLiteral("exported.db"));
        QFile::remove(path);
        CopyReport report;
        return ExportServerBook(server, path, DefaultHistoryActor(), {}, &report, error);
    });
}
BENCHMARK(ExportBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!Fixture::instance().error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(Fixture::instance().error));
    RunInterleaved(argc, argv);
}
