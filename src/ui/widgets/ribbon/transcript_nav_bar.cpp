/*
 * Turns the bar's buttons and page field into request signals and displays what it is told through
 * show_page() and show_marks(). It does not navigate or store a range itself. refresh() reads the
 * page count from the bound transcript's reader and enables the controls to match, so it has to
 * run again when that reader's model changes.
 */
#include "ui/widgets/ribbon/transcript_nav_bar.h"

#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

TranscriptNavBar::TranscriptNavBar(QWidget* parent) : FocusModeToolbar(parent, Build::Bare)
{
    setObjectName(QStringLiteral("TranscriptNavBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Also adds the button to the list that refresh() enables and disables.
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setFixedHeight(22);
        controls.append(b);
        return b;
    };
    row->addWidget(new QLabel(qh::tr("Page"), this));
    page = new QLineEdit(this);
    page->setFixedSize(44, 22);
    controls.append(page);
    row->addWidget(page);
    total = new QLabel(QStringLiteral("/0"), this);
    row->addWidget(total);
    QPushButton* prev = button(qh::tr("\u25C0 Prev"));
    QPushButton* next = button(qh::tr("Next \u25B6"));
    row->addWidget(prev);
    row->addWidget(next);
    row->addSpacing(8);
    row->addWidget(new QLabel(qh::tr("From"), this));
    from = new QLineEdit(this);
    // The range fields are display only, filled by show_marks(). They stay out of the controls
    // list, so refresh() does not touch them.
    from->setReadOnly(true);
    from->setFixedSize(64, 22);
    row->addWidget(from);
    QPushButton* set = button(qh::tr("Set"));
    row->addWidget(set);
    row->addWidget(new QLabel(qh::tr("To"), this));
    to = new QLineEdit(this);
    to->setReadOnly(true);
    to->setFixedSize(64, 22);
    row->addWidget(to);
    QPushButton* end = button(qh::tr("End"));
    row->addWidget(end);
    row->addSpacing(10);
    mark = button(qh::tr("Mark Designation"));
    mark->setObjectName(QStringLiteral("TranscriptClipBtn"));
    mark->setToolTip(qh::tr("Mark the selection as a designation (viewable in Resource Manager \u25B8 Clips)"));
    row->addWidget(mark);
    row->addStretch(1);

    connect(page, &QLineEdit::returnPressed, this, [this]() {
        const QString text = page->text().trimmed();
        // Accepts ASCII digits only: " 12 " requests page 12, while "-3" or "4a" is ignored. The
        // number is not compared with the page count, and one too large for an int arrives as 0,
        // so receivers must check the range.
        const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (digits)
            emit page_requested(text.toInt());
    });
    connect(prev, &QPushButton::clicked, this, &TranscriptNavBar::prev_page_requested);
    connect(next, &QPushButton::clicked, this, &TranscriptNavBar::next_page_requested);
    connect(set, &QPushButton::clicked, this, &TranscriptNavBar::set_from_requested);
    connect(end, &QPushButton::clicked, this, &TranscriptNavBar::set_to_requested);
    connect(mark, &QPushButton::clicked, this, &TranscriptNavBar::clip_requested);
    // Puts a new bar in its unbound state: "/0" and disabled controls.
    refresh();
}

void TranscriptNavBar::set_transcript(TranscriptControllerItem* item)
{
    bound = item;
    refresh();
}

void TranscriptNavBar::refresh()
{
    // A missing item, reader or model all count as zero pages.
    TranscriptView* reader = bound ? bound->reader() : nullptr;
    const auto model = reader ? reader->model() : nullptr;
    const int pages = model ? int(model->pages().size()) : 0;
    total->setText(QStringLiteral("/%1").arg(pages));
    if (pages == 0)
        page->clear();
    for (QWidget* c : controls)
        c->setEnabled(pages > 0);
    // Leaves 40 pixels around the caption but never goes below 96: a 70-pixel caption gives 110, a
    // 50-pixel one gives 96.
    mark->setMinimumSize(std::max(96, mark->fontMetrics().horizontalAdvance(mark->text()) + 40), 22);
}

QString TranscriptNavBar::total_text() const { return total->text(); }

// Setting the text does not fire returnPressed, so showing a page cannot trigger another page
// request.
void TranscriptNavBar::show_page(int number) { page->setText(QString::number(number)); }

void TranscriptNavBar::show_marks(const QString& from_text, const QString& to_text)
{
    from->setText(from_text);
    to->setText(to_text);
}
