#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

class CaseDocument;
class QTextDocument;

// A text box's stored `content` section as values: the box-level style and
// the words (as HTML, which carries every run's format and highlight). The
// item draws it; a style edit is worked out here, on the record, and asked
// of the case document as one section write.
namespace text_box_content {

inline const QString FONT_FAMILY = QStringLiteral("font_family");
inline const QString FONT_SIZE = QStringLiteral("font_size");
inline const QString BOLD = QStringLiteral("bold");
inline const QString ITALIC = QStringLiteral("italic");
inline const QString UNDERLINE = QStringLiteral("underline");
inline const QString STRIKEOUT = QStringLiteral("strikeout");
inline const QString COLOR = QStringLiteral("color");
inline const QString ALIGNMENT = QStringLiteral("alignment");

struct Style
{
    QString font_family = QStringLiteral("Arial");
    int font_size = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    QColor color{0, 0, 0};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;

    friend bool operator==(const Style&, const Style&) = default;
};

// The style a section stores; the defaults for keys it lacks or holds out of range.
Style style_of(const QVariantMap& content);
// `style` with each property present in `properties` (the keys above).
Style with_properties(Style style, const QVariantMap& properties);
// The style's keys as a section stores them.
QVariantMap style_section(const Style& style);

// Merges the box-level style over every character (and over the empty
// block, which the first typed words take it from). Backgrounds, and so
// highlighted ranges, are kept.
void apply_style(QTextDocument& document, const Style& style);

// The section after a style edit: the properties given over the stored
// style, merged over the stored words as the box merges them. An alignment
// alone leaves the words as they are (it lays them out, it is no format).
QVariantMap restyled(const QVariantMap& content, const QVariantMap& properties);

// Asks the case document for one style edit of the boxes: each box whose
// stored style differs gets its restyled `content` (and, for a colour, the
// pen colour its `visuals` keep), all in one undo step named `text`. False
// when nothing differed or the document refused.
// Edits of one gesture (the same non-zero `gesture`) are one step.
bool restyle(CaseDocument& document, const QStringList& box_ids, const QVariantMap& properties, const QString& text,
             quint64 gesture = 0);

} // namespace text_box_content
