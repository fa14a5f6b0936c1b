#pragma once

// Test doubles of the platform services. Install one with platform::ScopedReplacement
// (or use TestApp, which installs a full set).

#include "platform/Clock.h"
#include "platform/ColourDialog.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "platform/PrintPreview.h"
#include "platform/ProgressDialog.h"
#include "platform/ScreenCapture.h"
#include "platform/Screens.h"
#include "platform/SecretStore.h"
#include "platform/Shell.h"
#include "platform/Tasks.h"

#include <QFileDevice>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QUrl>

namespace vantrel::test
{

// Records each message and answers from a script; unscripted boxes answer OK or Yes.
class FakeMessageBox : public platform::MessageBox
{
public:
    struct Shown {
        QString text;
        QString title;
        int flags;
    };
    void setNextAnswer(platform::Answer answer) { answers.enqueue(answer); }
    platform::Answer show(QWidget*, const QString& text, const QString& title, int flags) override;

    QQueue<platform::Answer> answers;
    QList<Shown> shown;
};

// Records each request and answers from a script; an unscripted box is cancelled.
class FakeInputBox : public platform::InputBox
{
public:
    void setNextAnswer(std::optional<QString> answer) { answers.enqueue(std::move(answer)); }
    std::optional<QString> ask(QWidget*, const platform::InputRequest& request) override;

    QQueue<std::optional<QString>> answers;
    QList<platform::InputRequest> requests;
};

// Answers with a scripted colour (nothing: cancelled) and records the colour it started from.
class FakeColourDialog : public platform::ColourDialog
{
public:
    std::optional<QColor> choose(QWidget*, const QColor& initial) override
    {
        initialColours.append(initial);
        return nextColour;
    }

    std::optional<QColor> nextColour;
    QList<QColor> initialColours;
};

// Answers with a scripted path (empty: cancelled).
class FakeFileDialog : public platform::FileDialog
{
public:
    QString saveFileName(QWidget*, const platform::SaveFileRequest& request) override;

    QString nextPath;
    QList<platform::SaveFileRequest> requests;
};

// Counts previews and prints and paints the pages once, as the dialogs would.
class FakePrintPreview : public platform::PrintPreview
{
public:
    void preview(QWidget*, const PaintPages& paint) override;
    bool print(QWidget*, const PaintPages& paint) override;
    void setPrinterResolution(QPagedPaintDevice* printer, int dotsPerInch) override;

    int previews = 0;
    int prints = 0;
    bool printAnswer = true; // false: the print dialog is cancelled
    bool paintPages = false; // set to paint onto a PDF printer in a temporary file
    QString pdfPath;         // set to keep the painted pages in this PDF file instead

private:
    void paintOnPdf(const PaintPages& paint) const;
};

class FakeShell : public platform::Shell
{
public:
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return hasBrowser;
    }
    QString desktopFolder() override { return desktop; }
    QString picturesFolder() override { return pictures; }
    QString homeFolder() override { return home; }

    QList<QUrl> opened;
    bool hasBrowser = true; // false: the desktop opens nothing
    QString desktop;
    QString pictures;
    QString home;
};

// One screen whose free area the test chooses: a 1920x1080 desktop less a 40-pixel panel unless told.
class FakeScreens : public platform::Screens
{
public:
    QRect availableArea(const QPoint&) override { return area; }

    QRect area{0, 0, 1920, 1040};
};

class FakeClock : public platform::Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2015, 3, 11), QTime(9, 30)))
        : current(std::move(start))
    {
    }
    QDateTime now() override { return current; }
    void setDate(const QDate& date) { current = QDateTime(date, current.time()); }

    QDateTime current;
};

// Pictures of a single colour in the widget's size; records which widgets were captured.
class FakeScreenCapture : public platform::ScreenCapture
{
public:
    QImage capture(QWidget* widget) override;

    QColor colour = Qt::magenta;
    QList<QWidget*> captured;
};

// Real file writes, except for the paths (or path prefixes) listed as failing.
class FakeFiles : public platform::Files
{
public:
    bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) override;
    bool writePrivate(const QString& path, const QByteArray& bytes, QString* error) override;
    bool holds(const QString& path, const QByteArray& bytes) override;
    bool exists(const QString& path) override;
    bool makeFolder(const QString& path) override;
    bool makePrivateFolder(const QString& path, QString* error) override;
    bool commit(platform::StagedFile& file, QString* error) override;

    QStringList failingPrefixes;
    QFileDevice::FileError failingFault = QFileDevice::ResourceError; // what a failing write reports
    QStringList written;

private:
    bool fails(const QString& path, QString* error) const;
    bool write(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error);
};

// Keeps secrets in memory, as a running secret service would; with `available` false it refuses
// every store, as the real one does where no service runs.
class FakeSecretStore : public platform::SecretStore
{
public:
    bool store(const QString& key, const QString& label, const QString& secret, QString* error) override;
    std::optional<QString> lookup(const QString& key, QString* error) override;
    bool remove(const QString& key, QString* error) override;

    bool available = true;
    int calls = 0;                  // of any kind: a run that keeps no secret makes none
    QHash<QString, QString> kept;   // secret by key
    QHash<QString, QString> labels; // label by key
};

// Holds posted tasks until runPending() (or runs them at once when `immediate` is set).
class ManualTasks : public platform::Tasks
{
public:
    void post(QObject* context, Task task) override;
    // Runs the tasks posted so far, and any they post, in order.
    int runPending();

    bool immediate = false;

private:
    struct Posted {
        QPointer<QObject> context;
        Task task;
    };
    QQueue<Posted> m_pending;
};

// Records the progress shown; asks to cancel once `cancelAt` steps are done (never when negative).
class FakeProgressDialog : public platform::ProgressDialog
{
public:
    void open(QWidget*, const QString&, const QString& label) override
    {
        labels.append(label);
        isOpen = true;
    }
    bool advance(qint64 done, qint64 total) override
    {
        steps.append(done);
        totals.append(total);
        return cancelAt < 0 || done < cancelAt;
    }
    void close() override { isOpen = false; }

    qint64 cancelAt = -1;
    bool isOpen = false;
    QStringList labels;
    QList<qint64> totals;
    QList<qint64> steps;
};

} // namespace vantrel::test

#include "platform/OpenFileDialog.h"

namespace vantrel::test
{

// Answers with a scripted path (empty: cancelled).
class FakeOpenFileDialog : public platform::OpenFileDialog
{
public:
    QString openFileName(QWidget*, const QString&, const QString& filter) override
    {
        filters.append(filter);
        return nextPath;
    }

    QString nextPath;
    QStringList filters;
};

} // namespace vantrel::test

#include "platform/FileReading.h"

namespace vantrel::test
{

// Reads at once on the caller's thread, with the real checks (ReadRegularFile); records each
// request. With `cancel` set the user cancels the next read: nothing is read.
class FakeFileReading : public platform::FileReading
{
public:
    platform::ReadOutcome read(QWidget*, const platform::ReadRequest& request, QByteArray* bytes,
                               QString* error) override;

    bool cancel = false;
    QList<platform::ReadRequest> requests;
};

} // namespace vantrel::test
