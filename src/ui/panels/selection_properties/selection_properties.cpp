/*
 * Shows the properties of the selected canvas object or file and passes edits on to their owners.
 * Selection changes reach set_item and file choices reach set_file; both take the last entry, and
 * showing a file hides the object's rows while showing an object hides the file facts. set_item
 * leaves flags, timelines and legends to show_flag_object, and gives videos and maps to sections
 * built on first need in grid rows the constructor reserves. object_id, source_id and
 * name_as_shown record what is on display, and the edit handlers and incoming signals check them
 * before acting. Renames go to the document or the flag, the resolution to the PDF manager, and
 * colour requests out as signals.
 */
#include "ui/panels/selection_properties/selection_properties.h"

#include "core/document/case_document.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/managers/color_picker_manager.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/resources/file_badges.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_controller_item.h"
#include "ui/panels/selection_properties/inspector_flag_section.h"
#include "ui/panels/selection_properties/inspector_map_section.h"
#include "core/map_object/map_object_item.h"
#include "ui/panels/selection_properties/inspector_video_section.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/layouts/flow_layout.h"

#include "ui_form_selection_properties.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("ui.panels.selection_properties"));
    return instance;
}

// A captioned row; its field is then made in it, never moved into it: a
// widget given another parent is polished again.
QWidget* caption_row(QWidget* parent, const QString& caption)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(caption, row);
    // Wider only where a translation needs it.
    label->setFixedWidth(std::max(40, label->sizeHint().width()));
    layout->addWidget(label);
    return row;
}

// The row must come from caption_row, because the cast relies on its QHBoxLayout. The closing
// stretch takes the space left over once the field has reached its maximum width.
void end_row(QWidget* row, QWidget* field, QWidget* extra = nullptr)
{
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    layout->addWidget(field);
    if (extra)
        layout->addWidget(extra);
    layout->addStretch();
}

// Gives the word for the Type line. A path of no registered kind and a project file both read
// "other", and every document reads "pdf". The switch has no default label, so a compiler can
// point out a kind added later.
QString kind_word(const QString& path)
{
    const auto kind = file_format_registry::kind_for(path);
    if (!kind)
        return QStringLiteral("other");
    switch (*kind) {
    case FormatKind::DOCUMENT:
        return QStringLiteral("pdf");
    case FormatKind::IMAGE:
        return QStringLiteral("image");
    case FormatKind::VIDEO:
        return QStringLiteral("video");
    case FormatKind::AUDIO:
        return QStringLiteral("audio");
    case FormatKind::TRANSCRIPT:
        return QStringLiteral("transcript");
    case FormatKind::PROJECT:
        break;
    }
    return QStringLiteral("other");
}

} // namespace

