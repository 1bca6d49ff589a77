/*
 * Lays out a search field with previous, next and clear buttons and turns their events into
 * signals; it searches nothing itself. Return sends the text out, whoever searches reports back
 * through set_result_count, and that call alone enables the two step buttons.
 */
#include "ui/panels/focus_bars/focus_search_bar.h"

#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FocusSearchBar::FocusSearchBar(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    input = new QLineEdit(this);
    input->setPlaceholderText(qh::tr("Search document"));
    // Full width where the bar has room; shorter in a narrow canvas.
    input->setMinimumWidth(110);
    input->setMaximumWidth(160);
    input->setMaxLength(512);
    result_label = new QLabel(this);
    result_label->setStyleSheet(QStringLiteral("color: white;"));
    result_label->setMinimumWidth(70);
    prev_button = new QPushButton(QStringLiteral("<"), this);
    next_button = new QPushButton(QStringLiteral(">"), this);
    clear_button = new QPushButton(QStringLiteral("X"), this);
    for (QPushButton* b : {prev_button, next_button, clear_button})
        b->setFixedSize(26, 26);
    prev_button->setEnabled(false);
    next_button->setEnabled(false);
    row->addWidget(input);
    row->addWidget(prev_button);
    row->addWidget(result_label);
    row->addWidget(next_button);
    row->addWidget(clear_button);
    // The text goes out as typed, even when it is empty.
    connect(input, &QLineEdit::returnPressed, this, [this] { emit search_requested(input->text()); });
    connect(next_button, &QPushButton::clicked, this, &FocusSearchBar::next_result);
    connect(prev_button, &QPushButton::clicked, this, &FocusSearchBar::prev_result);
    connect(clear_button, &QPushButton::clicked, this, &FocusSearchBar::clear_search);
}

void FocusSearchBar::set_result_count(int current, int total, bool indexing)
{
    // A count of 0 can also mean that the document is still being read, so indexing picks the
    // wording. The step buttons are off in both cases.
    if (total <= 0) {
        result_label->setText(indexing ? qh::tr("Reading...") : qh::tr("No results"));
        prev_button->setEnabled(false);
        next_button->setEnabled(false);
        return;
    }
    // Both numbers are shown as given: 3 and 12 make 3/12. A single hit enables the buttons too.
    result_label->setText(QStringLiteral("%1/%2").arg(current).arg(total));
    prev_button->setEnabled(true);
    next_button->setEnabled(true);
}

void FocusSearchBar::clear_search()
{
    // Emptying the field starts no search, because only Return does. The signal goes last, so
    // listeners find the bar already reset.
    input->clear();
    result_label->clear();
    prev_button->setEnabled(false);
    next_button->setEnabled(false);
    emit search_cleared();
}
