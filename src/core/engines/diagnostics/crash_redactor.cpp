/*
 * Rewrites text in a fixed chain of regular-expression passes, each working on the output of the
 * one before: folders, e-mail addresses, user variables, path tails after a marker, other paths,
 * then names. Every pass goes through replace_each, so only the pattern and the replacement
 * differ. The order carries meaning: the folder passes plant the markers that marker_tail consumes
 * and that any_path steps around, so moving a pass changes what the later ones can see.
 */
#include "core/engines/diagnostics/crash_redactor.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace crash_redactor {

namespace {

const QRegularExpression& email()
{
    static const QRegularExpression re(QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})"));
    return re;
}

const QRegularExpression& user_variable()
{
    static const QRegularExpression re(QStringLiteral(R"((USERNAME|USER|LOGNAME)=\S+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Directory parts may hold spaces; the last part holds spaces only when it
// ends in a file type ("board minutes.pdf").
const QString& dirs_and_last()
{
    // Quotes, angle brackets, pipes and line breaks end a path, so a quoted path stops at its
    // quote and a following marker is not swallowed. In "a b/readme now" the directory part takes
    // "a b/" and the last part stops after "readme", as no file type follows.
    static const QString s = QStringLiteral(
        R"((?:[^\\/'"<>|\r\n]*[\\/])*)"
        R"((?:[^\\/'"<>|:\r\n]*\.[A-Za-z0-9]{1,8}(?![A-Za-z0-9])|[^\s'"<>|:\\/]*))");
    return s;
}

// The rest of a path after a folder marker.
const QRegularExpression& marker_tail()
{
    // Group 1 holds the marker alone, which lets redact keep it and cut it off the tail. A marker
    // with no separator after it does not match and stays as it is.
    static const QRegularExpression re(QStringLiteral(R"((<CASE>|<HOME>)[\\/]+)") + dirs_and_last());
    return re;
}

// A path that starts here: drive, network or root form, not inside a word
// and not the tail of a marker (handled above).
const QRegularExpression& any_path()
{
    // The lookbehinds are what keep "and/or" whole and stop the slash in "<HOME>/<name>.pdf" from
    // starting a second path.
    static const QRegularExpression re(QStringLiteral(R"((?<![A-Za-z0-9])(?<!<HOME>)(?<!<CASE>))"
                                                      R"((?:\\\\[?.]\\[A-Za-z]:[\\/]|[A-Za-z]:[\\/]|\\\\|/))") +
                                       dirs_and_last());
    return re;
}

// "<name>" and the lower-cased file type of a path's last part.
QString name_of(const QString& path)
{
    // Trailing separators are skipped first, so "/a/docs/" is judged by "docs" and not by an empty
    // last part.
    qsizetype end = path.size();
    while (end > 0 && (path[end - 1] == u'/' || path[end - 1] == u'\\'))
        --end;
    qsizetype start = end;
    while (start > 0 && path[start - 1] != u'/' && path[start - 1] != u'\\')
        --start;
    const QString last = path.mid(start, end - start);
    static const QRegularExpression type(QStringLiteral(R"(\.[A-Za-z0-9]{1,8}$)"));
    const QRegularExpressionMatch m = type.match(last);
    // A match at position 0 is a dot file such as ".bashrc", whose whole name would otherwise pass
    // for a file type. "Brief.PDF" gives "<name>.pdf".
    const QString suffix = m.hasMatch() && m.capturedStart() > 0 ? m.captured().toLower() : QString();
    return QStringLiteral("<name>") + suffix;
}

// Matches are found in the original text and the result is built beside it, so a replacement is
// inserted literally and never scanned again in the same pass. Empty matches are skipped and their
// surroundings copied unchanged.
template <typename Replace>
QString replace_each(const QString& text, const QRegularExpression& re, Replace replace)
{
    QString out;
    qsizetype pos = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() == 0)
            continue;
        out += QStringView(text).mid(pos, m.capturedStart() - pos);
        out += replace(m);
        pos = m.capturedEnd();
    }
    out += QStringView(text).mid(pos);
    return out;
}