// Makes the common rows at once and only reserves places for the flag, video and map sections. It
// ends with the object rows and file facts hidden, and with ID and Name following whether a
// project is open.
SelectionProperties::SelectionProperties(QWidget* parent)
    : QWidget(parent), form(std::make_unique<Ui::Form_SelectionProperties>())
{
    form->setupUi(this);
    setWindowTitle(qh::tr("Selection Properties"));
    QGridLayout* grid = form->gridLayout;
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(4);

    id_widget = caption_row(this, qh::tr("ID:"));
    id_edit = new QLineEdit(id_widget);
    id_edit->setReadOnly(true);
    id_edit->setMinimumWidth(60);
    id_edit->setMaximumWidth(200);
    id_edit->setToolTip(qh::tr("Copyable unique ID of the selected object"));
    end_row(id_widget, id_edit);

    name_widget = caption_row(this, qh::tr("Name:"));
    name_edit = new QLineEdit(name_widget);
    name_edit->setMinimumWidth(60);
    name_edit->setMaximumWidth(200);
    name_edit->setToolTip(qh::tr("Human name of the selected object"));
    end_row(name_widget, name_edit);
    // Return and the focus leaving both end an edit; the second finds the
    // text already taken and pushes nothing.
    connect(name_edit, &QLineEdit::editingFinished, this, &SelectionProperties::on_name_edited);

    source_widget = caption_row(this, qh::tr("Source:"));
    source_edit = new QLineEdit(source_widget);
    source_edit->setReadOnly(true);
    source_edit->setMinimumWidth(60);
    source_edit->setMaximumWidth(160);
    source_edit->setCursor(Qt::PointingHandCursor);
    source_edit->setStyleSheet(QStringLiteral("color: #0078D7; text-decoration: underline;"));
    source_edit->setToolTip(qh::tr("Click to select the linked source item"));
    // A line edit has no clicked signal, so eventFilter catches the mouse press that follows the
    // link.
    source_edit->installEventFilter(this);
    end_row(source_widget, source_edit);

    // The presets go under the field where the column is too narrow for both.
    dpi_widget = new QWidget(this);
    auto* dpi_row = new FlowLayout(dpi_widget, 4, 4);
    dpi_row->setContentsMargins(0, 0, 0, 0);
    auto* dpi_label = new QLabel(qh::tr("DPI:"), dpi_widget);
    // The same width rule as in caption_row, so the field lines up with the rows above.
    dpi_label->setFixedWidth(std::max(40, dpi_label->sizeHint().width()));
    dpi_row->addWidget(dpi_label);
    dpi_edit = new QLineEdit(QStringLiteral("72"), dpi_widget);
    dpi_edit->setFixedWidth(60);
    dpi_edit->setToolTip(qh::tr("Render resolution in dots per inch"));
    connect(dpi_edit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when the focus leaves an untouched field; only typed text may
        // change the resolution.
        if (dpi_edit->isModified())
            apply_dpi_text(dpi_edit->text());
    });
    // As tall as the field beside it, and as wide as its words in the
    // window's language.
    const QString presets_text = qh::tr("Presets");
    // The words plus 18 pixels, but at least 70: words 60 wide give 78, words 40 wide give 70.
    const int presets_width = std::max(70, dpi_widget->fontMetrics().horizontalAdvance(presets_text) + 18);
    presets = new DefaultBtnDropdown(dpi_widget, presets_text, {}, {}, {}, presets_width, 24, 22);
    for (const int preset : DPI_PRESETS)
        presets->add_menu_action(qh::tr("{preset} DPI", {{QStringLiteral("preset"), preset}}), [this, preset] {
            // setText leaves the field unmodified, so the focus leaving it later does not apply
            // the preset a second time.
            dpi_edit->setText(QString::number(preset));
            apply_dpi(preset);
        });
    dpi_row->addWidget(dpi_edit);
    dpi_row->addWidget(presets);

    color_widget = new QWidget(this);
    auto* colours = new QHBoxLayout(color_widget);
    colours->setContentsMargins(0, 0, 0, 0);
    colours->setSpacing(6);
    colours->addWidget(new QLabel(qh::tr("Color:"), color_widget));
    fill_label = new QLabel(qh::tr("Fill"), color_widget);
    fill_button = new QPushButton(color_widget);
    fill_button->setToolTip(qh::tr("Fill color \u2014 click to edit"));
    line_label = new QLabel(qh::tr("Line"), color_widget);
    line_button = new QPushButton(color_widget);
    line_button->setToolTip(qh::tr("Line color \u2014 click to edit"));
    for (QPushButton* b : {fill_button, line_button}) {
        b->setFixedSize(22, 22);
        b->setCursor(Qt::PointingHandCursor);
        // Grey until set_colors supplies a colour.
        b->setStyleSheet(swatch_style(std::nullopt));
    }
    colours->addWidget(fill_label);
    colours->addWidget(fill_button);
    colours->addWidget(line_label);
    colours->addWidget(line_button);
    colours->addStretch();
    // The panel only asks for a colour edit and names the channel. The result returns to the
    // swatches through reflect_color, set_colors or reread_colors.
    connect(fill_button, &QPushButton::clicked, this, [this] { emit editColorRequested(QStringLiteral("fill")); });
    connect(line_button, &QPushButton::clicked, this, [this] { emit editColorRequested(QStringLiteral("line")); });

    facts_widget = new QWidget(this);
    auto* facts = new QVBoxLayout(facts_widget);
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(2);
    type_label = new QLabel(facts_widget);
    size_label = new QLabel(facts_widget);
    modified_label = new QLabel(facts_widget);
    badges_label = new QLabel(facts_widget);
    path_label = new QLabel(facts_widget);
    path_label->setStyleSheet(QStringLiteral("color: grey; font-size: 10px;"));
    path_label->setWordWrap(true);
    path_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* l : {type_label, size_label, modified_label, badges_label, path_label}) {
        // File names and paths can hold characters that look like markup; they are shown as
        // written.
        l->setTextFormat(Qt::PlainText);
        // A long fact wraps in a narrow panel rather than widen it.
        l->setWordWrap(true);
        facts->addWidget(l);
    }

    // Each row++ claims the next grid row, so the order of these statements is the order on
    // screen. The m_..._row members remember rows that stay empty until their section is made.
    int row = 0;
    // The rows take the column's width, so their fields shrink with it
    // rather than push the panel into a sideways scroll.
    for (QWidget* w : {id_widget, name_widget, source_widget, dpi_widget})
        grid->addWidget(w, row++, 0, Qt::AlignTop);
    // The flag rows stand above the colour row, a timeline's and a legend's below it.
    m_flag_row = row++;
    grid->addWidget(color_widget, row++, 0, Qt::AlignTop);
    m_timeline_row = row++;
    m_legend_row = row++;
    // The video rows wait for the first video shown, like the map rows.
    m_video_row = row++;
    // The map rows are built when a map or one of its children is first
    // shown: most cases hold no map, and built at start they cost a share of it.
    m_map_row = row++;
    m_grid = grid;
    // The stretching row takes the spare height, which keeps the object rows at the top and the
    // file facts at the bottom.
    grid->setRowStretch(row++, 1);
    grid->addWidget(facts_widget, row++, 0, Qt::AlignTop | Qt::AlignLeft);

    hide_object_rows();
    facts_widget->hide();

    if (MatrixSlideObjects* matrix = context().matrix) {
        connect(matrix, &MatrixSlideObjects::metadata_changed, this, &SelectionProperties::on_metadata_changed);
        // Finishes a selection made before the object had its id: when the awaited item is
        // registered, set_item runs again and can now fill the rows.
        matrix->on_each_registration(this, [this](const QString&, CanvasObjectItem* item) {
            if (item && item == awaiting_registration)
                set_item(item);
        });
    }
    if (DatabaseManager* db = context().database_manager)
        connect(db, &DatabaseManager::project_opened, this, &SelectionProperties::update_row_visibility);
    // Covers a project that was already open when the panel was made, for which no project_opened
    // would arrive.
    update_row_visibility();
}

