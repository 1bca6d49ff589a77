/*
 * Fills {name} tokens in a template and converts between a field's fractional anchor and its
 * rectangle on the page. resolve_text() looks up each match in token_value(), where no value means
 * an unknown name and an empty string means a known name with nothing to print. field_rect() and
 * normalized_position() share anchor_offset(), so they must be given the same alignment to undo
 * each other.
 */
#include "core/engines/printing/fields.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qh::printing {

namespace {

// A missing number becomes an empty string, so {page} without a page prints nothing instead of its
// braces.
QString number_text(const std::optional<int>& value) { return value ? QString::number(*value) : QString(); }

std::optional<QString> token_value(const QString& name, const FieldContext& c)
{
    if (name == u"case")
        return c.case_name;
    if (name == u"document")
        return c.document;
    if (name == u"exhibit")
        return c.exhibit;
    if (name == u"date")
        return c.date;
    if (name == u"time")
        return c.time;
    if (name == u"path")
        return c.path;
    if (name == u"page")
        return number_text(c.page);
    if (name == u"pages")
        return number_text(c.pages);
    return std::nullopt;
}

// Distance from the field's left edge to the point that x describes.
double anchor_offset(Alignment align, double width)
{
    switch (align) {
    case Alignment::Left:
        return 0.0;
    case Alignment::Center:
        return width / 2.0;
    case Alignment::Right:
        return width;
    }
    return 0.0;
}

} // namespace

QString to_string(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return u"left"_s;
    case Alignment::Center:
        return u"center"_s;
    case Alignment::Right:
        return u"right"_s;
    }
    return {};
}

std::optional<Alignment> alignment_from_string(const QString& text)
{
    // The match is exact and case-sensitive: "Left" gives nothing.
    for (Alignment a : ALIGNMENTS) {
        if (to_string(a) == text)
            return a;
    }
    return std::nullopt;
}

const QStringList& TOKENS()
{
    // Each name here has its branch in token_value(); a new token needs both.
    static const QStringList tokens = {u"case"_s, u"document"_s, u"exhibit"_s, u"date"_s,
                                       u"time"_s, u"path"_s,     u"page"_s,    u"pages"_s};
    return tokens;
}

QString resolve_text(const QString& template_text, const FieldContext& context)
{
    if (template_text.isEmpty())
        return {};
    static const QRegularExpression token(u"\\{(\\w+)\\}"_s, QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype last = 0;
    auto it = token.globalMatch(template_text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<QString> value = token_value(match.captured(1), context);
        // Copies the literal text since the previous match. Inserted values are not scanned again,
        // so a case name containing "{page}" prints as written.
        out += template_text.mid(last, match.capturedStart() - last);
        out += value ? *value : match.captured(0);
        last = match.capturedEnd();
    }
    out += template_text.mid(last);
    return out;
}

QRectF field_rect(const QRectF& page, double x, double y, double width, double height, Alignment align)
{
    if (page.isEmpty())
        return {};
    const double anchor_x = page.left() + x * page.width();
    const double anchor_y = page.top() + y * page.height();
    const double raw_left = anchor_x - anchor_offset(align, width);
    // On a page 600 wide from 0, a centred field of width 200 at x = 1 has a raw left of 500 and
    // is pulled back to 400. The inner max pins a field wider than the page to the left edge.
    const double left = std::min(std::max(raw_left, page.left()), std::max(page.left(), page.right() - width));
    const double top = std::min(std::max(anchor_y, page.top()), std::max(page.top(), page.bottom() - height));
    return {left, top, width, height};
}

QPointF normalized_position(const QRectF& page, const QRectF& field, Alignment align)
{
    if (page.isEmpty())
        return {0.0, 0.0};
    // Works from where the field actually sits, so one that was pulled back onto the page yields
    // the adjusted position: left 400 and width 200, centred on a 600 page, gives 500 / 600.
    // Vertically the top edge is the anchor for every alignment.
    const double anchor_x = field.left() + anchor_offset(align, field.width());
    return {(anchor_x - page.left()) / page.width(), (field.top() - page.top()) / page.height()};
}

} // namespace qh::printing
