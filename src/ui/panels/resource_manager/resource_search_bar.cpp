/*
 * Lays out the search bar and its filter block and turns their input into two signals. Each edit
 * of the keyword field restarts one timer, and its timeout sends the text the field holds by then.
 * The filter block is created by the first call to filter_btns(), starts hidden, and has its kind
 * signal relayed by the bar, so listeners connect to the bar alone. Matching files against the
 * text or the kinds is left to those listeners.
 */
#include "ui/panels/resource_manager/resource_search_bar.h"

#include "core/engines/resources/case_index.h"
#include "core/runtime/translation.h"
#include "ui/panels/resource_manager/drop_down_button.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Paired with case_index::KINDS() by position, so a change of order there needs the same change
// here. The macro only marks the words for extraction; qh::tr translates them when the toggles are
// built.
const char* const KIND_LABELS[] = {QT_TRANSLATE_NOOP("QuillHarbor", "PDF"), QT_TRANSLATE_NOOP("QuillHarbor", "Image"),
                                   QT_TRANSLATE_NOOP("QuillHarbor", "Video"), QT_TRANSLATE_NOOP("QuillHarbor", "Audio"),
                                   QT_TRANSLATE_NOOP("QuillHarbor", "Transcript")};

} // namespace

// Stacks three lines: sort, ID and prefix, then the kind toggles, then the scrolling column strip.
// The toggles start unchecked, so a new block reports no kind filter.
ResourceSearchFilterBtns::ResourceSearchFilterBtns(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("filter_btns"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    auto* first = new QHBoxLayout;
    first->setSpacing(5);
    auto* sort = new QPushButton(QStringLiteral("\u2195"), this);
    sort->setObjectName(QStringLiteral("RMSortButton"));
    sort->setFixedSize(25, 25);
    first->addWidget(sort);
    auto* id = new QPushButton(QStringLiteral("ID"), this);
    id->setObjectName(QStringLiteral("RMIdButton"));
    id->setFixedSize(40, 25);
    first->addWidget(id);
    auto* prefix = new QLineEdit(this);
    prefix->setObjectName(QStringLiteral("RMPrefixField"));
    prefix->setPlaceholderText(qh::tr(".prefix"));
    prefix->setFixedHeight(25);
    // Up to its width, narrower in a narrow dock.
    prefix->setMaximumWidth(180);
    prefix->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; border: 1px solid #B0BEC5; border-radius: 4px; padding: 0 5px; }"));
    first->addWidget(prefix, 1);
    first->addStretch(0);
    rows->addLayout(first);
    // The kind toggles get a line of their own so a narrow dock keeps them whole.
    auto* kinds_row = new QHBoxLayout;
    kinds_row->setSpacing(5);
    const QStringList& keys = case_index::KINDS();
    for (int i = 0; i < keys.size(); ++i) {
        // A kind past the end of the labels shows its raw key: with five labels, index 5 fails the
        // test and falls back to keys.at(5) instead of reading beyond the array.
        auto* toggle = new QPushButton(i < int(std::size(KIND_LABELS)) ? qh::tr(KIND_LABELS[i]) : keys.at(i), this);
        toggle->setCheckable(true);
        toggle->setFixedHeight(25);
        toggle->setToolTip(qh::tr("Show only files of this type"));
        // toggled fires for clicks and for setChecked() from code alike. The full list of checked
        // kinds is sent each time, so a listener replaces its filter and need not track changes.
        connect(toggle, &QPushButton::toggled, this, [this] { emit kinds_changed(selected_kinds()); });
        kinds_row->addWidget(toggle);
        // The key is kept beside its button because the button's text is translated and cannot
        // identify the kind.
        m_kinds.append({keys.at(i), toggle});
    }
    kinds_row->addStretch(1);
    rows->addLayout(kinds_row);

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("RMColumnStrip"));
    // The #RMColumnStrip selector ties the frame rule to this object name; renaming the strip
    // drops its background and border.
    strip->setStyleSheet(
        QStringLiteral("QFrame#RMColumnStrip { background: #B0BEC5; border: 1px solid #90A4AE; border-radius: 3px; }"
                       " QPushButton { background: transparent; border: none; padding: 2px 8px; font-size: 11px;"
                       " font-weight: bold; color: #263238; } QPushButton:hover { background: #90A4AE; }"));
    auto* columns = new QHBoxLayout(strip);
    columns->setContentsMargins(5, 2, 5, 2);
    columns->setSpacing(2);
    for (const char* name : {QT_TRANSLATE_NOOP("QuillHarbor", "Name"), QT_TRANSLATE_NOOP("QuillHarbor", "Date Created"),
                             QT_TRANSLATE_NOOP("QuillHarbor", "Last Modified"),
                             QT_TRANSLATE_NOOP("QuillHarbor", "Format"), QT_TRANSLATE_NOOP("QuillHarbor", "Size")}) {
        columns->addWidget(new QPushButton(qh::tr(name), strip));
    }
    columns->addStretch(1);
    for (const QString& text : {QStringLiteral("+"), QStringLiteral("\u25BC")}) {
        auto* button = new QPushButton(text, strip);
        button->setFixedSize(22, 22);
        columns->addWidget(button);
    }
    // A narrow dock scrolls the columns instead of growing or cutting them.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("RMColumnScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the strip fill a wide dock, while in a narrow one it stops at its minimum width and the
    // horizontal bar takes over.
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setWidget(strip);
    // With the Ignored policy the strip's width does not count towards the panel's minimum width,
    // so the dock can be made narrower than the columns.
    scroller->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Measured after the buttons are in. Room for the scroll bar is added up front, since the bar
    // would otherwise cover the buttons and vertical scrolling is off: a strip of 26 and a bar of
    // 14 give 40.
    scroller->setFixedHeight(strip->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
    rows->addWidget(scroller);
}

// Walks the toggles in the order they were built, not the order of the clicks: checking the third
// and then the first returns first, third.
QStringList ResourceSearchFilterBtns::selected_kinds() const
{
    QStringList kinds;
    for (const KindToggle& kind : m_kinds)
        if (kind.button->isChecked())
            kinds.append(kind.key);
    return kinds;
}

// The buttons stay owned by this widget; callers must not delete them or keep them beyond its
// lifetime.
QList<QPushButton*> ResourceSearchFilterBtns::kind_buttons() const
{
    QList<QPushButton*> buttons;
    for (const KindToggle& kind : m_kinds)
        buttons.append(kind.button);
    return buttons;
}

// Builds the search row only. The column layout made here is also where filter_btns() later adds
// the filter block, below that row.
ResourceSearchBar::ResourceSearchBar(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("RMSearchRow"));
    top->setFrameShape(QFrame::NoFrame);
    top->setStyleSheet(QStringLiteral("QFrame#RMSearchRow { background: transparent; }"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_tab_btn = new QPushButton(QStringLiteral("\u039E"), top);
    m_tab_btn->setObjectName(QStringLiteral("tab_btn"));
    m_tab_btn->setFixedSize(30, 28);
    m_tab_btn->setToolTip(qh::tr("Show or hide the filters"));
    // Rounded on the left only; with the field's missing side borders and the drop-down's right
    // radius, the three read as one control.
    m_tab_btn->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border: 1px solid #B0BEC5; border-top-left-radius: 4px;"
                       " border-bottom-left-radius: 4px; font-size: 16px; font-weight: bold; color: #37474F; }"
                       " QPushButton:hover { background: #F5F5F5; }"));
    row->addWidget(m_tab_btn);
    // The field and its button are white under every theme: their words are
    // dark in every theme (the dark theme's own are light).
    m_search_edit = new QLineEdit(top);
    m_search_edit->setObjectName(QStringLiteral("search_edit"));
    m_search_edit->setPlaceholderText(qh::tr("Search Keywords"));
    m_search_edit->setFixedHeight(28);
    m_search_edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; color: #1d1f22; border: 1px solid #B0BEC5; border-left: none;"
                       " border-right: none; padding: 2px 5px; font-size: 13px; }"));
    row->addWidget(m_search_edit, 1);
    // The tools menu hangs on the arrow part; the panel fills it before it
    // shows. The main part reads in the user's language like the rest.
    DropDownButton::Look look;
    look.main_text = qh::tr("Filter");
    look.dropdown_tooltip = qh::tr("File tools and views");
    // As wide as its word at the button's 11 px bold, in any language.
    QFont word = top->font();
    // The font is set up by hand because the width has to be in the Look before the button exists
    // to be measured.
    word.setPixelSize(11);
    word.setBold(true);
    // The 24 is room around the word, and 50 is the floor: a word 20 px wide gives 44 and is
    // raised to 50, one of 40 px gives 64.
    look.main_width = std::max(50, QFontMetrics(word).horizontalAdvance(look.main_text) + 24);
    look.dropdown_width = 18;
    look.height = 28;
    look.left_radius = 0;
    look.right_radius = 4;
    look.border_color = QStringLiteral("#B0BEC5");
    look.background_color = QStringLiteral("white");
    m_dropdown_btn = new DropDownButton(look, top);
    m_dropdown_btn->setObjectName(QStringLiteral("dropdown_btn"));
    row->addWidget(m_dropdown_btn);
    column->addWidget(top);

    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QUIET_MS);
    connect(&m_quiet, &QTimer::timeout, this, [this] { emit textChanged(m_search_edit->text()); });
    // start() on a running timer begins the wait again. With 120 ms, edits at 0, 80 and 160 ms
    // send one textChanged at about 280 ms. Text set from code takes the same path.
    connect(m_search_edit, &QLineEdit::textChanged, this, [this] { m_quiet.start(); });
    connect(m_tab_btn, &QPushButton::clicked, this, &ResourceSearchBar::toggle_filters);
}

ResourceSearchFilterBtns* ResourceSearchBar::filter_btns()
{
    if (!m_filter_btns) {
        m_filter_btns = new ResourceSearchFilterBtns(this);
        // Hidden explicitly before it joins the layout, because toggle_filters() reads this flag
        // to decide what the first click does.
        m_filter_btns->setVisible(false);
        connect(m_filter_btns, &ResourceSearchFilterBtns::kinds_changed, this, &ResourceSearchBar::kinds_changed);
        layout()->addWidget(m_filter_btns);
    }
    return m_filter_btns;
}

// Does not build the filter block: while there is none, nothing can be checked and the empty list
// is the right answer.
QStringList ResourceSearchBar::selected_kinds() const
{
    return m_filter_btns ? m_filter_btns->selected_kinds() : QStringList();
}

void ResourceSearchBar::toggle_filters()
{
    ResourceSearchFilterBtns* row = filter_btns();
    // isHidden() reads the block's own flag, whereas isVisible() is also false while a parent is
    // hidden. On the first click the block is built hidden, then shown here.
    row->setVisible(row->isHidden());
}
