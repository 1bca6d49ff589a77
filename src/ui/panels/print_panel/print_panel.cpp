/*
 * Holds the print settings and shows the job as sheets in a preview scene, which also serves as
 * the source when print_to renders. Changes to paper, orientation or excluded pages end in
 * rebuild_preview, which builds a request from the controls, lays out the scene, then updates the
 * sheet count, navigation bar, page range and print button. Layers, copies, duplex and grayscale
 * need no new layout and are read when a request is built. The keys, resolver and name of the last
 * job are kept so that rebuild_again can repeat it. Scrolling and the navigation bar drive each
 * other, with m_jumping breaking the loop.
 */
#include "ui/panels/print_panel/print_panel.h"

#include "core/diagnostics/logger.h"
#include "core/engines/printing/handouts.h"
#include "core/engines/printing/page_range.h"
#include "core/engines/printing/paper.h"
#include "core/engines/printing/selection.h"
#include "core/runtime/translation.h"
#include "core/print_manager/preview_print_source.h"
#include "core/registries/surface_spec.h"
#include "core/services/printing/print_destinations.h"
#include "core/services/printing/print_service.h"
#include "ui/panels/print_panel/paper_picker.h"
#include "ui/panels/print_panel/print_nav_bar.h"
#include "ui/widgets/buttons/setup_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace printing = qh::printing;

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.print_panel"));

// The label is the marked source text; build_options translates it when it makes the check.
struct LayerRow
{
    printing::Layer layer;
    const char* label;
};

// The order of the checks on the panel.
const LayerRow LAYER_ROWS[] = {
    {printing::Layer::Header, QT_TRANSLATE_NOOP("QuillHarbor", "Header")},
    {printing::Layer::Footer, QT_TRANSLATE_NOOP("QuillHarbor", "Footer")},
    {printing::Layer::Notes, QT_TRANSLATE_NOOP("QuillHarbor", "Notes")},
    {printing::Layer::Annotations, QT_TRANSLATE_NOOP("QuillHarbor", "Annotations")},
    {printing::Layer::Text, QT_TRANSLATE_NOOP("QuillHarbor", "Text")},
    {printing::Layer::Bates, QT_TRANSLATE_NOOP("QuillHarbor", "Bates numbers")},
    {printing::Layer::Stickers, QT_TRANSLATE_NOOP("QuillHarbor", "Exhibit stickers")},
};

} // namespace

