/*
 * Implements the test doubles. Each one records what it was asked and answers from fields the test
 * sets. Some pass through to the real platform functions, such as the file doubles and the file
 * reader, failing only where the test scripts a failure.
 */
#include "support/Doubles.h"

#include "app/ErrorText.h"
#include "platform/SafeFiles.h"

#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

namespace vantrel::test
{

platform::Answer FakeMessageBox::show(QWidget*, const QString& text, const QString& title, int flags)
{
    shown.append({text, title, flags});
    if (!answers.isEmpty())
        return answers.dequeue();
    // Unscripted boxes answer Yes to a yes/no information box and Ok to anything else.
    return flags == platform::MbInformationYesNo ? platform::Answer::Yes : platform::Answer::Ok;
}

std::optional<QString> FakeInputBox::ask(QWidget*, const platform::InputRequest& request)
{
    requests.append(request);
    // An empty answer queue means the box was cancelled.
    return answers.isEmpty() ? std::nullopt : answers.dequeue();
}

QString FakeFileDialog::saveFileName(QWidget*, const platform::SaveFileRequest& request)
{
    requests.append(request);
    return nextPath;
}

void FakePrintPreview::preview(QWidget*, const PaintPages& paint)
{
    ++previews;
    paintOnPdf(paint);
}

bool FakePrintPreview::print(QWidget*, const PaintPages& paint)
{
    ++prints;
    // A cancelled print paints nothing and returns false.
    if (printAnswer)
        paintOnPdf(paint);
    return printAnswer;
}

void FakePrintPreview::setPrinterResolution(QPagedPaintDevice* printer, int dotsPerInch)
{
    // Only a QPrinter takes the resolution; any other paint device is left unchanged.
    if (auto* pdf = dynamic_cast<QPrinter*>(printer))
        pdf->setResolution(dotsPerInch);
}

void FakePrintPreview::paintOnPdf(const PaintPages& paint) const
{
    // Nothing is painted unless the test asked for painting or gave a PDF path.
    if (!paintPages && pdfPath.isEmpty())
        return;
    // The temporary folder lives until this method returns. It must outlive the painting, and a
    // PDF written into it is deleted afterwards.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath.isEmpty() ? dir.filePath(QStringLiteral("preview.pdf")) : pdfPath);
    paint(&printer);
}

QImage FakeScreenCapture::capture(QWidget* widget)
{
    captured.append(widget);
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool FakeFiles::fails(const QString& path, QString* error) const
{
    // Paths are matched by prefix, so one entry can fail a whole folder. The simulated fault is
    // described through FileErrorText with failingFault.
    for (const QString& prefix : failingPrefixes) {
        if (path.startsWith(prefix)) {
            if (error)
                *error = FileErrorText(failingFault, QStringLiteral("simulated write failure"));
            return true;
        }
    }
    return false;
}

bool FakeFiles::write(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error)
{
    // A failing path returns before touching the disk, and only successful writes are added to
    // `written`.
    if (fails(path, error) || !platform::WriteFileWhole(path, bytes, ownerOnly, error))
        return false;
    written.append(path);
    return true;
}

bool FakeFiles::writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    return write(path, bytes, false, error);
}

bool FakeFiles::writePrivate(const QString& path, const QByteArray& bytes, QString* error)
{
    return write(path, bytes, true, error);
}

bool FakeFiles::commit(platform::StagedFile& file, QString* error)
{
    if (fails(file.target(), error)) {
        // The staged file is discarded, so a simulated failure leaves no partial file behind.
        file.discard();
        return false;
    }
    if (!file.commit(error))
        return false;
    written.append(file.target());
    return true;
}

bool FakeFiles::holds(const QString& path, const QByteArray& bytes)
{
    // A failing path never reports that it holds the bytes, even when the file on disk does.
    return !fails(path, nullptr) && platform::FileHolds(path, bytes);
}

bool FakeFiles::exists(const QString& path)
{
    return QFile::exists(path);
}

bool FakeFiles::makeFolder(const QString& path)
{
    return !fails(path, nullptr) && platform::MakeDataFolder(path, nullptr);
}

bool FakeFiles::makePrivateFolder(const QString& path, QString* error)
{
    return !fails(path, error) && platform::MakePrivateFolder(path, error);
}

void ManualTasks::post(QObject* context, Task task)
{
    // In immediate mode the task runs right away and is never queued.
    if (immediate) {
        task();
        return;
    }
    // QPointer lets runPending detect a context destroyed after posting.
    m_pending.enqueue({QPointer<QObject>(context), std::move(task)});
}

int ManualTasks::runPending()
{
    int ran = 0;
    // The queue is checked on every pass, so tasks posted by running tasks also run in the same
    // call. A task whose context has been destroyed is dropped and not counted.
    while (!m_pending.isEmpty()) {
        Posted posted = m_pending.dequeue();
        if (posted.context) {
            posted.task();
            ++ran;
        }
    }
    return ran;
}

bool FakeSecretStore::store(const QString& key, const QString& label, const QString& secret, QString* error)
{
    ++calls;
    if (!available) {
        *error = QStringLiteral("桌面的密码保管服务无法使用（测试）。");
        return false;
    }
    kept.insert(key, secret);
    labels.insert(key, label);
    return true;
}

std::optional<QString> FakeSecretStore::lookup(const QString& key, QString* error)
{
    ++calls;
    if (!available) {
        *error = QStringLiteral("桌面的密码保管服务无法使用（测试）。");
        return std::nullopt;
    }
    return kept.contains(key) ? std::optional<QString>(kept.value(key)) : std::nullopt;
}

// Removing always succeeds and does not look at `available`.
bool FakeSecretStore::remove(const QString& key, QString*)
{
    ++calls;
    kept.remove(key);
    labels.remove(key);
    return true;
}

platform::ReadOutcome FakeFileReading::read(QWidget*, const platform::ReadRequest& request, QByteArray* bytes,
                                            QString* error)
{
    requests.append(request);
    if (cancel) {
        // The cancel flag is cleared here, so only the next read is cancelled.
        cancel = false;
        return platform::ReadOutcome::Cancelled;
    }
    // A read the real checks refuse, including one over maxBytes, becomes Refused.
    return platform::ReadRegularFile(request.path, request.maxBytes, bytes, error)
               ? platform::ReadOutcome::Read
               : platform::ReadOutcome::Refused;
}

} // namespace vantrel::test
