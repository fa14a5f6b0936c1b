#pragma once

#include <QString>
#include <QStringList>

namespace vantrel::test
{

// A throwaway account of another user, made for the test and removed again when it ends. It can
// only be made where the tests run as root; elsewhere isReady() is false and why() says so.
class OtherAccount
{
public:
    OtherAccount();
    ~OtherAccount();
    OtherAccount(const OtherAccount&) = delete;
    OtherAccount& operator=(const OtherAccount&) = delete;

    bool isReady() const { return m_uid >= 0; }
    QString why() const { return m_why; }

    // True when this account can open `path` for reading (a file or a folder).
    bool canRead(const QString& path) const;
    // The paths of `paths` this account can read.
    QStringList readable(const QStringList& paths) const;

private:
    QString m_name;
    QString m_why;
    int m_uid = -1;
    int m_gid = -1;
};

// Every file and folder below `root` (not `root` itself), links not followed.
QStringList EverythingBelow(const QString& root);

// The paths of `paths` whose rights let the group or others read or write them.
QStringList OpenToOthers(const QStringList& paths);

// A small tmpfs mounted on a new folder below `root`, unmounted when destroyed. Mounting needs
// root (and a system that allows it); elsewhere isReady() is false.
class SmallDisk
{
public:
    SmallDisk(const QString& root, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isReady() const { return m_mounted; }
    QString path() const { return m_path; }
    // Fills the disk with one file until nothing more fits; the file's name.
    QString fill() const;

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace vantrel::test