PrintPanel::PrintPanel(QWidget* parent)
    : QWidget(parent), m_layers(printing::default_layers()), m_layout(printing::default_layout())
{
    setObjectName(QStringLiteral("PrintPanel"));
    m_scene = new PrintPreviewScene(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto* destination_row = new QHBoxLayout();
    destination_row->setSpacing(6);
    destination_row->addWidget(new QLabel(qh::tr("Destination"), this));
    m_destination = new QComboBox(this);
    m_destination->setObjectName(QStringLiteral("print_destination"));
    m_destination->setMinimumWidth(180);
    for (const print_destinations::Destination& d : print_destinations::available_destinations()) {
        if (d.is_pdf)
            m_destination->addItem(qh::tr("Print to PDF"), d.id);
        else
            m_destination->addItem(d.id, d.id);
    }
    // Runs before the signal is connected, because on_destination_changed uses the folder label,
    // the change button and the paper picker, none of which exist yet.
    m_destination->setCurrentIndex(0);
    destination_row->addWidget(m_destination);
    m_folder_label = new QLabel(qh::tr("Not set"), this);
    m_folder_label->setObjectName(QStringLiteral("print_folder"));
    m_folder_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    destination_row->addWidget(m_folder_label, 1);
    m_change = new QPushButton(qh::tr("Change"), this);
    destination_row->addWidget(m_change);
    column->addLayout(destination_row);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(6);
    // Side by side the panes need about 590 pixels; a narrower host must
    // still be able to shrink the panel so that it stacks them.
    m_splitter->setMinimumSize(320, 240);

    auto* preview = new QWidget(m_splitter);
    auto* preview_column = new QVBoxLayout(preview);
    preview_column->setContentsMargins(0, 0, 0, 0);
    preview_column->setSpacing(4);
    m_view = new QGraphicsView(m_scene, preview);
    m_view->setObjectName(QStringLiteral("print_preview"));
    // The sheets show the slides themselves: boxed in a feedback screenshot.
    m_view->setProperty(CASE_CONTENT_PROPERTY, QStringLiteral("Document"));
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view->setBackgroundBrush(QColor(64, 64, 64));
    // The view passes no mouse events on to the scene's items, so eventFilter handles clicks on
    // the page boxes.
    m_view->setInteractive(false);
    // Short enough that the page and zoom bar keeps its own rows under it
    // in a laptop's stage; the sheet is scaled to what the view has.
    m_view->setMinimumSize(320, 120);
    m_view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Mouse presses and resizes of the visible area arrive at the viewport, not at the view, so
    // the filter sits there.
    m_view->viewport()->installEventFilter(this);
    preview_column->addWidget(m_view, 1);
    m_nav = new PrintNavBar(preview);
    preview_column->addWidget(m_nav);
    m_splitter->addWidget(preview);
    // build_options creates m_print and the labels that the connections and the first refresh
    // below rely on, so it has to run before them.
    m_splitter->addWidget(build_options());
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    column->addWidget(m_splitter, 1);

    connect(m_destination, &QComboBox::currentIndexChanged, this, &PrintPanel::on_destination_changed);
    connect(m_change, &QPushButton::clicked, this, &PrintPanel::destinationChangeRequested);
    connect(m_print, &QPushButton::clicked, this, &PrintPanel::printRequested);
    connect(m_nav, &PrintNavBar::pageRequested, this, &PrintPanel::go_to_sheet);
    connect(m_nav, &PrintNavBar::zoomRequested, this, &PrintPanel::set_zoom);
    connect(m_nav, &PrintNavBar::fitPageRequested, this, &PrintPanel::fit_page);
    connect(m_nav, &PrintNavBar::fitWidthRequested, this, &PrintPanel::fit_width);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &PrintPanel::on_scrolled);

    set_sheet_count(0);
    update_exclusions();
}

PrintPanel::~PrintPanel()
{
    // The view goes before the scene it shows.
    delete m_view;
    // Deleting a child removes it from its parent, so the base destructor does not meet the view
    // again.
    m_view = nullptr;
}

