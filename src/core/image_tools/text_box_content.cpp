/*
 * Works out text style edits on stored section maps, without touching any box on the canvas.
 * restyle() reads each box's record, overlays the requested properties on its stored style and
 * drops the boxes that would not change. For the others restyled() loads the words into a scratch
 * document, merges the style over them and writes HTML and plain text back. The resulting edits go
 * to the case document in a single set_sections() call.
 */
#include "core/image_tools/text_box_content.h"

#include "core/canvas/stored_metadata.h"
#include "core/document/case_document.h"
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

// Stored HTML may name files or addresses: nothing it points at is fetched.
class WordsOnly : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

namespace text_box_content {

Style style_of(const QVariantMap& content) { return with_properties(Style{}, content); }

// Overlays only what is present and valid, so a bad value keeps the one `style` came in with.
// Sizes from 1 to 1000 are accepted and cut to whole points: 10.7 becomes 10, while 0.5, 1001 or
// text that is no number is ignored.
Style with_properties(Style style, const QVariantMap& p)
{
    if (const QString family = p.value(FONT_FAMILY).toString(); !family.isEmpty())
        style.font_family = family.left(200);
    if (p.contains(FONT_SIZE)) {
        const double size = p.value(FONT_SIZE).toDouble();
        if (std::isfinite(size) && size >= 1 && size <= 1000)
            style.font_size = int(size);
    }
    style.bold = p.value(BOLD, style.bold).toBool();
    style.italic = p.value(ITALIC, style.italic).toBool();
    style.underline = p.value(UNDERLINE, style.underline).toBool();
    style.strikeout = p.value(STRIKEOUT, style.strikeout).toBool();
    if (p.contains(COLOR)) {
        const QVariant c = p.value(COLOR);
        // The colour may arrive as a QColor or as text such as "#ff0000". The type check is needed
        // because a string also counts as convertible to QColor.
        const QColor colour = c.canConvert<QColor>() && c.typeId() == QMetaType::QColor ? c.value<QColor>()
                                                                                        : QColor(c.toString());
        if (colour.isValid())
            style.color = colour;
    }
    if (p.contains(ALIGNMENT))
        style.alignment = Qt::Alignment(p.value(ALIGNMENT).toInt());
    return style;
}

// The colour is written as #rrggbb, so its alpha is not stored.
QVariantMap style_section(const Style& style)
{
    return {{FONT_FAMILY, style.font_family},
            {FONT_SIZE, style.font_size},
            {BOLD, style.bold},
            {ITALIC, style.italic},
            {UNDERLINE, style.underline},
            {STRIKEOUT, style.strikeout},
            {COLOR, style.color.name(QColor::HexRgb)},
            {ALIGNMENT, int(style.alignment)}};
}

// Switches that are off are written as well, so a run that was bold by itself becomes normal when
// the style is not bold. An invalid colour leaves the text colours as they are.
void apply_style(QTextDocument& document, const Style& style)
{
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFontFamilies({style.font_family});
    format.setFontPointSize(style.font_size);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.italic);
    format.setFontUnderline(style.underline);
    format.setFontStrikeOut(style.strikeout);
    if (style.color.isValid())
        format.setForeground(style.color);
    cursor.mergeCharFormat(format);
    cursor.mergeBlockCharFormat(format);
}

QVariantMap restyled(const QVariantMap& content, const QVariantMap& properties)
{
    const Style before = style_of(content);
    const Style after = with_properties(before, properties);
    // Starts from a copy so that keys which are not part of the style survive the edit.
    QVariantMap out = content;
    const QVariantMap keys = style_section(after);
    for (auto it = keys.begin(); it != keys.end(); ++it)
        out.insert(it.key(), it.value());
    // Levels out the alignment so the comparison sees only character formats. Going from left to
    // centred alone returns early with the stored HTML untouched; without stored HTML the code
    // goes on and builds it from the plain text.
    Style formats = after;
    formats.alignment = before.alignment;
    if (formats == before && out.contains(QStringLiteral("text_html")))
        return out;
    WordsOnly document;
    document.setDocumentMargin(0);
    const QString html = content.value(QStringLiteral("text_html")).toString();
    if (!html.isEmpty()) {
        document.setHtml(html);
        document.setDocumentMargin(0);
    } else {
        document.setPlainText(content.value(QStringLiteral("text")).toString());
    }
    apply_style(document, after);
    // Both forms are taken from the same document, so the HTML and the plain text agree.
    out.insert(QStringLiteral("text_html"), document.toHtml());
    out.insert(QStringLiteral("text"), document.toPlainText());
    return out;
}

bool restyle(CaseDocument& document, const QStringList& box_ids, const QVariantMap& properties, const QString& text,
             quint64 gesture)
{
    QList<CaseDocument::SectionEdit> edits;
    for (const QString& id : box_ids) {
        const std::optional<ObjectRecord> record = document.object(id);
        if (!record)
            continue;
        const QVariantMap content = record->section(MetadataSection::Content);
        const Style before = style_of(content);
        const Style after = with_properties(before, properties);
        // Turning bold on for three boxes of which one is already bold yields edits for two.
        if (after == before)
            continue;
        edits.append({id, MetadataSection::Content, restyled(content, properties), std::nullopt});
        if (after.color != before.color) {
            // The pen keys are laid over a copy of the stored visuals, so the other entries go
            // back with them. A box whose colour changes therefore adds two edits, content and
            // visuals.
            QVariantMap visuals = record->section(MetadataSection::Visuals);
            const QVariantMap pen = stored_metadata::pen_color_patch(after.color);
            for (auto it = pen.begin(); it != pen.end(); ++it)
                visuals.insert(it.key(), it.value());
            edits.append({id, MetadataSection::Visuals, visuals, std::nullopt});
        }
    }
    return !edits.isEmpty() && document.set_sections(edits, text, CaseDocument::History::Recorded, gesture);
}

} // namespace text_box_content
