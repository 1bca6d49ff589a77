/*
 * Swaps a label and a line edit on a two-page stack, with the label holding the accepted title. An
 * event filter on both children starts the edit on a double click and ends it on focus loss, while
 * the editor's own signals end it too. One editing flag makes these overlapping endings count as a
 * single commit.
 */
#include "ui/widgets/inputs/labeled_input_title_rename.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

LabeledInputTitleRename::LabeledInputTitleRename(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    stack = new QStackedWidget(this);
    stack->setStyleSheet(QStringLiteral("background: transparent;"));

    label = new QLabel(text, stack);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: transparent;"));

    edit = new QLineEdit(text, stack);
    edit->setAlignment(Qt::AlignCenter);

    stack->addWidget(label);
    stack->addWidget(edit);
    stack->setCurrentWidget(label);
    row->addWidget(stack);

    label->installEventFilter(this);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::returnPressed, this, &LabeledInputTitleRename::commit);
    connect(edit, &QLineEdit::editingFinished, this, &LabeledInputTitleRename::commit);
}

void LabeledInputTitleRename::set_text(const QString& text)
{
    label->setText(text);
    edit->setText(text);
}

QString LabeledInputTitleRename::text() const { return label->text(); }

void LabeledInputTitleRename::set_label_style(const QString& style_sheet) { label->setStyleSheet(style_sheet); }

void LabeledInputTitleRename::set_edit_style(const QString& style_sheet) { edit->setStyleSheet(style_sheet); }

void LabeledInputTitleRename::setAlignment(Qt::Alignment alignment)
{
    label->setAlignment(alignment);
    edit->setAlignment(alignment);
}

bool LabeledInputTitleRename::is_editing() const { return m_editing; }

bool LabeledInputTitleRename::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label && event->type() == QEvent::MouseButtonDblClick) {
        begin_edit();
        // The double click is consumed here, so the label does not handle it as well.
        return true;
    }
    if (watched == edit && event->type() == QEvent::FocusOut) {
        // Commits before the editor handles the event; the editingFinished it may then emit finds
        // the flag already cleared.
        commit();
        return false; // the line edit still sees its focus loss
    }
    return QWidget::eventFilter(watched, event);
}

void LabeledInputTitleRename::begin_edit()
{
    // Reloads the accepted title, which drops whatever a rejected blank edit left in the editor.
    edit->setText(label->text());
    m_editing = true;
    stack->setCurrentWidget(edit);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void LabeledInputTitleRename::commit()
{
    // Return, the end of editing and the focus loss all arrive here; only
    // the first of them counts. The flag is cleared before the page switch,
    // which itself takes the focus from the editor and re-enters.
    if (!m_editing)
        return;
    m_editing = false;
    // Read before the page switch, and trimmed, so "  Cave " becomes "Cave".
    const QString title = edit->text().trimmed();
    stack->setCurrentWidget(label);
    // Blank input leaves the old title in place and emits nothing. An unchanged title is still
    // announced, with the label updated before either signal goes out.
    if (!title.isEmpty()) {
        label->setText(title);
        emit textChanged(title);
        emit editingFinished(title);
    }
}