QWidget* PrintPanel::build_options()
{
    auto* options = new QWidget(this);
    options->setMinimumWidth(240);
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Above the scroll area, so it stays reachable however long the list.
    m_print = new QPushButton(qh::tr("Print"), options);
    m_print->setObjectName(QStringLiteral("print_button"));
    column->addWidget(m_print);

    auto* scroll = new QScrollArea(options);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);

    for (const LayerRow& row : LAYER_ROWS) {
        // The check takes its state from m_layers before toggled is connected, so setting it up
        // writes nothing back.
        QCheckBox* check = themed_setup_check(qh::tr(row.label), printing::prints(m_layers, row.layer), body);
        check->setObjectName(QStringLiteral("print_layer_") + printing::to_string(row.layer));
        const printing::Layer layer = row.layer;
        // A layer is no geometry: the preview keeps drawing it, and the job
        // hides it while it prints.
        connect(check, &QCheckBox::toggled, this, [this, layer](bool on) { m_layers[layer] = on; });
        m_layer_checks.insert(layer, check);
        list->addWidget(check);
    }

    auto* page_setup = new QVBoxLayout();
    page_setup->setSpacing(4);
    m_paper = new PaperPicker(body);
    m_paper->set_papers(printing::paper_names());
    m_paper->set_current_paper(m_layout.paper);
    page_setup->addWidget(m_paper);
    m_orientation = new QComboBox(body);
    m_orientation->setObjectName(QStringLiteral("print_orientation"));
    m_orientation->addItem(qh::tr("Portrait"), QStringLiteral("portrait"));
    m_orientation->addItem(qh::tr("Landscape"), QStringLiteral("landscape"));
    // The entries carry the words to_string gives for an orientation, and on_orientation_changed
    // parses the chosen one back.
    m_orientation->setCurrentIndex(m_orientation->findData(printing::to_string(m_layout.orientation)));
    page_setup->addWidget(m_orientation);
    list->addLayout(page_setup);

    auto* copies_column = new QVBoxLayout();
    copies_column->setSpacing(4);
    auto* copies_row = new QHBoxLayout();
    copies_row->setSpacing(6);
    copies_row->addWidget(new QLabel(qh::tr("Copies"), body));
    m_copies = new QSpinBox(body);
    m_copies->setObjectName(QStringLiteral("print_copies"));
    m_copies->setRange(1, 999);
    m_copies->setValue(1);
    copies_row->addWidget(m_copies);
    copies_row->addStretch(1);
    copies_column->addLayout(copies_row);
    m_duplex = new QComboBox(body);
    m_duplex->setObjectName(QStringLiteral("print_duplex"));
    // Empty data stands for one side; recount_sheets counts any other value as duplex.
    m_duplex->addItem(qh::tr("Single-sided"), QString());
    m_duplex->addItem(qh::tr("Both sides, long edge"), QStringLiteral("long"));
    m_duplex->addItem(qh::tr("Both sides, short edge"), QStringLiteral("short"));
    copies_column->addWidget(m_duplex);
    m_grayscale = themed_setup_check(qh::tr("Grayscale"), false, body);
    m_grayscale->setObjectName(QStringLiteral("print_grayscale"));
    copies_column->addWidget(m_grayscale);
    list->addLayout(copies_column);

    m_clean_copy = new QPushButton(qh::tr("Clean Copy"), body);
    m_clean_copy->setToolTip(qh::tr(
        "Markup, typed text and notes off. Bates numbers and exhibit stickers stay \u2014 they identify the page."));
    list->addWidget(m_clean_copy);

    m_sheet_count = new QLabel(body);
    m_sheet_count->setObjectName(QStringLiteral("print_sheet_count"));
    list->addWidget(m_sheet_count);

    auto* range_row = new QHBoxLayout();
    range_row->setSpacing(6);
    range_row->addWidget(new QLabel(qh::tr("Pages"), body));
    m_range = new QLineEdit(body);
    m_range->setObjectName(QStringLiteral("print_pages"));
    m_range->setPlaceholderText(qh::tr("All"));
    m_range->setToolTip(qh::tr("Which pages to print, for example 1-5, 8, 11-13. Empty prints them all."));
    range_row->addWidget(m_range, 1);
    list->addLayout(range_row);

    m_exclusion = new QLabel(body);
    m_exclusion->setObjectName(QStringLiteral("print_excluded"));
    m_exclusion->setWordWrap(true);
    list->addWidget(m_exclusion);
    m_include_all = new QPushButton(qh::tr("Print all pages"), body);
    m_include_all->setToolTip(qh::tr("Put back every page you unchecked."));
    list->addWidget(m_include_all);
    list->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // Connected last, when each control has its starting value, so that filling them triggers no
    // rebuild.
    connect(m_paper, &PaperPicker::paper_changed, this, &PrintPanel::on_paper_changed);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &PrintPanel::on_orientation_changed);
    // Copies and duplex change how much paper is used but not the sheets themselves, so a recount
    // is enough.
    connect(m_copies, &QSpinBox::valueChanged, this, &PrintPanel::recount_sheets);
    connect(m_duplex, &QComboBox::currentIndexChanged, this, &PrintPanel::recount_sheets);
    connect(m_clean_copy, &QPushButton::clicked, this, &PrintPanel::apply_clean_copy);
    // Fires on Return or when the field loses focus, but not on setText, so rewrite_range can fill
    // the field without coming back here.
    connect(m_range, &QLineEdit::editingFinished, this, &PrintPanel::commit_range);
    connect(m_include_all, &QPushButton::clicked, this, &PrintPanel::include_all_pages);
    return options;
}

