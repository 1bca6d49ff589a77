/*
 * Each action's apply builds a new stem from the old one and changes no member, so one action can
 * serve a whole batch. Actions that cut or insert by position convert the stem to a list of code
 * points, work on indexes there and convert back, so a surrogate pair is never split.
 * NumberingAction alone uses the index, and total is ignored throughout.
 */
#include "core/engines/file_tools/rename_actions.h"

#include <QList>
#include <QtGlobal>

#include <ctime>
#include <vector>

namespace file_tools {

namespace {

QList<uint> points(const QString& s) { return s.toUcs4(); }

// A count of -1 takes everything from the given position to the end.
QString from_points(const QList<uint>& p, qsizetype from = 0, qsizetype count = -1)
{
    const QList<uint> part = p.mid(from, count);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()), part.size());
}

bool is_cased(uint c) { return QChar::toLower(c) != c || QChar::toUpper(c) != c || QChar::isTitleCase(c); }

// Goes through a string because a full case mapping may yield several characters: "ß" in upper
// case is "SS".
QString full_case(uint c, bool upper)
{
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    return upper ? one.toUpper() : one.toLower();
}

} // namespace

QString RenameAction::apply(const QString& stem, int, int) const { return stem; }

ReplaceAction::ReplaceAction(QString find, QString replace, bool sensitive)
    : find_text(std::move(find)), replace_text(std::move(replace))
{
    case_sensitive = sensitive;
}

QString ReplaceAction::apply(const QString& stem, int, int) const
{
    // An empty search text matches everywhere without advancing, so the loop below would never
    // end. Here "ab" with "-" becomes "-a-b-".
    if (find_text.isEmpty()) {
        // Before each character and once at the end.
        const QList<uint> p = points(stem);
        QString out;
        for (qsizetype i = 0; i < p.size(); ++i)
            out += replace_text + from_points(p, i, 1);
        return out + replace_text;
    }
    const Qt::CaseSensitivity cs = case_sensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = stem.indexOf(find_text, from, cs);
        if (at < 0)
            break;
        out += stem.mid(from, at - from) + replace_text;
        // The search resumes after the match in the original stem, so inserted text is never
        // searched again: "a" to "aa" turns "aba" into "aabaa".
        from = at + find_text.size();
    }
    return out + stem.mid(from);
}

QString InsertAction::apply(const QString& stem, int, int) const
{
    const QList<uint> p = points(stem);
    // A position past the end appends, and a negative one inserts at the front.
    if (position >= p.size())
        return stem + text;
    const qsizetype at = std::max(0, position);
    return from_points(p, 0, at) + text + from_points(p, at);
}

QString DeleteAction::apply(const QString& stem, int, int) const
{
    const QList<uint> p = points(stem);
    const qsizetype from = std::max(0, start);
    if (from >= p.size() || count <= 0)
        return stem;
    // The end is capped at the stem's length. From "abcdef", start 2 and count 3 leave "abf".
    return from_points(p, 0, from) + from_points(p, std::min<qsizetype>(p.size(), from + count));
}

QString NumberingAction::apply(const QString& stem, int index, int) const
{
    // A positive break_every restarts the series: with 3, start 1 and increment 1, the files get
    // 1, 2, 3, 1, 2, 3.
    const qint64 effective = break_every > 0 ? index % break_every : index;
    // Zeros go after the sign: -7 padded to 4 is "-007".
    const qint64 value = qint64(start) + effective * increment;
    const QString digits = QString::number(value < 0 ? -value : value);
    // Padding only widens, so 12345 padded to 4 stays whole.
    const QString number = value < 0
        ? QLatin1Char('-') + digits.rightJustified(std::max(0, padding - 1), QLatin1Char('0'))
        : digits.rightJustified(std::max(0, padding), QLatin1Char('0'));
    if (position == QLatin1String("prefix"))
        return number + separator + stem;
    if (position == QLatin1String("suffix"))
        return stem + separator + number;
    if (position == QLatin1String("at")) {
        const QList<uint> p = points(stem);
        if (at_index >= p.size())
            return stem + separator + number;
        const qsizetype at = std::max(0, at_index);
        // The separator follows the number only: "photo" at 2 gives "ph0001_oto".
        return from_points(p, 0, at) + number + separator + from_points(p, at);
    }
    return stem;
}

QString title_case(const QString& text)
{
    QString out;
    bool after_cased = false;
    for (const uint c : points(text)) {
        // Any uncased character starts a new word, digits included, so "2nd file" becomes "2Nd
        // File".
        if (after_cased) {
            out += full_case(c, false);
        } else {
            const char32_t t = QChar::toTitleCase(c);
            out += QString::fromUcs4(&t, 1);
        }
        after_cased = is_cased(c);
    }
    return out;
}

QString CaseAction::apply(const QString& stem, int, int) const
{
    if (mode == QLatin1String("lower"))
        return stem.toLower();
    if (mode == QLatin1String("upper"))
        return stem.toUpper();
    if (mode == QLatin1String("title"))
        return title_case(stem);
    return stem;
}

DateAction::DateAction(QString pattern, QString where, QString joiner)
    : format(std::move(pattern)), position(std::move(where)), separator(std::move(joiner))
{
}

QString DateAction::apply(const QString& stem, int, int) const
{
    QString date;
    if (!format.isEmpty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
#ifdef Q_OS_WIN
        localtime_s(&local, &now);
#else
        localtime_r(&now, &local);
#endif
        const QByteArray fmt = format.toLocal8Bit();
        // strftime gives 0 both for an empty result and for one that does
        // not fit: the buffer grows until it holds what any conversion of
        // the format can write, and 0 then means the date is empty.
        const std::size_t enough = std::size_t(fmt.size()) * 128 + 256;
        std::vector<char> buffer(512);
        std::size_t n = 0;
        while ((n = std::strftime(buffer.data(), buffer.size(), fmt.constData(), &local)) == 0 &&
               buffer.size() < enough)
            buffer.resize(std::min(buffer.size() * 4, enough));
        date = QString::fromLocal8Bit(buffer.data(), qsizetype(n));
    }
    if (position == QLatin1String("prefix"))
        return date + separator + stem;
    // Any position other than "prefix" counts as a suffix. The separator is added even when the
    // date is empty.
    return stem + separator + date;
}

QString StripAction::apply(const QString& stem, int, int) const
{
    const QList<uint> p = points(stem);
    auto strip = [&](uint c) {
        // No set means white space, while a set that is present but empty strips nothing. The set
        // is single characters in any order, not a prefix to match.
        if (!chars)
            return QChar::isSpace(c);
        return points(*chars).contains(c);
    };
    qsizetype b = 0;
    qsizetype e = p.size();
    while (b < e && strip(p.at(b)))
        ++b;
    // Stopping at b keeps the length from going negative when every character is stripped; the
    // result is then empty.
    while (e > b && strip(p.at(e - 1)))
        --e;
    return from_points(p, b, e - b);
}

} // namespace file_tools
