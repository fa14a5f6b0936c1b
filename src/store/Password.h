#pragma once

#include <QString>

namespace vantrel
{

// The administrator password of a new database (the login window shows it as a hint).
inline const QString InitialPassword = QStringLiteral("472603");

// Lower-cases the letters A to Z only; every other character stays as it is.
QString AsciiLower(const QString& text);

// A salted Argon2id hash of the password, lower-cased first so that checks ignore case.
// Empty when hashing failed (out of memory).
QString HashPassword(const QString& password);

// Whether `stored` is a hash made by HashPassword (rather than an older plain-text password).
bool IsPasswordHash(const QString& stored);

// Whether `entry` matches the stored credential, ignoring the case of letters. A stored plain
// text (from an older database) is compared as such. An empty stored credential matches nothing.
bool VerifyPassword(const QString& stored, const QString& entry);

} // namespace vantrel