printing::PrintRequest PrintPanel::rebuild_preview(const QStringList& slide_ids, const QStringList& keys,
                                                   const SharedSourceResolver& resolver, const QString& doc_name)
{
    // Cached scenes belong to one set of keys and one resolver. The comparison has to come before
    // the members are overwritten; a rebuild for new paper or exclusions finds both equal and
    // keeps the cache.
    if (keys != m_keys || resolver != m_resolver)
        m_scene_cache.clear();
    m_keys = keys;
    m_resolver = resolver;
    m_slide_ids = slide_ids;
    m_doc_name = doc_name;
    // build_request takes the source keys from m_keys, so the members must already hold the new
    // job.
    const printing::PrintRequest request = build_request(slide_ids, doc_name);
    const SourceSceneResolver caching = [this](const QString& key) { return resolve_cached(key); };
    // Without a resolver the scene gets an empty function rather than a wrapper that would return
    // null for each key.
    m_scene->build(request, keys, resolver ? caching : SourceSceneResolver());
    set_sheet_count(int(m_scene->sheets().size()), request.copies, request.duplex != printing::Duplex::None);
    m_view->setSceneRect(m_scene->sceneRect());
    // Shrinking the total can clamp the bar's value, which calls go_to_sheet at once, so the scene
    // and its rectangle must be the new ones by now. Going from sheet 5 to a job of 3 sheets asks
    // for sheet 3 before the next line puts the bar on 1.
    m_nav->set_total(int(m_scene->sheets().size()));
    m_nav->set_current(1);
    update_exclusions();
    fit_pages();
    return request;
}

QGraphicsScene* PrintPanel::resolve_cached(const QString& key)
{
    // Covers both a missing resolver and one that holds no function.
    if (!m_resolver || !*m_resolver)
        return nullptr;
    // A scene gone since (a slide parked, rebuilt or unloaded) is resolved
    // again: the job draws the slide, not the plate of what was.
    if (const auto found = m_scene_cache.constFind(key); found != m_scene_cache.constEnd() && !found->isNull())
        return found->data();
    QGraphicsScene* scene = nullptr;
    try {
        // An exception from one slide is logged and becomes a null scene, so the rest of the
        // preview is still built.
        scene = (*m_resolver)(key);
    } catch (const std::exception&) {
        logger.warning(QStringLiteral("print: could not resolve a source scene"));
        scene = nullptr;
    }
    // A null result is stored as well, but the lookup above treats it as a miss, so a failed key
    // is tried again next time.
    m_scene_cache.insert(key, scene);
    return scene;
}

void PrintPanel::rebuild_again()
{
    // With no job yet there is nothing to lay out, but the labels and the print button still have
    // to match the state.
    if (m_keys.isEmpty() && !m_resolver) {
        update_exclusions();
        return;
    }
    rebuild_preview(m_slide_ids, m_keys, m_resolver, m_doc_name);
}

// Forgets the job and its exclusions but keeps the layers, paper, orientation and copies for the
// next one.
void PrintPanel::clear_job()
{
    m_keys.clear();
    m_slide_ids.clear();
    m_resolver.reset();
    m_doc_name.clear();
    m_excluded.clear();
    m_scene_cache.clear();
    m_scene->build(printing::PrintRequest{}, {});
    // A null rectangle returns scene and view to working out their own extent, so the old job's
    // size does not linger as empty scroll space.
    m_scene->setSceneRect(QRectF());
    m_view->setSceneRect(QRectF());
    m_view->resetTransform();
    m_zoom = 1.0;
    m_nav->set_total(0);
    m_nav->set_zoom(1.0);
    set_sheet_count(0);
    // Comes after the keys and the scene are emptied, because the reason shown on the print button
    // depends on both.
    update_exclusions();
}

int PrintPanel::print_to(QPagedPaintDevice* device, PrintService& service)
{
    // Built afresh, so layers, copies, duplex and grayscale count as they stand now, even if
    // changed since the last rebuild.
    const printing::PrintRequest request = build_request(m_slide_ids, m_doc_name);
    PreviewPrintSource source(m_scene);
    return service.render(request, device, {}, &source);
}

printing::PrintRequest PrintPanel::build_request(const QStringList& slide_ids, const QString& doc_name) const
{
    printing::PrintRequest request;
    request.slide_ids = slide_ids;
    request.source_keys = m_keys;
    request.layout = current_layout();
    request.per_sheet = m_per_sheet;
    request.doc_name = doc_name;
    request.copies = m_copies->value();
    request.duplex = printing::duplex_from_string(m_duplex->currentData().toString());
    request.grayscale = m_grayscale->isChecked();
    request.excluded = m_excluded;
    return request;
}

printing::Layout PrintPanel::current_layout() const { return layout_with_layers(m_layout); }