QString replace_folder(const QString& text, const QString& folder, const QString& marker)
{
    const QString pattern = folder_pattern(folder);
    if (pattern.isEmpty())
        return text;
    const QRegularExpression re(
        pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return replace_each(text, re, [&](const QRegularExpressionMatch&) { return marker; });
}

// One pass for every name, the longest first so a name that holds a
// shorter one is taken whole.
QString replace_names(const QString& text, const QStringList& names)
{
    static const QRegularExpression spaces(QStringLiteral(R"([\s_]+)"));
    QStringList words;
    for (const QString& name : names) {
        const QString trimmed = name.simplified();
        if (trimmed.size() < 3)
            continue;
        // Spaces and underscores are interchangeable between the parts of a name: "Doe v Roe" also
        // finds "doe_v_roe".
        QStringList parts;
        for (const QString& part : trimmed.split(spaces, Qt::SkipEmptyParts))
            parts << QRegularExpression::escape(part);
        words << parts.join(QStringLiteral(R"([\s_]+)"));
    }
    if (words.isEmpty())
        return text;
    // Names that differ only in spaces or underscores give the same pattern by now.
    words.removeDuplicates();
    // Alternation takes the first branch that fits, not the longest: with "Doe" ahead of "Doe v
    // Roe" the text would keep " v Roe".
    std::stable_sort(words.begin(), words.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QRegularExpression re(
        QStringLiteral(R"((?<![\p{L}\p{N}_])(?:)") + words.join(u'|') + QStringLiteral(R"()(?![\p{L}\p{N}_]))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return replace_each(text, re, [](const QRegularExpressionMatch&) { return QStringLiteral("<name>"); });
}

} // namespace

QString folder_pattern(const QString& folder)
{
    static const QRegularExpression separators(QStringLiteral(R"([\\/]+)"));
    QString trimmed = folder;
    while (!trimmed.isEmpty() && (trimmed.endsWith(u'/') || trimmed.endsWith(u'\\')))
        trimmed.chop(1);
    // The split drops leading separators, so their presence is noted here and put back into the
    // pattern; otherwise the leading slash would be left standing before the marker.
    const bool rooted = !trimmed.isEmpty() && (trimmed.front() == u'/' || trimmed.front() == u'\\');
    const QStringList segments = trimmed.split(separators, Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return {};
    QStringList escaped;
    for (const QString& segment : segments)
        escaped << QRegularExpression::escape(segment);
    // A run of separators matches between segments, so doubled backslashes in quoted text are
    // found too.
    QString pattern = escaped.join(QStringLiteral(R"([\\/]+)"));
    if (rooted)
        pattern.prepend(QStringLiteral(R"([\\/]+)"));
    // Only a whole trailing segment: "Doe_v_Roe" is not "Doe_v_Roe-2".
    return pattern + QStringLiteral(R"((?![\p{L}\p{N}_.\-]))");
}

QString redact(const QString& text, const QString& home, const QString& case_dir, const QStringList& names)
{
    if (text.isEmpty())
        return text;
    // The specific folders go first: the generic path rule would hide them.
    QString out = replace_folder(text, case_dir, QStringLiteral("<CASE>"));
    out = replace_folder(out, home, QStringLiteral("<HOME>"));
    out = replace_each(out, email(), [](const QRegularExpressionMatch&) { return QStringLiteral("<REDACTED>"); });
    out = replace_each(out, user_variable(), [](const QRegularExpressionMatch& m) {
        const QString matched = m.captured();
        return matched.left(matched.indexOf(u'=')) + QStringLiteral("=<REDACTED>");
    });
    out = replace_each(out, marker_tail(), [](const QRegularExpressionMatch& m) {
        return m.captured(1) + u'/' + name_of(m.captured().mid(m.capturedLength(1)));
    });
    out = replace_each(out, any_path(), [](const QRegularExpressionMatch& m) { return name_of(m.captured()); });
    return replace_names(out, names);
}

} // namespace crash_redactor
