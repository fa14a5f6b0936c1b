#pragma once

#include "history/HistoryEntry.h"
#include "server/ServerFields.h"

#include <QDialog>

namespace vantrel
{

struct DataPlaces;

// 迁移到服务器: the server and the login of an empty database there; 开始迁移 copies the open
// attendance book into it (RunBookCopy: progress, cancel, counts) and closes the window when done.
class MigrationWindow : public QDialog
{
    Q_OBJECT
public:
    // The book is read from places.databasePath; the copy's history row names `actor` (the account
    // logged in); `parent` owns the window.
    MigrationWindow(const DataPlaces& places, const HistoryActor& actor, QWidget* parent);

    static QString Title();

    // The address the fields name.
    ServerAddress address() const { return m_fields.address(); }

    // Copies the book into the server database the fields name; true when it was copied.
    bool migrate();

private:
    const DataPlaces& m_places;
    const HistoryActor m_actor;
    // Start from the saved server's address, never its password.
    ServerFields m_fields;
};

} // namespace vantrel