printing::Layout PrintPanel::layout_with_layers(printing::Layout layout) const
{
    // m_layers is the current record of the checks; the layers inside m_layout are replaced here
    // on the way into a request.
    layout.layers = m_layers;
    return layout;
}

void PrintPanel::set_layers(const printing::LayerMap& layers)
{
    // Only the hideable layers are taken over; any other entry in m_layers keeps its value.
    for (const printing::Layer layer : printing::HIDEABLE_LAYERS) {
        const bool on = printing::prints(layers, layer);
        m_layers[layer] = on;
        if (QCheckBox* check = m_layer_checks.value(layer)) {
            // m_layers is already written, so the toggled handler has nothing to add.
            const QSignalBlocker hold(check);
            check->setChecked(on);
        }
    }
}

void PrintPanel::apply_clean_copy() { set_layers(printing::clean_copy_layers()); }

void PrintPanel::set_destination(const std::optional<QString>& folder)
{
    // No folder and an empty one are treated alike, and both read as not set.
    m_pdf_folder = folder.value_or(QString());
    m_folder_label->setText(m_pdf_folder.isEmpty() ? qh::tr("Not set") : m_pdf_folder);
}

QString PrintPanel::destination_id() const { return m_destination->currentData().toString(); }

void PrintPanel::on_destination_changed()
{
    const QString id = destination_id();
    // An empty id, as when nothing is selected, counts as PDF, so the folder controls stay in
    // view.
    const bool pdf = id.isEmpty() || id == print_destinations::PDF_DESTINATION_ID;
    m_folder_label->setVisible(pdf);
    m_change->setVisible(pdf);
    const QStringList papers = print_destinations::supported_papers(
        pdf ? print_destinations::Destination{print_destinations::PDF_DESTINATION_ID, true}
            : print_destinations::Destination{id, false});
    // The refill emits no paper_changed, hence the direct call below. With Legal in the layout and
    // a printer offering Letter and A4, the picker falls back to Letter, its first entry, and the
    // layout follows.
    m_paper->set_papers(papers);
    // A printer that cannot take the current size: the job moves to the
    // size the picker now shows, so the preview is laid out for paper the
    // printer has.
    if (!m_paper->current_paper().isEmpty() && m_paper->current_paper() != m_layout.paper)
        on_paper_changed(m_paper->current_paper());
}

void PrintPanel::on_paper_changed(const QString& name)
{
    // An empty name comes from a picker with no selection. It and unknown names leave the layout
    // as it was.
    if (name.isEmpty() || !printing::paper_named(name))
        return;
    m_layout.paper = name;
    // Before the first job only the layout is stored; the next rebuild_preview uses it.
    if (!m_keys.isEmpty() || m_resolver)
        rebuild_again();
}

void PrintPanel::on_orientation_changed()
{
    const auto orientation = printing::orientation_from_string(m_orientation->currentData().toString());
    if (!orientation)
        return;
    m_layout.orientation = *orientation;
    if (!m_keys.isEmpty() || m_resolver)
        rebuild_again();
}

void PrintPanel::set_page_included(const QString& key, bool printing_it)
{
    // Edits a copy so that a request which changes nothing, such as excluding a page twice, costs
    // no rebuild.
    QSet<QString> next = m_excluded;
    if (printing_it)
        next.remove(key);
    else
        next.insert(key);
    if (next == m_excluded)
        return;
    m_excluded = next;
    rebuild_again();
}

void PrintPanel::include_all_pages()
{
    if (m_excluded.isEmpty())
        return;
    m_excluded.clear();
    rebuild_again();
}

// Brings everything that depends on the excluded pages into line: the note, the button that puts
// them back, the range text and the print button. Each rebuild ends up here, so callers that
// change m_excluded only need to rebuild.
void PrintPanel::update_exclusions()
{
    const int n = int(m_excluded.size());
    m_exclusion->setText(qh::trn("%n page(s) will not print", nullptr, n));
    m_exclusion->setVisible(n > 0);
    m_include_all->setVisible(n > 0);
    rewrite_range();
    sync_print_enabled();
}

// Page numbers in the range field are positions in this list, so rewrite_range and commit_range
// must both take it from here.
QStringList PrintPanel::range_keys() const { return m_scene->all_keys().isEmpty() ? m_keys : m_scene->all_keys(); }