// Defined here, where the generated form class is complete, as deleting the form needs its full
// type.
SelectionProperties::~SelectionProperties() = default;

// Divides by 1024 until the value is below it or the unit is GB. 1023 gives "1023 B", 1536 gives
// "1.5 KB", and 5 TB stays in the last unit as "5120.0 GB".
QString SelectionProperties::human_size(qint64 bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    if (unit == 0)
        return QStringLiteral("%1 B").arg(bytes);
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', 1), QString::fromLatin1(units[unit]));
}

// Tries the label registry first, then the node's friendly name, and returns an empty string when
// neither knows the id. A lookup that throws is logged and falls through to the node, so a failed
// label does not blank the name.
QString SelectionProperties::object_label(const QString& id)
{
    if (id.isEmpty())
        return {};
    try {
        const QString label = context().matrix ? context().matrix->labels().label_for(id) : QString();
        if (!label.isEmpty())
            return label;
    } catch (const std::exception& e) {
        logger().debug(QStringLiteral("label lookup failed: %1").arg(QString::fromUtf8(e.what())));
    }
    if (MatrixSlideObjects* matrix = context().matrix)
        if (const NodePtr node = matrix->get_node(id))
            return node->friendly_name();
    return {};
}

// Records the text along with showing it, because on_name_edited tells a user's edit from the
// panel's own text by comparing with name_as_shown. Text set on the box without updating that
// member would be taken for a rename when the focus leaves.
void SelectionProperties::show_name(const QString& text)
{
    name_as_shown = text;
    name_edit->setText(text);
    // A name wider than the box reads from its start, not its end.
    name_edit->setCursorPosition(0);
}

