/*
 * Lays out the case files page and passes signals between its parts. Search text and kind buttons
 * both lead to apply_filter(), which hands the tree the two together, while the tree's own signals
 * are sent on unchanged as this widget's. The page field and the thumbnail slider work in both
 * directions: user input goes out through page_selected or to the tree, and the update and sync
 * methods write values back without setting off that input path. Opening a case shows the hidden
 * parts and drops the old search text.
 */
#include "ui/panels/resource_manager/case_files_widget.h"

#include "core/engines/resources/file_listing.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/storage/database_manager.h"
#include "ui/panels/resource_manager/drop_down_button.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/resource_search_bar.h"
#include "ui/widgets/layouts/flow_layout.h"
#include "ui/widgets/progress/progress_indicators.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

CaseFilesWidget::CaseFilesWidget(PDFManager* pdf_manager, QWidget* parent, TaskRegistry* tasks)
    : QWidget(parent), m_pdf_manager(pdf_manager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_search_area = new QWidget(this);
    auto* search_column = new QVBoxLayout(m_search_area);
    search_column->setContentsMargins(5, 5, 5, 5);
    search_column->setSpacing(2);
    m_search_bar = new ResourceSearchBar(m_search_area);
    search_column->addWidget(m_search_bar);
    column->addWidget(m_search_area);

    // Any task of the program, not only this page's: it stays when no case is open.
    column->addWidget(new ThinProgressOverlay(this, {}, true, tasks));

    m_tree = new ResourceFileExplorer(pdf_manager, this);
    column->addWidget(m_tree, 1);

    m_status_bar = new QFrame(this);
    m_status_bar->setObjectName(QStringLiteral("RMStatusBar"));
    // The page field and the thumbnail slider wrap onto two rows in a
    // narrow dock instead of widening the panel past it.
    m_status_bar->setMinimumHeight(24);
    auto* status = new FlowLayout(m_status_bar, 6, 0);
    status->setContentsMargins(8, 0, 8, 0);
    // Keeps the thumbnail slider, added last, at the right of the row, so a widget added after it
    // would take that place.
    status->set_last_at_right(true);
    m_page_input = new QLineEdit(m_status_bar);
    m_page_input->setObjectName(QStringLiteral("RMPageInput"));
    m_page_input->setFixedSize(45, 24);
    m_page_input->setAlignment(Qt::AlignCenter);
    status->addWidget(m_page_input);
    auto* slash = new QLabel(QStringLiteral("/"), m_status_bar);
    slash->setObjectName(QStringLiteral("RMStatusLabel"));
    slash->setFixedHeight(24);
    status->addWidget(slash);
    m_total_label = new QLabel(m_status_bar);
    m_total_label->setObjectName(QStringLiteral("RMStatusLabel"));
    m_total_label->setFixedHeight(24);
    status->addWidget(m_total_label);
    m_thumb_slider = new QSlider(Qt::Horizontal, m_status_bar);
    m_thumb_slider->setObjectName(QStringLiteral("RMThumbSlider"));
    m_thumb_slider->setFixedSize(90, 24);
    m_thumb_slider->setRange(file_listing::THUMB_MIN, file_listing::THUMB_MAX);
    // Set before valueChanged is connected below, so the starting size read from the tree is not
    // sent back to it.
    m_thumb_slider->setValue(m_tree->thumb_size());
    m_thumb_slider->setToolTip(qh::tr("Thumbnail size"));
    status->addWidget(m_thumb_slider);
    column->addWidget(m_status_bar);
    update_total_pages(0);

    connect(m_search_bar, &ResourceSearchBar::textChanged, this, &CaseFilesWidget::apply_filter);
    connect(m_search_bar, &ResourceSearchBar::kinds_changed, this, &CaseFilesWidget::apply_filter);
    // Return, and leaving the field by click or Tab: both end the edit.
    connect(m_page_input, &QLineEdit::editingFinished, this, &CaseFilesWidget::apply_page_field);
    // While the handle is held down the tree is left alone, since each step would resize its
    // thumbnails; the release handler below applies the final value once. Changes made without
    // holding the handle, by keyboard or wheel, take effect at once here.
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
            QLineEdit* field = m_search_bar->search_edit();
            if (field->text().isEmpty())
                return;
            // The blocked field emits no textChanged, so the filter is run by hand after the
            // clear. The kind buttons are not touched, and apply_filter() passes their current
            // choice on with the empty text.
            const QSignalBlocker quiet(field);
            field->clear();
            apply_filter();
        });
    }
    // A case may already be open when the page is built, and then no project_opened signal comes
    // to show the parts.
    update_visibility();
}

QLineEdit* CaseFilesWidget::search_edit() const { return m_search_bar->search_edit(); }

DropDownButton* CaseFilesWidget::dropdown_btn() const { return m_search_bar->dropdown_btn(); }

QWidget* CaseFilesWidget::filter_row() { return m_search_bar->filter_btns(); }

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

// Pages are counted from 0 in the code and from 1 in the field: page 0 shows as 1, page 11 as 12.
// Setting the text in code does not emit editingFinished, so this never loops back into
// apply_page_field().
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
    // Removes the red border that apply_page_field() puts on a rejected number, which would
    // otherwise stay around an empty field.
    m_page_input->setStyleSheet({});
}

void CaseFilesWidget::sync_thumb_slider()
{
    // Without the blocker, setValue() would run the valueChanged handler and send the tree the
    // size that was just read from it.
    const QSignalBlocker block(m_thumb_slider);
    m_thumb_slider->setValue(m_tree->thumb_size());
}

QStringList CaseFilesWidget::toggled_kinds() const { return m_search_bar->selected_kinds(); }

// Reads both the text and the kinds afresh, whichever of them changed, so one never overwrites the
// other's part of the filter.
void CaseFilesWidget::apply_filter()
{
    m_tree->filter_tree(m_search_bar->search_edit()->text(), m_search_bar->selected_kinds());
}

// Checks the typed page against the manager's total and emits it counted from 0. With 10 pages,
// "3" emits index 2, while "0" gives -1 and "11" gives 10, both rejected. Text that is no number
// fails through ok. Without a manager the total is 0, so no number passes. An empty field is left
// as it is, because leaving it by Tab is no mistake.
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

// Needs both a database manager and an open project. The progress line is not in this list, which
// is what keeps it on show without a case.
void CaseFilesWidget::update_visibility()
{
    DatabaseManager* db = context().database_manager;
    const bool open = db && db->has_project();
    m_search_area->setVisible(open);
    m_tree->setVisible(open);
    m_status_bar->setVisible(open);
}