void PrintPanel::rewrite_range()
{
    const QStringList keys = range_keys();
    if (keys.isEmpty()) {
        m_range->clear();
        return;
    }
    const QStringList kept = printing::included(keys, m_excluded);
    if (kept.isEmpty()) {
        m_range->setText(qh::tr("None"));
        return;
    }
    const QSet<QString> kept_set(kept.cbegin(), kept.cend());
    // With four keys and the third excluded, the kept ones are pages 1, 2 and 4, and those are
    // what the field shows.
    m_range->setText(printing::format_range(printing::pages_for_keys(keys, kept_set)));
}

void PrintPanel::commit_range()
{
    const QStringList keys = range_keys();
    if (keys.isEmpty())
        return;
    QList<int> pages;
    try {
        pages = printing::parse_range(m_range->text(), int(keys.size()));
    } catch (const std::invalid_argument&) {
        // Text that cannot be read changes no selection; the field goes back to the pages
        // currently chosen.
        logger.info(QStringLiteral("print: unreadable page range; selection unchanged"));
        rewrite_range();
        return;
    }
    const QStringList kept = printing::keys_for_pages(keys, pages);
    // The field names the pages to keep while the panel stores those to leave out, so the set is
    // turned round. With five keys, "1-2, 5" excludes the third and the fourth.
    const QSet<QString> next = printing::excluded_from(keys, QSet<QString>(kept.cbegin(), kept.cend()));
    if (next == m_excluded) {
        // The same pages can be typed in several ways, so the text is written again in the usual
        // form even when nothing changed.
        rewrite_range();
        return;
    }
    m_excluded = next;
    rebuild_again();
}

void PrintPanel::sync_print_enabled()
{
    // Keys without sheets mean that the exclusions left nothing over, which gets a different
    // reason from having no job at all.
    if (!m_scene->sheets().isEmpty())
        set_enabled_to_print(true);
    else if (!m_keys.isEmpty())
        set_enabled_to_print(false, qh::tr("Every page is unchecked."));
    else
        set_enabled_to_print(false, qh::tr("There is nothing to print."));
}

void PrintPanel::set_enabled_to_print(bool can_print, const QString& reason)
{
    m_print->setEnabled(can_print);
    m_print->setToolTip(can_print ? qh::tr("Print") : reason);
}

void PrintPanel::set_sheet_count(int sheets, int copies, bool duplex)
{
    // paper_sheets is only asked about positive counts; an empty job shows 0 whatever the copies.
    m_paper_sheets = (sheets <= 0 || copies <= 0) ? 0 : printing::paper_sheets(sheets, copies, duplex);
    m_sheet_count->setText(qh::trn("%n sheet(s)", nullptr, m_paper_sheets));
}

void PrintPanel::recount_sheets()
{
    // Uses the sheets already laid out, so changing the copies does not touch the preview or its
    // zoom.
    set_sheet_count(int(m_scene->sheets().size()), m_copies->value(), !m_duplex->currentData().toString().isEmpty());
}

void PrintPanel::go_to_sheet(int sheet)
{
    const QList<PreviewSheet>& sheets = m_scene->sheets();
    if (sheets.isEmpty())
        return;
    const int n = std::clamp(sheet, 1, int(sheets.size()));
    // ensureVisible moves the scroll bar, which calls on_scrolled at once. That would report the
    // sheet at the top edge, and when several sheets fit in the view it need not be the one asked
    // for.
    m_jumping = true;
    m_view->ensureVisible(QRectF(sheets.at(n - 1).page.topLeft(), QSizeF(1.0, 1.0)), 0, 0);
    m_jumping = false;
    m_nav->set_current(n);
}

void PrintPanel::on_scrolled()
{
    if (m_jumping)
        return;
    const QList<PreviewSheet>& sheets = m_scene->sheets();
    if (sheets.isEmpty())
        return;
    // One scene unit of slack lets a sheet count as reached despite rounding. With sheet tops at 0
    // and 800 and the view's edge at 799.5, the test value is 800.5 and the bar shows sheet 2.
    const double top = m_view->mapToScene(QPoint(0, 0)).y() + 1.0;
    // The last match wins, so this relies on the sheets being listed from top to bottom. Above the
    // first sheet the answer stays 1.
    int current = 1;
    for (const PreviewSheet& sheet : sheets)
        if (sheet.page.top() <= top)
            current = sheet.index + 1;
    m_nav->set_current(current);
}