void SelectionProperties::update_row_visibility()
{
    DatabaseManager* db = context().database_manager;
    const bool open = db && db->has_project();
    id_widget->setVisible(open);
    name_widget->setVisible(open);
}

// Makes the section on the first call and returns the same one after that. Code that only wants
// the rows hidden tests video_section instead, so hiding does not build it.
InspectorVideoSection* SelectionProperties::video_rows()
{
    if (!video_section) {
        video_section = new InspectorVideoSection(this);
        video_section->set_video(nullptr);
        m_grid->addWidget(video_section, m_video_row, 0, Qt::AlignTop | Qt::AlignLeft);
    }
    return video_section;
}

// The sections are given no item rather than just hidden, so they also let go of the object they
// showed. Those not yet made are skipped, and the ID and Name rows are left alone.
void SelectionProperties::hide_object_rows()
{
    if (video_section)
        video_section->set_video(nullptr);
    if (map_section)
        map_section->set_item(nullptr);
    if (flag_section)
        flag_section->clear();
    source_widget->hide();
    dpi_widget->hide();
    color_widget->hide();
}

// A null manager leaves the panel without one: source links and colour rereads then do nothing.
void SelectionProperties::connect_to_manager(SelectionManager* manager)
{
    selection_manager = manager;
    if (!manager)
        return;
    // With several objects selected the panel shows the last in the list; an empty selection
    // clears it through set_item(nullptr).
    connect(manager, &SelectionManager::selection_changed, this,
            [this](const QList<CanvasObjectItem*>& items) { set_item(items.isEmpty() ? nullptr : items.last()); });
}

// An empty list becomes an empty path, which set_file answers by hiding the facts.
void SelectionProperties::on_files_selected(const QStringList& paths)
{
    set_file(paths.isEmpty() ? QString() : paths.last());
}

