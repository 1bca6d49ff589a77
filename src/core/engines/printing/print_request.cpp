/*
 * Turns a print job's ids, its excluded set and its per-sheet count into the sources that print
 * and the sheets they need. Source keys take precedence; bare slide ids are made into keys first,
 * because the excluded set holds keys. The sheet count and the slides-only test both go through
 * included_sources, so they agree on what is left.
 */
#include "core/engines/printing/print_request.h"

#include "core/engines/printing/handouts.h"
#include "core/engines/printing/selection.h"
#include "core/engines/printing/source_keys.h"

using namespace Qt::StringLiterals;

namespace qh::printing {

namespace {

const QString& slide_prefix()
{
    // Built once and then shared. The separator belongs to the prefix, so a longer kind name
    // starting with "slide" would not match.
    static const QString prefix = to_string(SourceKind::Slide) + KEY_SEPARATOR;
    return prefix;
}

// Bare slide ids come from the deck; an empty one names nothing to print.
QStringList keys_of_slides(const QStringList& slide_ids)
{
    QStringList keys;
    for (const QString& id : slide_ids) {
        if (!id.isEmpty())
            keys.append(slide_prefix() + id);
    }
    return keys;
}

} // namespace

Duplex duplex_from_string(const QString& text)
{
    if (text.isEmpty())
        return Duplex::None;
    return text == u"long" ? Duplex::LongEdge : Duplex::ShortEdge;
}

// One-sided is an empty text, so each value comes back unchanged through duplex_from_string.
QString to_string(Duplex duplex)
{
    switch (duplex) {
    case Duplex::None:
        return {};
    case Duplex::LongEdge:
        return u"long"_s;
    case Duplex::ShortEdge:
        return u"short"_s;
    }
    return {};
}

QStringList PrintRequest::included_sources() const
{
    return included(source_keys.isEmpty() ? keys_of_slides(slide_ids) : source_keys, excluded);
}

QStringList PrintRequest::included_slide_ids() const
{
    QStringList ids;
    if (!source_keys.isEmpty()) {
        for (const QString& key : included(source_keys, excluded)) {
            if (key.startsWith(slide_prefix()))
                ids.append(key.mid(slide_prefix().size()));
        }
        return ids;
    }
    for (const QString& id : slide_ids) {
        // A bare id gets its prefix only for the lookup in the excluded keys; the id itself is
        // returned.
        if (!id.isEmpty() && !excluded.contains(slide_prefix() + id))
            ids.append(id);
    }
    return ids;
}

bool PrintRequest::prints_only_slides() const
{
    for (const QString& key : included_sources()) {
        if (!key.startsWith(slide_prefix()))
            return false;
    }
    return true;
}

int PrintRequest::sheets() const { return sheet_count(int(included_sources().size()), per_sheet); }

} // namespace qh::printing