void PrintPanel::set_zoom(double factor)
{
    // scale() multiplies the present transform, so without the reset each zoom would build on the
    // one before.
    m_view->resetTransform();
    m_view->scale(factor, factor);
    m_zoom = factor;
    m_nav->set_zoom(factor);
}

void PrintPanel::fit_page()
{
    const QList<PreviewSheet>& sheets = m_scene->sheets();
    if (sheets.isEmpty())
        return;
    const int n = std::clamp(m_nav->current(), 1, int(sheets.size()));
    m_view->fitInView(sheets.at(n - 1).page, Qt::KeepAspectRatio);
    // fitInView sets the scale itself, so the factor is read back from the transform; with the
    // aspect ratio kept it is the same in both directions.
    m_zoom = m_view->transform().m11();
    m_nav->set_zoom(m_zoom);
}

void PrintPanel::fit_width()
{
    const QList<PreviewSheet>& sheets = m_scene->sheets();
    if (sheets.isEmpty())
        return;
    const int n = std::clamp(m_nav->current(), 1, int(sheets.size()));
    const double paper = std::max(1.0, sheets.at(n - 1).page.width());
    // Leaves 8 pixels free and never falls below 1, and the paper width has the same floor, so the
    // division is defined. A viewport of 608 and a sheet 800 wide give 600 / 800, a zoom of 75%.
    const double room = std::max(1, m_view->viewport()->width() - 8);
    set_zoom(room / paper);
    // The new scale shifts what is in view, so the sheet is brought back.
    go_to_sheet(n);
}

void PrintPanel::fit_pages(int count)
{
    const QList<PreviewSheet>& sheets = m_scene->sheets();
    // A view without width offers no scale to work out; the resize that follows calls this again.
    if (sheets.isEmpty() || m_view->width() <= 0)
        return;
    // Uniting with a null rectangle gives the other one, so the union starts at the first sheet. A
    // count above the number of sheets takes them all.
    QRectF papers;
    for (int i = 0; i < std::min(count, int(sheets.size())); ++i)
        papers = papers.united(sheets.at(i).page);
    m_view->fitInView(papers, Qt::KeepAspectRatio);
    // Runs after each rebuild and resize too, so this scale then replaces a zoom the user had
    // chosen.
    m_zoom = m_view->transform().m11();
    m_nav->set_zoom(m_zoom);
}

// The splitter's orientation is the only record of stacking, so there is no separate flag to keep
// in step.
bool PrintPanel::is_stacked() const { return m_splitter->orientation() == Qt::Vertical; }

bool PrintPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The view settles its size after the panel's own resize (the splitter
    // lays out later, and the tab is shown after the job is laid out).
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fit_pages();
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            // The boxes keep their size on screen, so only the view knows
            // where they are.
            for (QGraphicsItem* item : m_view->items(press->position().toPoint())) {
                // items() returns whatever lies under the point, sheets included, so the cast
                // picks out the page boxes.
                if (auto* check = dynamic_cast<PageCheck*>(item)) {
                    // A click only ever takes a page out; the range field or the button for all
                    // pages puts it back. The rebuild may replace the scene's items, so the loop
                    // must end here rather than look at the next one.
                    set_page_included(check->source_key(), false);
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PrintPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool stacked = width() < STACK_BELOW_PX;
    if (stacked != is_stacked())
        m_splitter->setOrientation(stacked ? Qt::Vertical : Qt::Horizontal);
    // The share is applied once, at the first resize with a real width, so later resizes keep a
    // split the user has dragged.
    if (!m_split_done && width() > 0) {
        m_split_done = true;
        const int preview = std::max(1, int(width() * PREVIEW_SHARE));
        // The splitter treats the sizes as proportions when they do not add up to its own length,
        // so the same pair also serves when the panes are stacked.
        m_splitter->setSizes({preview, std::max(1, width() - preview)});
    }
    fit_pages();
}