// Fills every row for one object, or clears them for none. An object without an id is handled like
// no object, except that it is remembered until its registration. Flags, timelines and legends
// leave early through show_flag_object; the rest get each row shown or hidden in turn, so nothing
// stays from the object before.
void SelectionProperties::set_item(CanvasObjectItem* item)
{
    facts_widget->hide();
    const QString id = item ? item->object_id() : QString();
    object_id = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    // A dropped object is selected before it is registered: it is shown
    // once it has its id.
    awaiting_registration = object_id ? nullptr : item;
    // A null item has no id either, so past this block item is not null.
    if (!object_id) {
        id_edit->clear();
        show_name({});
        hide_object_rows();
        source_id.reset();
        return;
    }
    id_edit->setText(*object_id);
    id_edit->setCursorPosition(0);
    // Cleared before anything else is filled in, because set_colors and on_name_edited ask the
    // flag section what it holds.
    if (flag_section)
        flag_section->clear();
    if (show_flag_object(item))
        return;
    // A flag object shown earlier may have left the box read-only.
    name_edit->setReadOnly(false);
    show_name(object_label(*object_id));

    // An object without this property gives an empty string here, and the Source row is then
    // hidden.
    const QString source = item->property("source_parent_id").toString();
    if (!source.isEmpty()) {
        source_id = source;
        source_edit->setText(object_label(source));
        source_edit->setCursorPosition(0);
        source_widget->show();
    } else {
        source_id.reset();
        source_widget->hide();
    }

    // A transcript is a media object too, but nothing renders it at a resolution.
    const bool transcript = qobject_cast<TranscriptControllerItem*>(item) != nullptr;
    if ((item->is_pdf_page() || item->is_image()) && !transcript) {
        const QVariant own = item->property("dpi");
        PDFManager* pdf = context().pdf_manager;
        // The object's own value counts only when it is above zero; next comes the manager's
        // default, then 72. With a default of 150, an own value of 300 shows 300, while 0 or none
        // shows 150.
        const int dpi = own.isValid() && own.toInt() > 0 ? own.toInt() : (pdf ? pdf->default_dpi() : 72);
        dpi_edit->setText(QString::number(dpi));
        dpi_widget->show();
    } else {
        dpi_widget->hide();
    }

    // Only a video calls video_rows() and so builds the section; any other object clears it if it
    // exists.
    if (auto* video = item->is_video() ? qobject_cast<VideoControllerItem*>(item) : nullptr)
        video_rows()->set_video(video);
    else if (video_section)
        video_section->set_video(nullptr);
    // Only the direct parent is looked at: an object standing on a map counts, one nested deeper
    // does not.
    const bool of_a_map = qobject_cast<MapObjectItem*>(item) ||
        (item && qobject_cast<MapObjectItem*>(item->parentObject()));
    if (of_a_map && !map_section) {
        map_section = new InspectorMapSection(this);
        // The section calls this after a removal, which brings control back into set_item for the
        // map.
        map_section->set_show_item([this](CanvasObjectItem* shown) { set_item(shown); });
        // The undo manager may have been set before this section existed, so it is handed over
        // now; set_undo_manager reaches the section from then on.
        map_section->set_undo_manager(m_undo);
        m_grid->addWidget(map_section, m_map_row, 0, Qt::AlignTop | Qt::AlignLeft);
    }
    // Once made, the section is told of every ordinary object, not only maps, so that it can hide
    // its rows. The selection manager is passed each time as it may have been connected since.
    if (map_section) {
        map_section->set_selection_manager(selection_manager);
        map_section->set_item(item);
    }

    const color_support::Support support = ColorPickerManager::get_color_support(item);
    if (support.any()) {
        const ColorPickerManager::ItemColors colours = ColorPickerManager::get_item_colors(item);
        // Mind the order of set_colors: the colours go line then fill, the two flags fill then
        // line.
        set_colors(colours.line, colours.fill, support.fill, support.line);
    } else {
        color_widget->hide();
    }
}

// on_name_edited renames objects through this document; with none set, the stored name stays as it
// is.
void SelectionProperties::set_document(CaseDocument* document) { m_document = document; }

void SelectionProperties::set_undo_manager(UndoManager* undo)
{
    // Drops the old manager's connections first, so setting the same manager twice does not reread
    // the colours twice for each undo.
    if (m_undo)
        disconnect(m_undo, nullptr, this, nullptr);
    m_undo = undo;
    // An undone or redone restyle shows in the colour row at once.
    if (undo) {
        connect(undo, &UndoManager::undone, this, &SelectionProperties::reread_colors);
        connect(undo, &UndoManager::redone, this, &SelectionProperties::reread_colors);
    }
    if (map_section)
        map_section->set_undo_manager(undo);
}

