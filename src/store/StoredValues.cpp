#include "store/StoredValues.h"

namespace vantrel
{
namespace
{

constexpr QChar Replacement(0xFFFD);

// The value of a text made of ASCII digits only; -1 for any other text or a value above `limit`.
qint64 plainNumber(QStringView text, qint64 limit)
{
    if (text.isEmpty())
        return -1;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return -1;
    }
    return value;
}

} // namespace

int CategoryOfStatus(const QString& statusText)
{
    const qint64 value = plainNumber(QStringView(statusText).trimmed(), StatusCategoryCount);
    return value >= 1 ? int(value) : 0;
}

quint32 StoredColour(const QString& storedText, quint32 fallback)
{
    const qint64 value = plainNumber(QStringView(storedText).trimmed(), MaxStoredColour);
    return value >= 0 ? quint32(value) : fallback;
}

QString DisplayText(const QString& stored)
{
    if (!stored.contains(QChar(0)))
        return stored;
    QString shown = stored;
    shown.replace(QChar(0), Replacement);
    return shown;
}

} // namespace vantrel
