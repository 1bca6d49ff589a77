/*
 * Builds and reads the colon-separated text of a source key: kind and id, plus a page number for
 * transcripts. The builders refuse an empty id or one holding the separator, so the split in parse
 * gives back exactly the pieces that were joined. A failure leaves as a SourceKeyError with the
 * offending value in its message, and is_valid turns the same parse into a yes or no. The kind
 * names stand in one switch that the reverse lookup also uses, so both directions agree.
 */
#include "core/engines/printing/source_keys.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace qh::printing {

namespace {

QString quoted(const QString& text) { return u"'"_s + text + u"'"_s; }

void check_id(const QString& id)
{
    if (id.isEmpty())
        throw SourceKeyError(u"id must be a non-empty string: "_s + quoted(id));
    // A separator inside an id would add a piece when parse splits the key: "page:a:b" has three
    // pieces where a page key has two.
    if (id.contains(KEY_SEPARATOR))
        throw SourceKeyError(u"id must not contain "_s + quoted(QString(KEY_SEPARATOR)) + u": "_s + quoted(id));
}

QString simple_key(SourceKind kind, const QString& id)
{
    check_id(id);
    return to_string(kind) + KEY_SEPARATOR + id;
}

// Digits 0-9 only (no sign, blank or other script's digits) and at least 1.
std::optional<int> positive_decimal(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // ok also turns false on overflow, so a run of digits too long for an int is refused. Leading
    // zeros pass: "007" gives 7, while "0" fails the range test.
    const int value = text.toInt(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

SourceKeyError::SourceKeyError(const QString& message) : std::invalid_argument(message.toStdString()) {}

QString to_string(SourceKind kind)
{
    switch (kind) {
    case SourceKind::Page:
        return u"page"_s;
    case SourceKind::Image:
        return u"image"_s;
    case SourceKind::Slide:
        return u"slide"_s;
    case SourceKind::Transcript:
        return u"transcript"_s;
    }
    return {};
}

std::optional<SourceKind> source_kind_from_string(const QString& text)
{
    // The match is exact, case included; a kind left out of KINDS would not be found here.
    for (SourceKind kind : KINDS) {
        if (to_string(kind) == text)
            return kind;
    }
    return std::nullopt;
}

QString SourceKey::text() const
{
    QString out = to_string(kind) + KEY_SEPARATOR + ident;
    if (kind == SourceKind::Transcript)
        out += KEY_SEPARATOR + QString::number(page.value_or(0));
    return out;
}

QString page_key(const QString& page_id) { return simple_key(SourceKind::Page, page_id); }

QString image_key(const QString& image_id) { return simple_key(SourceKind::Image, image_id); }

QString slide_key(const QString& slide_id) { return simple_key(SourceKind::Slide, slide_id); }

QString transcript_key(const QString& source_id, int page)
{
    if (page < 1)
        throw SourceKeyError(u"transcript page must be a positive int: "_s + QString::number(page));
    check_id(source_id);
    return to_string(SourceKind::Transcript) + KEY_SEPARATOR + source_id + KEY_SEPARATOR + QString::number(page);
}

SourceKey parse(const QString& key)
{
    if (key.isEmpty())
        throw SourceKeyError(u"not a source key: "_s + quoted(key));
    // split returns at least one piece even when the key has no separator, so front() is there to
    // read.
    const QStringList pieces = key.split(KEY_SEPARATOR);
    const QString& kind_text = pieces.front();
    const std::optional<SourceKind> kind = source_kind_from_string(kind_text);
    if (!kind)
        throw SourceKeyError(u"unknown source kind "_s + quoted(kind_text) + u": "_s + quoted(key));
    if (*kind == SourceKind::Transcript) {
        if (pieces.size() != 3 || pieces[1].isEmpty())
            throw SourceKeyError(u"transcript key needs source and page: "_s + quoted(key));
        const std::optional<int> page = positive_decimal(pieces[2]);
        if (!page)
            throw SourceKeyError(u"transcript page must be a positive int: "_s + quoted(key));
        return SourceKey{*kind, pieces[1], page};
    }
    if (pieces.size() != 2 || pieces[1].isEmpty())
        throw SourceKeyError(kind_text + u" key needs an id: "_s + quoted(key));
    return SourceKey{*kind, pieces[1], std::nullopt};
}

bool is_valid(const QString& key) noexcept
{
    // SourceKeyError derives from std::exception through std::invalid_argument, so a refused key
    // ends here and not at the noexcept boundary, which would end the program.
    try {
        parse(key);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qh::printing