// Takes over the panel for a flag, timeline or legend and returns true; for anything else it
// returns false having changed nothing, and set_item carries on. It hides the ordinary rows
// itself, since set_item returns straight after it.
bool SelectionProperties::show_flag_object(CanvasObjectItem* item)
{
    const bool legend = is_flag_legend(item);
    // Each test excludes those before it, so at most one of the three is true. The static casts
    // further down rest on that.
    const bool flag = !legend && ::is_flag(item);
    const bool timeline = !legend && !flag && is_flag_timeline(item);
    if (!legend && !flag && !timeline)
        return false;
    source_id.reset();
    source_widget->hide();
    dpi_widget->hide();
    color_widget->hide();
    if (video_section)
        video_section->set_video(nullptr);
    if (map_section) {
        map_section->set_selection_manager(selection_manager);
        // A flag standing on a map gets no pin toggle either: the map section is cleared whatever
        // the parent is.
        map_section->set_item(nullptr);
    }
    if (!flag_section) {
        // The section has rows of its own but shares the panel's name box and colour row, and it
        // writes to them through these two callbacks. The first also decides whether the name can
        // be edited.
        flag_section = new InspectorFlagSection(
            this,
            [this](const QString& text, bool editable) {
                name_edit->setReadOnly(!editable);
                show_name(text);
            },
            [this](const std::optional<QColor>& line, const std::optional<QColor>& fill, bool supports_fill,
                   bool supports_line) { set_colors(line, fill, supports_fill, supports_line); });
        // The three groups go to separate reserved rows: the flag rows above the colour row, the
        // other two below it.
        m_grid->addWidget(flag_section->flag_rows(), m_flag_row, 0, Qt::AlignTop);
        m_grid->addWidget(flag_section->timeline_rows(), m_timeline_row, 0, Qt::AlignTop | Qt::AlignLeft);
        m_grid->addWidget(flag_section->legend_rows(), m_legend_row, 0, Qt::AlignTop | Qt::AlignLeft);
        // Used when the wiring was set before the section existed; set_flag_swatch_wiring covers
        // the other order.
        if (m_wire_flag_swatches)
            m_wire_flag_swatches(flag_section->palette_pair());
    }
    if (legend)
        flag_section->show_legend(static_cast<FlagLegendItem*>(item));
    else if (flag)
        flag_section->show_flag(static_cast<FlagItem*>(item));
    else
        flag_section->show_timeline(static_cast<FlagTimelineItem*>(item));
    // Read back after the section has filled the box, so that the focus leaving it unchanged is
    // not taken for an edit.
    name_as_shown = name_edit->text();
    return true;
}

// Keeps the function for a section made later, and runs it at once on one that already exists.
void SelectionProperties::set_flag_swatch_wiring(std::function<void(FocusModeColorPick*)> wire)
{
    m_wire_flag_swatches = std::move(wire);
    if (flag_section && m_wire_flag_swatches)
        m_wire_flag_swatches(flag_section->palette_pair());
}

