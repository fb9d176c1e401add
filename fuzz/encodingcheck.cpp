#include "fuzzchecks.h"

#include "tablefile.h"

#include <QStringDecoder>

// Any bytes a client's program may save as text: refused with a reason, or
// made into bytes whose text holds no control character but tabs and line
// breaks, and that the choice takes again as they are.
QString checkEncodingChoice(QByteArrayView input)
{
    QByteArray bytes = input.toByteArray();
    QString reason;
    if (!clientTextBytes(bytes, reason))
        return reason.isEmpty() ? QStringLiteral("a refused text without a reason") : QString();
    const QString text = decodeClientText(bytes);
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            return QStringLiteral("control character %1 let through").arg(c.unicode());
    TextEncoding encoding = TextEncoding::Utf8;
    if (!clientTextEncoding(bytes, encoding, reason))
        return QStringLiteral("the prepared bytes are refused: ") + reason;
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE)
        return QStringLiteral("UTF-16 left as it was");
    return {};
}
