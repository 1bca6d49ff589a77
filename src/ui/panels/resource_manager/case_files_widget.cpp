#include "ui/panels/resource_manager/case_files_widget.h"

#include "core/engines/resources/case_index.h"
#include "core/engines/resources/file_listing.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/storage/database_manager.h"
#include "ui/panels/resource_manager/drop_down_button.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

const char* const KIND_LABELS[] = {QT_TRANSLATE_NOOP("QuillHarbor", "PDF"), QT_TRANSLATE_NOOP("QuillHarbor", "Image"),
                                   QT_TRANSLATE_NOOP("QuillHarbor", "Video"), QT_TRANSLATE_NOOP("QuillHarbor", "Audio"),
                                   QT_TRANSLATE_NOOP("QuillHarbor", "Transcript")};

} // namespace

CaseFilesWidget::CaseFilesWidget(PDFManager* pdf_manager, QWidget* parent) : QWidget(parent), m_pdf_manager(pdf_manager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_search_area = new QWidget(this);
    auto* search_column = m_search_column = new QVBoxLayout(m_search_area);
    search_column->setContentsMargins(5, 5, 5, 5);
    search_column->setSpacing(2);
    // The tab button shows or hides the filter row below the field.
    m_tab_button = new QPushButton(QStringLiteral("\u039E"), m_search_area);
    m_tab_button->setObjectName(QStringLiteral("tab_btn"));
    m_tab_button->setFixedSize(30, 28);
    m_tab_button->setToolTip(qh::tr("Show or hide the filters"));
    m_tab_button->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border: 1px solid #B0BEC5; border-top-left-radius: 4px;"
                       " border-bottom-left-radius: 4px; font-size: 16px; font-weight: bold; color: #37474F; }"
                       " QPushButton:hover { background: #F5F5F5; }"));
    // The field and its button are white under every theme: their words are
    // dark in every theme (the dark theme's own are light).
    m_search = new QLineEdit(m_search_area);
    m_search->setObjectName(QStringLiteral("search_edit"));
    m_search->setPlaceholderText(qh::tr("Search Keywords"));
    m_search->setFixedHeight(28);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; color: #1d1f22; border: 1px solid #B0BEC5; border-left: none;"
                       " border-right: none; padding: 2px 5px; font-size: 13px; }"));
    auto* search_row = new QHBoxLayout;
    search_row->setSpacing(0);
    search_row->addWidget(m_tab_button);
    search_row->addWidget(m_search, 1);
    // The tools menu hangs on the arrow part; the panel fills it before it
    // shows. The main part's name stays untranslated, as the product's.
    DropDownButton::Look look;
    look.main_text = QStringLiteral("Filter");
    look.dropdown_tooltip = qh::tr("File tools and views");
    look.main_width = 50;
    look.dropdown_width = 18;
    look.height = 28;
    look.left_radius = 0;
    look.right_radius = 4;
    look.border_color = QStringLiteral("#B0BEC5");
    look.background_color = QStringLiteral("white");
    m_filter_button = new DropDownButton(look, m_search_area);
    m_filter_button->setObjectName(QStringLiteral("dropdown_btn"));
    search_row->addWidget(m_filter_button);
    search_column->addLayout(search_row);
    connect(m_tab_button, &QPushButton::clicked, this, &CaseFilesWidget::toggle_filters);
    column->addWidget(m_search_area);

    m_tree = new ResourceFileExplorer(pdf_manager, this);
    column->addWidget(m_tree, 1);

    m_status_bar = new QFrame(this);
    m_status_bar->setObjectName(QStringLiteral("RMStatusBar"));
    m_status_bar->setFixedHeight(24);
    auto* status = new QHBoxLayout(m_status_bar);
    status->setContentsMargins(8, 0, 8, 0);
    m_page_input = new QLineEdit(m_status_bar);
    m_page_input->setObjectName(QStringLiteral("RMPageInput"));
    m_page_input->setFixedWidth(45);
    m_page_input->setAlignment(Qt::AlignCenter);
    status->addWidget(m_page_input);
    auto* slash = new QLabel(QStringLiteral("/"), m_status_bar);
    slash->setObjectName(QStringLiteral("RMStatusLabel"));
    status->addWidget(slash);
    m_total_label = new QLabel(m_status_bar);
    m_total_label->setObjectName(QStringLiteral("RMStatusLabel"));
    status->addWidget(m_total_label);
    status->addStretch(1);
    m_thumb_slider = new QSlider(Qt::Horizontal, m_status_bar);
    m_thumb_slider->setObjectName(QStringLiteral("RMThumbSlider"));
    m_thumb_slider->setFixedWidth(90);
    m_thumb_slider->setRange(file_listing::THUMB_MIN, file_listing::THUMB_MAX);
    m_thumb_slider->setValue(m_tree->thumb_size());
    m_thumb_slider->setToolTip(qh::tr("Thumbnail size"));
    status->addWidget(m_thumb_slider);
    column->addWidget(m_status_bar);
    update_total_pages(0);

    m_search_timer.setSingleShot(true);
    m_search_timer.setInterval(SEARCH_PAUSE_MS);
    connect(&m_search_timer, &QTimer::timeout, this, &CaseFilesWidget::apply_filter);
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_search_timer.start(); });
    connect(m_page_input, &QLineEdit::returnPressed, this, &CaseFilesWidget::apply_page_field);
    connect(m_thumb_slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_thumb_slider->isSliderDown())
            m_tree->set_thumb_size(value);
    });
    connect(m_thumb_slider, &QSlider::sliderReleased, this,
            [this] { m_tree->set_thumb_size(m_thumb_slider->value()); });

    connect(m_tree, &ResourceFileExplorer::file_selected, this, &CaseFilesWidget::file_selected);
    connect(m_tree, &ResourceFileExplorer::page_selected, this, &CaseFilesWidget::page_selected);
    connect(m_tree, &ResourceFileExplorer::selection_changed, this, &CaseFilesWidget::selection_changed);
    connect(m_tree, &ResourceFileExplorer::visibleRowsChanged, this, &CaseFilesWidget::visibleRowsChanged);
    if (DatabaseManager* db = context().database_manager) {
        connect(db, &DatabaseManager::project_opened, this, &CaseFilesWidget::update_visibility);
        // A search typed in one case would hide the next case's whole tree.
        connect(db, &DatabaseManager::project_opened, this, [this] {
            if (m_search->text().isEmpty())
                return;
            const QSignalBlocker quiet(m_search);
            m_search->clear();
            m_search_timer.stop();
            apply_filter();
        });
    }
    update_visibility();
}

