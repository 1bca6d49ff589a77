/*
 * Grows a plain-text field with its wrapped text, up to a line limit. Each text change refreshes
 * the style and then the height, and each resize recomputes the height alone, because a new width
 * can wrap the text differently.
 */
#include "ui/widgets/map/map_name_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr double DOCUMENT_MARGIN = 2.0;

} // namespace

MapNameEdit::MapNameEdit(const QString& placeholder, QWidget* parent) : QTextEdit(parent)
{
    setPlaceholderText(placeholder);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next widget instead of entering a tab character.
    setTabChangesFocus(true);
    document()->setDocumentMargin(DOCUMENT_MARGIN);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(MIN_WIDTH);
    connect(this, &QTextEdit::textChanged, this, &MapNameEdit::refresh_look);
    refresh_look();
}

QString MapNameEdit::text() const { return toPlainText(); }

void MapNameEdit::setText(const QString& text) { setPlainText(text); }

void MapNameEdit::focusOutEvent(QFocusEvent* event)
{
    // The base class finishes its focus handling before listeners hear of the end of editing.
    QTextEdit::focusOutEvent(event);
    emit editingFinished();
}

void MapNameEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    apply_height();
}

void MapNameEdit::refresh_look()
{
    // Style comes first, since the height is measured with the font it leaves in force.
    apply_style();
    apply_height();
}

void MapNameEdit::apply_style()
{
    // The placeholder reads in italics; a name stands upright.
    const bool empty = toPlainText().isEmpty();
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0px 2px 0px 2px;"
                                 " color: rgba(235, 235, 235, 235); font-style: %1; }")
                      .arg(empty ? QStringLiteral("italic") : QStringLiteral("normal")));
}

void MapNameEdit::apply_height()
{
    QTextDocument* doc = document();
    const double margin = doc->documentMargin();
    // The floor keeps a viewport that is still very narrow from wrapping the text into needless
    // lines.
    doc->setTextWidth(std::max<double>(viewport()->width(), MIN_WIDTH) - 2 * margin);
    const double spacing = QFontMetricsF(font()).lineSpacing();
    const double body = doc->size().height() - 2 * margin;
    int lines = spacing > 0 ? int(std::nearbyint(body / spacing)) : 1;
    lines = std::clamp(lines, 1, MAX_LINES);
    // Two lines at a spacing of 14 give 28 + 4 + 2 = 34. The resize this causes computes the same
    // height again, so it settles.
    setFixedHeight(int(spacing * lines + 2 * margin + 2));
}