// An empty path only hides the facts. The object rows are left alone, so clearing the file
// selection does not wipe an object on display.
void SelectionProperties::set_file(const QString& path)
{
    if (path.isEmpty()) {
        facts_widget->hide();
        return;
    }
    hide_object_rows();
    // With no object id, on_name_edited and on_metadata_changed both return early, so the file
    // name in the Name box can't rename an object.
    object_id.reset();
    source_id.reset();
    id_edit->clear();
    const QFileInfo info(path);
    show_name(info.fileName());
    type_label->setText(qh::tr("Type: {kind}", {{QStringLiteral("kind"), kind_word(path)}}));
    // Facts come from the file's status only; nothing is opened, and a
    // pipe, a device or a dangling link counts as no file.
    if (info.exists() && info.isFile()) {
        size_label->setText(qh::tr("Size: {size}", {{QStringLiteral("size"), human_size(info.size())}}));
        modified_label->setText(
            qh::tr("Modified: {when}",
                   {{QStringLiteral("when"), info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"))}}));
    } else {
        size_label->clear();
        modified_label->setText(qh::tr("Missing \u2014 file is no longer at this path."));
    }
    QStringList badges;
    // Badges are an extra: if a lookup throws, they are left out and the other facts are still
    // shown.
    try {
        // The resource manager's marks: the exhibit number (alias, else Bates
        // prefix; never the row's internal id) and the slide's use of the file.
        DatabaseManager* db = context().database_manager;
        const QString folder = db && db->has_project() ? db->get_project_dir() : QString();
        const file_badges::FileBadges marks = file_badges::badges_for(
            path, std::nullopt, file_badges::annotated_pages(context().matrix.data()), folder,
            file_badges::exhibit_numbers(db));
        if (marks.exhibit_no)
            badges << qh::tr("Exhibit {number}", {{QStringLiteral("number"), *marks.exhibit_no}});
        if (marks.has_annotations)
            badges << qh::tr("Has annotations");
    } catch (const std::exception& e) {
        logger().debug(QStringLiteral("badge lookup failed: %1").arg(QString::fromUtf8(e.what())));
        badges.clear();
    }
    badges_label->setText(badges.join(QStringLiteral(" \u00b7 ")));
    path_label->setText(path);
    path_label->setToolTip(path);
    facts_widget->show();
}

// Returns the canonical path of an existing regular file, or nothing. The tests on the text come
// first, so what they refuse never reaches the file system. Links are resolved, so the result may
// be spelt differently from the input.
std::optional<QString> SelectionProperties::resolve_video_path(const QString& text, const QString& case_folder)
{
    const QString trimmed = text.trimmed();
    // Empty or overlong text and text with a null character are refused before any path is built
    // from it.
    if (trimmed.isEmpty() || trimmed.size() > 4096 || trimmed.contains(QChar(0)))
        return std::nullopt;
    // "http:", "file:", "smb:" and the like: only plain local paths pass.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
#ifdef Q_OS_WIN
    // A drive letter looks like a one-letter scheme, so it needs this exception: "C:/a.mp4"
    // passes, while "C:a.mp4", with no slash after the colon, is refused.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[/\\\\]"));
    if (scheme.match(trimmed).hasMatch() && !drive.match(trimmed).hasMatch())
        return std::nullopt;
#else
    // A relative file name with a colon can look like a scheme too: "a:b.mp4" is refused,
    // "./a:b.mp4" is not.
    if (scheme.match(trimmed).hasMatch())
        return std::nullopt;
#endif
    QFileInfo info(trimmed);
    if (info.isRelative()) {
        // Relative text is read from the case folder, not from the process's working directory;
        // without a case folder it has no meaning here.
        if (case_folder.isEmpty())
            return std::nullopt;
        info = QFileInfo(QDir(case_folder).filePath(trimmed));
    }
    // Status only: a pipe or a device is never opened.
    const QString real = info.canonicalFilePath();
    // The canonical path is empty for a missing file or a dangling link; isFile then rules out
    // folders.
    if (real.isEmpty() || !QFileInfo(real).isFile())
        return std::nullopt;
    return real;
}

// No colour or an invalid one gives grey, and a fully transparent one gives white with a red
// border. Any other is drawn opaque, as HexRgb drops the alpha: half-transparent red still shows
// as #ff0000.
QString SelectionProperties::swatch_style(const std::optional<QColor>& color)
{
    if (!color || !color->isValid())
        return QStringLiteral("background-color: #999999; border: 1px solid #777;");
    if (color->alpha() == 0)
        return QStringLiteral("background-color: #ffffff; border: 1px solid #d00;");
    return QStringLiteral("background-color: %1; border: 1px solid #777;").arg(color->name(QColor::HexRgb));
}

void SelectionProperties::set_colors(const std::optional<QColor>& line, const std::optional<QColor>& fill,
                                     bool supports_fill, bool supports_line)
{
    // The flag section can keep the row hidden whatever colours are passed in; so does an object
    // that supports neither channel.
    if ((flag_section && flag_section->hides_colour_row()) || (!supports_fill && !supports_line)) {
        color_widget->hide();
        return;
    }
    fill_label->setVisible(supports_fill);
    fill_button->setVisible(supports_fill);
    fill_button->setStyleSheet(swatch_style(fill));
    line_label->setVisible(supports_line);
    line_button->setVisible(supports_line);
    line_button->setStyleSheet(swatch_style(line));
    color_widget->show();
}

// Runs after an undo or redo and looks the shown object up by id among the selected ones. If it is
// no longer selected, the swatches stay as they are.
void SelectionProperties::reread_colors()
{
    // isHidden asks whether the row itself was hidden, not whether it is on screen, so the
    // swatches stay current while the whole panel is out of sight.
    if (!object_id || !selection_manager || color_widget->isHidden())
        return;
    for (CanvasObjectItem* item : selection_manager->get_selected_items()) {
        if (!item || item->object_id() != *object_id)
            continue;
        // Flags show the colours their own rows read.
        if (is_flag_legend(item) || ::is_flag(item) || is_flag_timeline(item))
            return;
        const color_support::Support support = ColorPickerManager::get_color_support(item);
        if (!support.any())
            return;
        const ColorPickerManager::ItemColors colours = ColorPickerManager::get_item_colors(item);
        set_colors(colours.line, colours.fill, support.fill, support.line);
        return;
    }
}

// Repaints one swatch and writes nothing to the object. Any channel name other than "fill" goes to
// the line swatch.
void SelectionProperties::reflect_color(const QColor& color, const QString& channel)
{
    (channel == QLatin1String("fill") ? fill_button : line_button)->setStyleSheet(swatch_style(color));
}

void SelectionProperties::on_name_edited()
{
    // Nothing or a file is shown, so there is no object to rename.
    if (!object_id)
        return;
    const QString text = name_edit->text();
    // A flag's name is its header text, stored with the flag and not undone here.
    if (FlagItem* flag = flag_section ? flag_section->flag() : nullptr; flag && !flag->is_reference()) {
        if (text != name_as_shown) {
            flag->set_display_name(text);
            name_as_shown = text;
        }
        return;
    }
    if (text == name_as_shown)
        return;
    // Keeps the untrimmed text, since the next comparison is with the box itself. Typing " Intro "
    // renames to "Intro" once, and the focus leaving afterwards finds no change.
    name_as_shown = text;
    const QString trimmed = text.trimmed();
    if (m_document)
        m_document->rename_object(*object_id, trimmed);
}

// Rereads the name only when the change is to the shown object and its data carries an identity.
// While the box has the focus the update is skipped, so it can't overwrite what is being typed.
void SelectionProperties::on_metadata_changed(const QString& id, const QVariantMap& data)
{
    if (!object_id || id != *object_id || !data.contains(QStringLiteral("identity")) || name_edit->hasFocus())
        return;
    // A flag shows its header text and a legend its title, not the stored name.
    if (flag_section && (flag_section->flag() || flag_section->legend()))
        return;
    show_name(object_label(id));
}

// Returns whether the text was accepted; a refused one changes no resolution and leaves the typed
// text in the field.
bool SelectionProperties::apply_dpi_text(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
    const QString trimmed = text.trimmed();
    // At most six digits get through, so toInt cannot overflow. Anything else, such as "", "-5" or
    // "72.5", becomes 0 and fails the range test.
    const int dpi = digits.match(trimmed).hasMatch() ? trimmed.toInt() : 0;
    if (dpi < MIN_DPI || dpi > MAX_DPI) {
        if (StatusSnackbar* snackbar = context().status_snackbar)
            snackbar->log_event(qh::tr("The render resolution must be a whole number from 1 to 600 dpi"),
                                SnackbarEventType::INFORMATION);
        return false;
    }
    apply_dpi(dpi);
    return true;
}

void SelectionProperties::apply_dpi(int dpi)
{
    // One process-wide value: every page renders again at it, within the
    // render pixel budget.
    if (PDFManager* pdf = context().pdf_manager)
        pdf->set_default_dpi(dpi);
    // Return applies the value first; with the flag cleared, the focus leaving does not apply it
    // again.
    dpi_edit->setModified(false);
}

// A press on the Source field selects the object it names, and is then passed on so the field
// still handles it.
bool SelectionProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == source_edit && event->type() == QEvent::MouseButtonPress && source_id && selection_manager) {
        // One source id can have several objects. Those already deleted or not in a scene are
        // skipped, and the first live one is selected.
        if (MatrixSlideObjects* matrix = context().matrix)
            if (const auto* clones = matrix->get_controller(*source_id))
                for (const auto& clone : *clones)
                    if (CanvasObjectItem* live = qobject_cast<CanvasObjectItem*>(clone.data()); live && live->scene()) {
                        selection_manager->select_item(live, true);
                        // Leaves the loop at once, so one press selects one object. The selection
                        // change may already have run set_item and replaced source_id.
                        break;
                    }
    }
    return QWidget::eventFilter(watched, event);
}