QWidget* CaseFilesWidget::build_filter_row()
{
    m_filter_row = new QWidget(m_search_area);
    m_filter_row->setObjectName(QStringLiteral("filter_btns"));
    auto* rows = new QVBoxLayout(m_filter_row);
    rows->setContentsMargins(0, 3, 0, 0);
    rows->setSpacing(5);
    // Sorting, numbering and the prefix are shown; nothing acts on them yet.
    auto* first = new QHBoxLayout;
    first->setSpacing(5);
    auto* sort = new QPushButton(QStringLiteral("\u2195"), m_filter_row);
    sort->setObjectName(QStringLiteral("RMSortButton"));
    sort->setFixedSize(25, 25);
    first->addWidget(sort);
    auto* id = new QPushButton(QStringLiteral("ID"), m_filter_row);
    id->setObjectName(QStringLiteral("RMIdButton"));
    id->setFixedSize(40, 25);
    first->addWidget(id);
    auto* prefix = new QLineEdit(m_filter_row);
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
        auto* toggle = new QPushButton(i < int(std::size(KIND_LABELS)) ? qh::tr(KIND_LABELS[i]) : keys.at(i),
                                       m_filter_row);
        toggle->setCheckable(true);
        toggle->setFixedHeight(25);
        toggle->setToolTip(qh::tr("Show only files of this type"));
        toggle->setProperty("kind_key", keys.at(i));
        connect(toggle, &QPushButton::toggled, this, &CaseFilesWidget::apply_filter);
        kinds_row->addWidget(toggle);
        m_kind_buttons.append(toggle);
    }
    kinds_row->addStretch(1);
    rows->addLayout(kinds_row);

    auto* strip = new QFrame(m_filter_row);
    strip->setObjectName(QStringLiteral("RMColumnStrip"));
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
    auto* scroller = new QScrollArea(m_filter_row);
    scroller->setObjectName(QStringLiteral("RMColumnScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setWidget(strip);
    scroller->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    scroller->setFixedHeight(strip->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
    rows->addWidget(scroller);
    m_filter_row->setVisible(false);
    // Below the field's row, where it always stood.
    m_search_column->insertWidget(1, m_filter_row);
    return m_filter_row;
}

QWidget* CaseFilesWidget::filter_row() { return m_filter_row ? m_filter_row : build_filter_row(); }

void CaseFilesWidget::toggle_filters()
{
    QWidget* row = filter_row();
    row->setVisible(row->isHidden());
}

void CaseFilesWidget::set_pdf_manager(PDFManager* manager)
{
    m_pdf_manager = manager;
    m_tree->set_pdf_manager(manager);
}

void CaseFilesWidget::refresh() { m_tree->refresh(); }

bool CaseFilesWidget::add_file(const QString& path) { return m_tree->add_file(path); }

void CaseFilesWidget::update_total_pages(int count)
{
    m_total_label->setText(qh::trn("Total Pages: %n", nullptr, count));
}

void CaseFilesWidget::update_page_number(int page)
{
    // -1: the open document has no page on the slide shown.
    if (page < 0)
        clear_page_number();
    else
        m_page_input->setText(QString::number(page + 1));
}

void CaseFilesWidget::clear_page_number()
{
    m_page_input->clear();
    m_page_input->setStyleSheet({});
}

void CaseFilesWidget::sync_thumb_slider()
{
    const QSignalBlocker block(m_thumb_slider);
    m_thumb_slider->setValue(m_tree->thumb_size());
}

QStringList CaseFilesWidget::toggled_kinds() const
{
    QStringList kinds;
    for (QPushButton* b : m_kind_buttons)
        if (b->isChecked())
            kinds.append(b->property("kind_key").toString());
    return kinds;
}

void CaseFilesWidget::apply_filter() { m_tree->filter_tree(m_search->text(), toggled_kinds()); }

void CaseFilesWidget::apply_page_field()
{
    const QString text = m_page_input->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int index = text.toInt(&ok) - 1;
    const int total = m_pdf_manager ? m_pdf_manager->get_total_pages() : 0;
    if (!ok || index < 0 || index >= total) {
        m_page_input->setStyleSheet(QStringLiteral("border: 2px solid red;"));
        return;
    }
    m_page_input->setStyleSheet({});
    emit page_selected(QString(), index);
}

void CaseFilesWidget::update_visibility()
{
    DatabaseManager* db = context().database_manager;
    const bool open = db && db->has_project();
    m_search_area->setVisible(open);
    m_tree->setVisible(open);
    m_status_bar->setVisible(open);
}
