#include "core/diagnostics/redaction.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& embedded_path()
{
    // A start form (long/device path, drive path, network path, root slash),
    // directory parts that may hold spaces, then a last part that holds blanks
    // only when it ends in an extension.
    static const QRegularExpression re(
        QStringLiteral(R"((?:\\\\[?.]\\[A-Za-z]:[\\/]|[A-Za-z]:[\\/]|\\\\|/))"
                       R"((?:[^\\/'"<>|\r\n]*[\\/])*)"
                       // A last part with an extension may hold spaces ("board minutes.pdf").
                       R"((?:[^\\/'"<>|:\r\n]*\.[A-Za-z0-9]{1,8}(?![A-Za-z0-9])|[^\s'"<>|:\\/]*))"));
    return re;
}

} // namespace

QString debug_name(const QString& path)
{
    QString stripped = path;
    while (!stripped.isEmpty() && (stripped.endsWith(QLatin1Char('/')) || stripped.endsWith(QLatin1Char('\\'))))
        stripped.chop(1);
    qsizetype cut = -1;
    for (qsizetype i = stripped.size() - 1; i >= 0; --i) {
        if (stripped[i] == QLatin1Char('/') || stripped[i] == QLatin1Char('\\')) {
            cut = i;
            break;
        }
    }
    const QString last = stripped.mid(cut + 1);
    return last.isEmpty() ? stripped : last;
}

QString redact_path(const QString& path)
{
    const QString name = debug_name(path);
    if (name.isEmpty())
        return name;
    // The file type helps a diagnosis and names nobody.
    static const QRegularExpression type(QStringLiteral(R"(\.[A-Za-z0-9]{1,8}$)"));
    const QRegularExpressionMatch m = type.match(name);
    const QString suffix = m.hasMatch() && m.capturedStart() > 0 ? m.captured().toLower() : QString();
    return QStringLiteral("<name>") + suffix;
}

QString redact_path(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString::fromLatin1(REDACTED_NONE);
    if (!value.canConvert<QString>())
        return QStringLiteral("<path>");
    return redact_path(value.toString());
}

QString redact_text(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    auto it = embedded_path().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(pos, m.capturedStart() - pos);
        out += redact_path(m.captured());
        pos = m.capturedEnd();
    }
    out += QStringView(text).mid(pos);
    return out;
}

QString redact_text(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString::fromLatin1(REDACTED_NONE);
    if (!value.canConvert<QString>())
        return QStringLiteral("<message>");
    return redact_text(value.toString());
}
