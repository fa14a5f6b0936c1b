/*
 * Adds an "engine" column with one row per engine to a QTest data function, and reads the current
 * row's engine back inside the case.
 */
#include "support/EngineCases.h"

#include <QTest>

namespace vantrel::test
{

void EngineCases::addRows()
{
    QTest::addColumn<StoreEngine>("engine");
    // Rows are named "sqlite" and "postgres".
    for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
        QTest::newRow(EngineName(engine)) << engine;
}

StoreEngine EngineCases::rowEngine()
{
    QFETCH(StoreEngine, engine);
    return engine;
}

} // namespace vantrel::test
