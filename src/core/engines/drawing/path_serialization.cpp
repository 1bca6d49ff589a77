/*
 * Turns a painter path into base64 text and back. Writing is a plain dump of Qt's stream form,
 * while reading passes through a row of gates: text length, ASCII, strict base64, then a walk over
 * the raw bytes. A missing or empty value gives an empty path silently, and a failed gate gives
 * one with a logged reason. Qt's own path reader runs last, on a second stream that starts again
 * at the first byte. The walk mirrors the stream layout byte for byte, so a change to the written
 * form has to be matched there.
 */
#include "core/engines/drawing/path_serialization.h"

#include <QDataStream>
#include <QIODevice>
#include <QLoggingCategory>
#include <cmath>
#include <exception>

namespace {

Q_LOGGING_CATEGORY(lc_path, "quillharbor.core.engines.drawing.path_serialization")

// Stream layout of a path: qint32 count, then per element qint32 type and two
// doubles, then qint32 start of the last sub-path and qint32 fill rule.
constexpr qsizetype ELEMENT_BYTES = 4 + 8 + 8;

QString status_name(QDataStream::Status status)
{
    switch (status) {
    case QDataStream::Ok:
        return QStringLiteral("Ok");
    case QDataStream::ReadPastEnd:
        return QStringLiteral("ReadPastEnd");
    case QDataStream::ReadCorruptData:
        return QStringLiteral("ReadCorruptData");
    case QDataStream::WriteFailed:
        return QStringLiteral("WriteFailed");
    }
    // A status without a case above is logged as its number, so the warning still tells it apart.
    return QString::number(int(status));
}

void warn_corrupt(const QString& status)
{
    qCWarning(lc_path).noquote()
        << QStringLiteral("discarding corrupt QPainterPath blob (stream status=%1)").arg(status);
}

// Checks count, size and element order before Qt trusts the bytes: Qt reads
// the count as given and later walks curve elements in threes.
bool well_formed(const QByteArray& bytes, QString* reason)
{
    QDataStream in(bytes);
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok) {
        *reason = status_name(in.status());
        return false;
    }
    // An empty path is its count alone, with no elements, start index or fill rule after it to
    // check.
    if (count == 0)
        return true;
    if (count < 0 || count > path_serialization::MAX_PATH_ELEMENTS) {
        *reason = QStringLiteral("element count %1 out of bounds").arg(count);
        return false;
    }
    // Three elements need 4 + 3 * 20 + 8 = 72 bytes. Because the size must match exactly, the
    // reads below cannot run past the end and need no status check of their own.
    const qsizetype expected = 4 + qsizetype(count) * ELEMENT_BYTES + 8;
    if (bytes.size() != expected) {
        *reason = bytes.size() < expected ? status_name(QDataStream::ReadPastEnd) : QStringLiteral("trailing bytes");
        return false;
    }
    // Data elements still owed to the current curve. A move, a curve and its two data elements
    // take it through 0, 2, 1, 0; a third data element is then refused, as is any other type while
    // it is above 0.
    int pending_curve_data = 0;
    for (qint32 i = 0; i < count; ++i) {
        qint32 type = 0;
        double x = 0;
        double y = 0;
        in >> type >> x >> y;
        const bool data_element = type == QPainterPath::CurveToDataElement;
        const bool valid = type >= QPainterPath::MoveToElement && type <= QPainterPath::CurveToDataElement;
        const bool order_ok = pending_curve_data > 0 ? data_element : !data_element;
        // Qt silently drops non-finite points, which would break a curve's triple.
        const bool finite = std::isfinite(x) && std::isfinite(y);
        if (!valid || !order_ok || !finite || (i == 0 && type != QPainterPath::MoveToElement)) {
            *reason = status_name(QDataStream::ReadCorruptData);
            return false;
        }
        if (type == QPainterPath::CurveToElement)
            pending_curve_data = 2;
        else if (data_element)
            --pending_curve_data;
    }
    qint32 c_start = 0;
    qint32 fill_rule = 0;
    in >> c_start >> fill_rule;
    // A non-zero remainder means the list stopped inside a curve. The start is an index into the
    // elements, so it must lie in 0 to count - 1.
    if (pending_curve_data != 0 || c_start < 0 || c_start >= count ||
        (fill_rule != Qt::OddEvenFill && fill_rule != Qt::WindingFill)) {
        *reason = status_name(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

} // namespace

namespace path_serialization {

QString serialize_painter_path(const QPainterPath& path)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << path;
    }
    return QString::fromLatin1(bytes.toBase64());
}

QPainterPath deserialize_painter_path(const QVariant& stored)
{
    try {
        if (!stored.isValid() || stored.isNull())
            return {};
        const QString text = stored.toString();
        if (text.isEmpty())
            return {};
        if (text.size() > MAX_PATH_BLOB_CHARS) {
            warn_corrupt(QStringLiteral("blob of %1 characters over the limit").arg(text.size()));
            return {};
        }
        // Runs on the UTF-16 text, before toLatin1 narrows each character to one byte and loses
        // what it was.
        for (const QChar c : text) {
            if (c.unicode() > 0x7f) {
                warn_corrupt(QStringLiteral("not base64"));
                return {};
            }
        }
        // Without the abort flag Qt skips characters outside the base64 alphabet and would decode
        // damaged text into shifted bytes.
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            warn_corrupt(QStringLiteral("not base64"));
            return {};
        }
        QString reason;
        if (!well_formed(*decoded, &reason)) {
            warn_corrupt(reason);
            return {};
        }
        QDataStream in(*decoded);
        QPainterPath path;
        in >> path;
        if (in.status() != QDataStream::Ok) {
            warn_corrupt(status_name(in.status()));
            return {};
        }
        return path;
    } catch (const std::exception& e) {
        // Both handlers only log; control then drops to the empty path returned at the end.
        qCWarning(lc_path).noquote()
            << QStringLiteral("failed to deserialize QPainterPath blob: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        qCWarning(lc_path).noquote() << QStringLiteral("failed to deserialize QPainterPath blob: unknown error");
    }
    return {};
}

} // namespace path_serialization
