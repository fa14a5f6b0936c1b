#include "model/BookConnection.h"

namespace vantrel
{

BookConnection::BookConnection()
{
    m_records.bind(m_connection);
}

BookConnection::~BookConnection()
{
    m_records.close();
}

bool BookConnection::openFile(const QString& path, const DbConnection::FileCheck& check,
                              StoreFailure* failure)
{
    return switchTo({path, check, std::nullopt}, failure);
}

bool BookConnection::openServer(const ServerAddress& address, StoreFailure* failure)
{
    return switchTo({m_filePath, m_fileCheck, address}, failure);
}

bool BookConnection::reopen(StoreFailure* failure)
{
    if (!m_opened)
        return false;
    close();
    return open({m_filePath, m_fileCheck, m_server}, failure);
}

void BookConnection::close()
{
    m_records.close();
    m_connection.database().close();
    // The statements kept for the closed connection are of no use to the next one.
    m_records.bind(m_connection);
}

bool BookConnection::switchTo(const Source& source, StoreFailure* failure)
{
    const bool wasOpened = m_opened;
    const Source before{m_filePath, m_fileCheck, m_server};
    close();
    if (open(source, failure)) {
        remember(source);
        return true;
    }
    // The book that was open stays the program's book; its failure, if any, is not the one asked about.
    if (wasOpened) {
        StoreFailure ignored;
        open(before, &ignored);
    }
    return false;
}

bool BookConnection::open(const Source& source, StoreFailure* failure)
{
    const bool opened = source.server ? m_connection.connectServer(*source.server, failure)
                                      : m_connection.connect(source.path, failure, source.check);
    m_records.bind(m_connection);
    return opened;
}

void BookConnection::remember(const Source& source)
{
    m_opened = true;
    m_filePath = source.path;
    m_fileCheck = source.check;
    m_server = source.server;
}

} // namespace vantrel
