/*
 * Runs the in-place edit of one flag part's words. begin_part_edit checks the flag and the part,
 * commits whatever editor is open and puts a new text item over the part as the flag's child. Keys
 * and loss of focus lead to commit or cancel, and both go through close, which takes the item out
 * of the scene. A commit hands the old and new words to a replaceable recorder. The open editor is
 * kept in one guarded pointer, which empties itself when the flag takes the editor down with it.
 */
#include "core/flag_timeline/flag_part_editor.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_commands.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/canvas/ghost_paint.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace {

QPointer<FlagPartEditor>& active()
{
    static QPointer<FlagPartEditor> editor;
    return editor;
}

// One undo step for the whole edit (none without an editable view).
void record_step(FlagItem* flag, const FlagPartId& part, const QString& old_text, const QString& new_text)
{
    flag_undo::record_flag_part_text(flag, part, old_text, new_text);
}

FlagPartTextRecorder& recorder()
{
    static FlagPartTextRecorder record = record_step;
    return record;
}

} // namespace

void set_flag_part_text_recorder(FlagPartTextRecorder record)
{
    // Calling an empty std::function throws, so the default takes its place here and commit can
    // call the recorder without a check.
    recorder() = record ? std::move(record) : FlagPartTextRecorder(record_step);
}

FlagPartEditor* active_editor() { return active().data(); }

void commit_active()
{
    if (FlagPartEditor* open = active().data())
        open->commit();
}

FlagPartEditor* begin_part_edit(FlagItem* flag, const std::optional<FlagPartId>& part)
{
    // A reference flag's words belong to its source timeline.
    if (!flag || !flag->is_flag() || flag->is_reference() || !flag->is_editable_part(part))
        return nullptr;
    // Has to come before the new editor is built: closing the old one clears the flag's editing
    // part, which on the same flag would wipe out the mark the new editor sets.
    commit_active();
    flag->set_selected_part(*part);
    auto* editor = new FlagPartEditor(flag, *part);
    active() = editor;
    return editor;
}

FlagPartEditor::FlagPartEditor(FlagItem* flag, const FlagPartId& part)
    : QGraphicsTextItem(flag), m_flag(flag), m_part(part), m_starting_text(flag->part_text(part))
{
    setFont(flag->part_font(part));
    document()->setDocumentMargin(0);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(qt_alignment(flag->part_format(part).align));
    document()->setDefaultTextOption(option);
    setPlainText(m_starting_text);
    setDefaultTextColor(Qt::black);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setZValue(1000);
    flag->set_editing_part(part);
    place();
    setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the first key typed replaces the old words.
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    setTextCursor(all);
}

void FlagPartEditor::place()
{
    FlagItem* f = m_flag.data();
    // Over the painted text; a part without a row of its own (an empty
    // footer, a hidden row) gets the whole box.
    const QRectF target = f->part_text_rect(m_part).value_or(f->bounding_rect());
    setTextWidth(std::max(target.width(), MIN_EDITOR_WIDTH));
    const double line = QFontMetricsF(font()).height();
    setPos(target.left(), target.top() + std::max(0.0, (target.height() - line) / 2.0));
}

void FlagPartEditor::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        cancel();
        return;
    }
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        commit();
        return;
    }
    if (enter) {
        textCursor().insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void FlagPartEditor::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (!ghost_paint::active(scene()))
        QGraphicsTextItem::paint(painter, option, widget);
}

void FlagPartEditor::focusOutEvent(QFocusEvent* event)
{
    QGraphicsTextItem::focusOutEvent(event);
    if (!m_closed)
        commit();
}

void FlagPartEditor::commit()
{
    if (m_closed)
        return;
    QString text = toPlainText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // Everything the recorder needs is copied out before close, so it runs with the part no longer
    // marked as being edited and reads nothing from an item due for deletion. Unchanged words make
    // no step.
    QPointer<FlagItem> target = m_flag;
    const FlagPartId part = m_part;
    const QString before = m_starting_text;
    close();
    if (target && text != before)
        recorder()(target.data(), part, before, text);
}

void FlagPartEditor::cancel()
{
    if (!m_closed)
        close();
}

void FlagPartEditor::close()
{
    // Set first because giving up the focus below calls focusOutEvent, which would otherwise
    // commit, even in the middle of a cancel.
    m_closed = true;
    if (active().data() == this)
        active() = nullptr;
    if (FlagItem* f = m_flag.data())
        f->set_editing_part(std::nullopt);
    clearFocus();
    if (QGraphicsScene* s = scene())
        s->removeItem(this);
    setParentItem(nullptr);
    // Deletion waits for the event loop, as close is reached from this item's own key and focus
    // handlers.
    deleteLater();
}
