#pragma once

// Store tests that run the same cases on both engines: the test server started once for the test
// program, a row per engine in a case's data, and a new book of the row's engine.
//
//     void initTestCase() { QString e; QVERIFY2(m_engines.start(&e), qPrintable(e)); }
//     void stored_data() { EngineCases::addRows(); }
//     void stored() { const auto book = m_engines.newBook(); QVERIFY2(book->isReady(), ...); ... }

#include "support/EngineBook.h"
#include "support/PgServer.h"

#include <QMetaType>
#include <memory>

Q_DECLARE_METATYPE(vantrel::StoreEngine)

namespace vantrel::test
{

class EngineCases
{
public:
    // Starts the test server; false, with the reason, when it cannot.
    bool start(QString* error) { return m_server.start(error); }

    // In a case's data function: the column "engine" and a row for each engine.
    static void addRows();
    // In a case: the engine of the row being run.
    static StoreEngine rowEngine();
    // In a case: a new book of the row's engine (check isReady()).
    std::unique_ptr<EngineBook> newBook() { return std::make_unique<EngineBook>(rowEngine(), m_server); }

    PgServer& server() { return m_server; }

private:
    PgServer m_server;
};

} // namespace vantrel::test
