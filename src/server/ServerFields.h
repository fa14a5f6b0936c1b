#pragma once

// The fields that name a server and its login, shared by the windows that ask for one.

#include "store/ServerAddress.h"

#include <QString>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace vantrel
{

struct ServerFields {
    // The fields, owned by `parent`; the TLS box carries `tlsCaption`.
    ServerFields(QWidget* parent, const QString& tlsCaption);

    // The rows host (captioned `hostCaption`), port, database, user, password and the file of
    // trusted certificate authorities.
    void addRows(QFormLayout* form, const QString& hostCaption) const;
    // Shows host, port, database, user and the TLS choices of `address` (never its password).
    void fill(const ServerAddress& address) const;
    // The address the fields describe (keepPassword is left unset).
    ServerAddress address() const;

    QLineEdit* host;
    QSpinBox* port;
    QLineEdit* database;
    QLineEdit* user;
    QLineEdit* password;
    QLineEdit* caFile;
    QCheckBox* tls;
};

} // namespace vantrel
