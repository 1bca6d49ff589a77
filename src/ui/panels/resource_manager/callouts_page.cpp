/*
 * Lists the callouts of the open case as cards, grouped into one collapsible section per source,
 * and keeps them in step with the slide object registry and the case document. A full refresh
 * reads the registry, groups the ids and builds sections and cards; after that, registration,
 * removal and metadata signals change single cards. Edits flow the other way: a card only emits
 * its new notes, the page asks the registry for the edit, and the stored text returns through the
 * change handlers. Page and section hold their own maps from id to card, so both must change
 * together, and update_stack has to follow a change in the number of cards. Cards load their
 * thumbnails from the canvas item in later event loop turns, with retries while no picture exists.
 */
#include "ui/panels/resource_manager/callouts_page.h"

#include "core/canvas/drops/drop_payload.h"

#include "core/canvas/canvas_object_item.h"
#include "core/document/case_document.h"
#include "core/engines/resources/callout_cards.h"
#include "core/image_tools/callout_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/storage/database_manager.h"
#include "ui/panels/resource_manager/card_list.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pause between two tries for a crop that is not there yet. A new card starts with 3 retries, so
// it asks at about 0, 500, 1000 and 1500 ms and then gives up; a refreshed card starts with 5 and
// stops after about 2500 ms.
constexpr int RETRY_MS = 500;

// One object id can stand for several canvas items, its clones. The list holds guarded pointers
// that turn null when an item is destroyed, so dead entries are skipped. The first live item
// decides: if it is not a CalloutItem the result is null and later clones are not tried.
CalloutItem* first_callout(MatrixSlideObjects* registry, const QString& id)
{
    if (!registry)
        return nullptr;
    const CloneList* clones = registry->get_controller(id);
    if (!clones)
        return nullptr;
    for (const QPointer<CanvasObjectItem>& item : *clones)
        if (item)
            return qobject_cast<CalloutItem*>(item.data());
    return nullptr;
}

// Accepts null and answers false for it, so callers may pass the result of first_callout
// unchecked. Both the container's element name and the item's C++ type have to match.
bool is_callout(const CanvasObjectItem* item)
{
    return item && item->container() && callout_cards::is_callout_element(item->container()->element_name()) &&
        qobject_cast<const CalloutItem*>(item);
}

// Turns an empty source id into nullopt, so callouts without a source share a single key and end
// up in the same section.
std::optional<QString> source_of(CalloutItem* callout)
{
    if (!callout || callout->source_id().isEmpty())
        return std::nullopt;
    return callout->source_id();
}

} // namespace

// ---- card

CalloutCard::CalloutCard(const QString& object_id, const std::optional<QVariantMap>& metadata, CalloutItem* callout,
                         const QString& view_mode, QWidget* parent)
    : QFrame(parent), m_id(object_id), m_view_mode(view_mode), m_callout(callout)
{
    setObjectName(QStringLiteral("CalloutCard"));
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
    m_thumb = new QLabel(this);
    m_thumb->setObjectName(QStringLiteral("CalloutThumbLabel"));
    m_thumb->setAlignment(Qt::AlignCenter);
    auto* id = new QLabel(callout_cards::short_id(object_id), this);
    id->setObjectName(QStringLiteral("CalloutIdLabel"));
    id->setToolTip(object_id);
    m_citation = new QLabel(callout_cards::citation_line(metadata), this);
    m_citation->setObjectName(QStringLiteral("CalloutCitationLabel"));
    m_notes = new QLineEdit(callout_cards::notes_text(metadata), this);
    m_notes->setObjectName(QStringLiteral("CalloutNotesEdit"));
    m_notes->setPlaceholderText(qh::tr("Notes..."));
    // The card does not store the text itself. editingFinished also fires when the field merely
    // loses focus, so the receiver has to cope with unchanged notes.
    connect(m_notes, &QLineEdit::editingFinished, this, [this] { emit notes_edited(m_id, m_notes->text()); });
    // The layout is chosen once, here. Changing the view mode therefore means building new cards,
    // which is what rebuild_view does.
    if (view_mode == QLatin1String("thumb")) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(5, 4, 5, 4);
        column->setSpacing(3);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        id->setFixedWidth(60);
        top->addWidget(id);
        top->addWidget(m_citation, 1);
        column->addLayout(top);
        m_thumb->setFixedHeight(callout_cards::THUMB_MAX_H);
        column->addWidget(m_thumb);
        column->addWidget(m_notes);
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 3, 4, 3);
        row->setSpacing(6);
        m_thumb->setFixedSize(callout_cards::THUMB_SIZE, callout_cards::THUMB_SIZE);
        row->addWidget(m_thumb);
        auto* text = new QVBoxLayout;
        text->setContentsMargins(0, 0, 0, 0);
        text->setSpacing(2);
        m_citation->setWordWrap(true);
        text->addWidget(id);
        text->addWidget(m_citation);
        text->addWidget(m_notes);
        row->addLayout(text, 1);
    }
    // Put off by one turn so the constructor returns before the canvas item is asked for its crop.
    // With the card as context object, the call is dropped if the card is destroyed first.
    QTimer::singleShot(0, this, [this] { load_thumbnail(3); });
}

QString CalloutCard::citation() const { return m_citation->text(); }
bool CalloutCard::has_thumbnail() const { return !m_thumb->pixmap().isNull(); }

// Gives a rebuilt card the picture its predecessor had. The source is set at once and scaled a
// turn later, so the old picture can still be shown when the item has no crop to offer at that
// moment.
void CalloutCard::take_source_image(const QImage& image)
{
    m_source = image;
    QTimer::singleShot(0, this, [this] { scale_thumbnail(); });
}

// Drops the old picture at once, so a stale crop is not shown while the new one is awaited, and
// points the card at the given item, which may be null. Several refreshes in one turn lead to one
// load: with numbers 7 and 8 handed out, the call holding 7 finds m_attempt at 8 and does nothing.
void CalloutCard::refresh_thumbnail(CalloutItem* callout)
{
    m_callout = callout;
    m_thumb->clear();
    m_source = QImage();
    // One turn later, so the item has cut the crop for its new state.
    const int attempt = ++m_attempt;
    QTimer::singleShot(0, this, [this, attempt] {
        if (attempt == m_attempt)
            load_thumbnail(5);
    });
}

void CalloutCard::load_thumbnail(int retries)
{
    // Taking a new number makes retries still pending from an earlier load void. This comes before
    // the null check, so a card whose callout has gone stops its old retries too.
    const int attempt = ++m_attempt;
    if (!m_callout)
        return;
    QImage image = m_callout->content();
    // An item may not have cut its crop yet, so it is asked to do so once and read again before
    // this try counts as failed.
    if (image.isNull()) {
        m_callout->refresh_crop();
        image = m_callout->content();
    }
    if (!image.isNull()) {
        m_source = image;
        scale_thumbnail();
        return;
    }
    if (retries > 0)
        QTimer::singleShot(RETRY_MS, this, [this, retries, attempt] {
            // A newer load replaced this one.
            if (attempt == m_attempt)
                load_thumbnail(retries - 1);
        });
}

// Scales from the kept source image and not from the pixmap on show, so repeated resizing does not
// add up blur. Does nothing without a source, which lets the resize and show handlers call it at
// any time.
void CalloutCard::scale_thumbnail()
{
    if (m_source.isNull())
        return;
    QSize box(callout_cards::THUMB_SIZE, callout_cards::THUMB_SIZE);
    // In thumb mode the picture may fill the card's inner width. With a contents rectangle 200
    // wide and side margins of 5 and 5, the box is 190 wide and THUMB_MAX_H high. In list mode it
    // stays a fixed square.
    if (m_view_mode == QLatin1String("thumb")) {
        const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
        box = QSize(contentsRect().width() - m.left() - m.right(), callout_cards::THUMB_MAX_H);
    }
    const QSize size = callout_cards::thumb_target_size(box.width(), box.height(), m_source.width(), m_source.height());
    // A card that has no usable width yet gives no valid size. The label is left as it is, and the
    // next resize or show event tries again.
    if (size.isEmpty())
        return;
    // The aspect ratio is ignored here because the size from thumb_target_size is already final;
    // fitting it a second time could change it by a pixel.
    m_thumb->setPixmap(QPixmap::fromImage(m_source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    if (m_view_mode == QLatin1String("thumb")) {
        // The label shrinks to the picture's height so a flat crop leaves no gap. This can cause
        // another resize event, but the box depends on the card's width alone, so the second pass
        // finds the same size and it settles.
        m_thumb->setFixedHeight(size.height());
        // A QLabel otherwise asks for at least its pixmap's width, which would keep the card from
        // becoming narrower than the last thumbnail when the panel shrinks.
        m_thumb->setMinimumWidth(1);
    }
}

void CalloutCard::update_citation(const QString& text)
{
    m_citation->setText(text.isEmpty() ? QString::fromUtf8(callout_cards::EM_DASH) : text);
}

// setText does not emit editingFinished, so text arriving from the document is not sent back as a
// new edit.
void CalloutCard::update_notes(const QString& text) { m_notes->setText(text); }

// Only notes where the press happened; mouseMoveEvent later asks the same m_drag whether the
// movement amounts to a drag.
void CalloutCard::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(event);
    QFrame::mousePressEvent(event);
}

// Carries the object id in two forms: the callout payload, and plain text made of DRAG_PREFIX
// followed by the id.
QMimeData* CalloutCard::drag_data(const QString& object_id)
{
    QMimeData* mime = drop_payload::callout(object_id);
    mime->setText(QString::fromLatin1(callout_cards::DRAG_PREFIX) + object_id);
    return mime;
}

void CalloutCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag.starts(event)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    CardDrag::run(this, drag_data(m_id), QSize(200, 80));
}

// The base handler is left out on purpose of order: QWidget's version would treat the second click
// as another press and so reach m_drag. Accepting the event keeps it from travelling on to the
// parent widgets.
void CalloutCard::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit double_clicked(m_id);
    event->accept();
}

void CalloutCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (m_view_mode == QLatin1String("thumb"))
        scale_thumbnail();
}

// A card can get its picture while its page or section is hidden and its width not yet settled, so
// the thumbnail is fitted again when it appears.
void CalloutCard::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (m_view_mode == QLatin1String("thumb"))
        scale_thumbnail();
}

// ---- section

SourceAccordion::SourceAccordion(const std::optional<QString>& source_id, const QString& title, QWidget* parent)
    : QFrame(parent)
{
    Q_UNUSED(source_id);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 2);
    column->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("src_title_bar"));
    bar->setFixedHeight(30);
    auto* bar_row = new QHBoxLayout(bar);
    bar_row->setContentsMargins(5, 0, 5, 0);
    bar_row->setSpacing(4);
    m_toggle = new QToolButton(bar);
    m_toggle->setObjectName(QStringLiteral("SourceAccordionToggle"));
    m_toggle->setFixedSize(18, 18);
    m_toggle->setArrowType(Qt::DownArrow);
    connect(m_toggle, &QToolButton::clicked, this, &SourceAccordion::toggle_expand);
    m_title = new QLabel(title, bar);
    m_title->setObjectName(QStringLiteral("SourceAccordionTitle"));
    bar_row->addWidget(m_toggle);
    bar_row->addWidget(m_title, 1);
    column->addWidget(bar);
    m_header = new QFrame(this);
    m_header->setObjectName(QStringLiteral("CalloutHeaderRow"));
    m_header->setFixedHeight(18);
    auto* header_row = new QHBoxLayout(m_header);
    header_row->setContentsMargins(4, 0, 4, 0);
    header_row->setSpacing(6);
    header_row->addSpacing(70);
    auto* header_label = new QLabel(qh::tr("ID / Citation / Notes"), m_header);
    header_label->setObjectName(QStringLiteral("CalloutHeaderLabel"));
    header_row->addWidget(header_label, 1);
    column->addWidget(m_header);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("SourceAccordionContent"));
    m_content_layout = new QVBoxLayout(m_content);
    m_content_layout->setContentsMargins(2, 4, 2, 4);
    m_content_layout->setSpacing(4);
    // The stretch stays the last item and pushes the cards to the top. add_card relies on it being
    // there.
    m_content_layout->addStretch(1);
    column->addWidget(m_content);
}

QString SourceAccordion::title() const { return m_title->text(); }

// The section becomes the card's parent and so its owner. The id must not be in the section yet: a
// second card with the same id would replace the first in the map while the order list kept the id
// twice.
void SourceAccordion::add_card(CalloutCard* card)
{
    card->setParent(m_content);
    // Inserts just before the closing stretch. With two cards the layout counts 3 items, so the
    // new card goes to index 2 and the stretch moves to 3.
    m_content_layout->insertWidget(m_content_layout->count() - 1, card);
    m_cards.insert(card->object_id(), card);
    m_order.append(card->object_id());
}

// An unknown id is ignored. The card is hidden at once so the layout closes the gap now, while
// deletion waits for the event loop, as a signal of the card itself may still be running.
void SourceAccordion::remove_card(const QString& object_id)
{
    if (CalloutCard* card = m_cards.take(object_id)) {
        m_order.removeAll(object_id);
        card->hide();
        card->deleteLater();
    }
}

QStringList SourceAccordion::card_ids() const { return m_order; }

// Hides the cards without destroying them, so their pictures and text survive a collapse.
void SourceAccordion::toggle_expand()
{
    m_expanded = !m_expanded;
    m_content->setVisible(m_expanded);
    m_header->setVisible(m_expanded);
    m_toggle->setArrowType(m_expanded ? Qt::DownArrow : Qt::RightArrow);
}

// ---- empty state

CalloutsEmptyState::CalloutsEmptyState(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(12);
    column->setContentsMargins(20, 40, 20, 40);
    auto* icon = new QLabel(this);
    const QIcon tool = get_tool_icon(QStringLiteral("highlight_frame"), {}, QStringLiteral("C"));
    // Both a missing icon and an icon without a picture at this size end in the text fallback
    // below.
    const QPixmap picture = tool.isNull() ? QPixmap() : tool.pixmap(64, 64);
    if (picture.isNull()) {
        icon->setText(QStringLiteral("[ C ]"));
        icon->setStyleSheet(QStringLiteral("font-size: 20px; color: #aaa;"));
    } else {
        icon->setPixmap(picture);
    }
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new QLabel(qh::tr("No Callouts Yet"), this);
    title->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold; color: #444;"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* subtitle = new QLabel(qh::tr("Drag a source region on the canvas\nto create your first callout."), this);
    subtitle->setStyleSheet(QStringLiteral("font-size: 11px; color: #888;"));
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);
    auto* button = new QPushButton(qh::tr("Create a Callout"), this);
    button->setFixedHeight(32);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #4a7ac7; color: white; border-radius: 4px; font-size: 12px; padding: 0px 16px; }"
        "QPushButton:hover { background: #5a8ad7; } QPushButton:pressed { background: #3a6ab7; }"));
    connect(button, &QPushButton::clicked, this, &CalloutsEmptyState::create_callout_clicked);
    column->addWidget(button, 0, Qt::AlignCenter);
}

// ---- page

CalloutsWidget::CalloutsWidget(QWidget* parent, PDFManager* pdf_manager) : QWidget(parent)
{
    Q_UNUSED(pdf_manager);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack = new QStackedWidget(this);
    auto* empty = new CalloutsEmptyState(m_stack);
    connect(empty, &CalloutsEmptyState::create_callout_clicked, this, [] {
        if (ModeManager* modes = context().mode_manager)
            modes->set_mode(ApplicationMode::Callout, QStringLiteral("default"));
    });
    // Added first, so the empty state has index 0 and the card list index 1. update_stack and
    // showing_empty_state depend on this order.
    m_stack->addWidget(empty);
    const CardList cards = make_card_list(m_stack, QStringLiteral("CalloutsContainer"));
    cards.scroll->setObjectName(QStringLiteral("CalloutsScrollArea"));
    m_list_layout = cards.column;
    m_stack->addWidget(cards.scroll);
    column->addWidget(m_stack, 1);
    auto* status = new QFrame(this);
    status->setObjectName(QStringLiteral("RMStatusBar"));
    status->setFixedHeight(24);
    auto* status_row = new QHBoxLayout(status);
    status_row->setContentsMargins(8, 0, 8, 0);
    status_row->addStretch(1);
    m_count = new QLabel(status);
    m_count->setObjectName(QStringLiteral("RMStatusLabel"));
    status_row->addWidget(m_count);
    column->addWidget(status);
    // Cards of a case that closed would show another client's citations.
    if (DatabaseManager* db = context().database_manager)
        connect(db, &DatabaseManager::project_opened, this, [this] {
            // Cleared in the same turn as the signal, so no card of the previous case stays on
            // show until the rescan.
            clear_all();
            update_stack();
            // The new case's objects register as its slides hydrate; the
            // rescan after this turn finds those already there.
            QTimer::singleShot(0, this, &CalloutsWidget::refresh);
        });
    // Comes last because it ends in update_stack, which needs both the stack and the count label.
    refresh();
}

// Can be called repeatedly: with no registry, or with the one already connected, it returns
// without connecting anything twice. refresh calls it each time, so a page built before the
// registry existed picks it up on a later refresh.
void CalloutsWidget::subscribe()
{
    MatrixSlideObjects* registry = context().matrix;
    if (!registry || registry == m_registry)
        return;
    if (m_registry)
        disconnect(m_registry, nullptr, this, nullptr);
    m_registry = registry;
    registry->on_each_registration(this,
                                   [this](const QString& id, CanvasObjectItem* item) { on_registered(id, item); });
    connect(registry, &MatrixSlideObjects::object_removed, this, &CalloutsWidget::on_removed);
    connect(registry, &MatrixSlideObjects::metadata_changed, this, &CalloutsWidget::on_metadata);
}

QList<SourceAccordion*> CalloutsWidget::sections() const
{
    QList<SourceAccordion*> out;
    for (const auto& entry : m_sections)
        out.append(entry.second);
    return out;
}

bool CalloutsWidget::showing_empty_state() const { return m_stack->currentIndex() == 0; }
QString CalloutsWidget::count_text() const { return m_count->text(); }

// Deleting a section takes its cards along, since they are its descendants. Deletion is deferred
// but the maps are emptied now, so no lookup can return a card that is about to go. The stack and
// count are left to the caller.
void CalloutsWidget::clear_all()
{
    for (auto& entry : m_sections) {
        entry.second->hide();
        entry.second->deleteLater();
    }
    m_sections.clear();
    m_cards.clear();
}

void CalloutsWidget::refresh()
{
    // Subscribing comes before clearing: a card made by a registration callback during the
    // subscription would be dropped here and built again below, not shown twice.
    subscribe();
    clear_all();
    if (m_registry) {
        QList<QPair<QString, std::optional<QString>>> pairs;
        for (const QString& id : m_registry->get_registry().ids()) {
            CalloutItem* callout = first_callout(m_registry, id);
            if (is_callout(callout))
                pairs.append({id, source_of(callout)});
        }
        for (const callout_cards::SourceGroup& group : callout_cards::group_by_source(pairs)) {
            SourceAccordion* section = section_for(group.source_id);
            for (const QString& id : group.obj_ids)
                section->add_card(make_card(id, first_callout(m_registry, id)));
        }
    }
    update_stack();
}

// Builds the card and enters it in the page's map, but gives it no parent; the caller must pass it
// to a section's add_card. It must not be called for an id that already has a card, because the
// map entry would be replaced while the old card stayed in its section.
CalloutCard* CalloutsWidget::make_card(const QString& id, CalloutItem* callout)
{
    auto* card = new CalloutCard(id, m_registry ? m_registry->get_metadata(id) : std::nullopt, callout, m_view_mode);
    connect(card, &CalloutCard::double_clicked, this, &CalloutsWidget::select_on_canvas);
    connect(card, &CalloutCard::notes_edited, this, [this](const QString& object_id, const QString& text) {
        // Asked of the case document: one write and one undo step, none
        // when the notes are as stored (a focus that leaves the field).
        if (!m_registry)
            return;
        ObjectEdit edit;
        edit.object_id = object_id;
        edit.section_entries[MetadataSection::Identity] = {{QStringLiteral("notes"), text}};
        m_registry->request_edits({edit}, qh::tr("Edit callout notes"));
    });
    m_cards.insert(id, card);
    return card;
}

// Finds the section of a source or creates it. Two nullopt values compare equal, so callouts
// without a source meet in one section. The title is worked out only on creation, from the
// source's metadata where there is some.
SourceAccordion* CalloutsWidget::section_for(const std::optional<QString>& source_id)
{
    for (const auto& entry : m_sections)
        if (entry.first == source_id)
            return entry.second;
    const std::optional<QVariantMap> meta = source_id && m_registry ? m_registry->get_metadata(*source_id)
                                                                    : std::nullopt;
    auto* section = new SourceAccordion(source_id,
                                        callout_cards::source_label(source_id, meta, qh::tr("Unlinked Callouts")));
    // Inserts before the last item of the list layout, so new sections line up in the order they
    // are created and that item stays at the end.
    m_list_layout->insertWidget(m_list_layout->count() - 1, section);
    m_sections.append({source_id, section});
    return section;
}

void CalloutsWidget::on_registered(const QString& id, CanvasObjectItem* item)
{
    if (!is_callout(item))
        return;
    auto* callout = qobject_cast<CalloutItem*>(item);
    // A further registration under a known id, such as another clone, must not add a second card.
    // The existing card switches to the item just registered and loads its picture afresh.
    if (CalloutCard* existing = m_cards.value(id)) {
        existing->refresh_thumbnail(callout);
        return;
    }
    section_for(source_of(callout))->add_card(make_card(id, callout));
    update_stack();
}

void CalloutsWidget::on_removed(const QString& id)
{
    // The page's map answers first whether the id belongs to a callout, so removals of other
    // objects end here without a walk through the sections.
    if (!m_cards.remove(id))
        return;
    for (int i = 0; i < m_sections.size(); ++i) {
        SourceAccordion* section = m_sections.at(i).second;
        if (!section->card(id))
            continue;
        section->remove_card(id);
        // An empty section would leave a bare title bar. Its entry is removed from the list at
        // once, so section_for cannot hand out a section that is waiting for deletion.
        if (section->is_empty()) {
            m_sections.removeAt(i);
            section->hide();
            section->deleteLater();
        }
        // An id lies in one section only. Leaving the loop here also avoids going on with an index
        // that removeAt has just shifted.
        break;
    }
    update_stack();
}

// Accepts null to detach. Disconnecting first means that setting the same document again does not
// double the updates.
void CalloutsWidget::set_document(CaseDocument* document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (document)
        connect(document, &CaseDocument::object_changed, this,
                [this](const QString& id, ChangedFlags) { on_record_changed(id); });
}

void CalloutsWidget::on_record_changed(const QString& id)
{
    CalloutCard* card = m_cards.value(id);
    // The record is fetched only when the id has a card and a document is set; otherwise it stays
    // nullopt and the change is ignored.
    const std::optional<ObjectRecord> record = card && m_document ? m_document->object(id) : std::nullopt;
    if (!record)
        return;
    const auto identity = record->sections.find(MetadataSection::Identity);
    if (identity == record->sections.end())
        return;
    // The record holds the full identity section, so both fields are overwritten. A missing key
    // reads as an empty string: the citation then shows a dash and the notes field is emptied.
    card->update_citation(identity->second.value(QStringLiteral("citation")).toString());
    card->update_notes(identity->second.value(QStringLiteral("notes")).toString());
}

void CalloutsWidget::on_metadata(const QString& id, const QVariantMap& data)
{
    CalloutCard* card = m_cards.value(id);
    if (!card)
        return;
    // A new region or size cuts a new crop: the card follows it, so the
    // thumbnail taken while the box was being drawn does not stay.
    if (!data.contains(QStringLiteral("identity"))) {
        card->refresh_thumbnail(first_callout(m_registry, id));
        return;
    }
    // Here the data may name only some fields, so a field that is absent keeps its text. With
    // identity holding just notes, the citation label is left alone.
    const QVariantMap identity = data.value(QStringLiteral("identity")).toMap();
    if (identity.contains(QStringLiteral("citation")))
        card->update_citation(identity.value(QStringLiteral("citation")).toString());
    if (identity.contains(QStringLiteral("notes")))
        card->update_notes(identity.value(QStringLiteral("notes")).toString());
}

void CalloutsWidget::set_view_mode(const QString& mode)
{
    // Unknown mode names are ignored, and setting the current mode again does not cost a rebuild.
    if ((mode != QLatin1String("list") && mode != QLatin1String("thumb")) || mode == m_view_mode)
        return;
    m_view_mode = mode;
    rebuild_view();
}

// Replaces the cards with new ones in the current view mode. Ids, sources and pictures are
// collected before clear_all, because afterwards the sections can no longer be asked. Walking
// sections and cards in display order and adding them back in that order keeps the arrangement.
void CalloutsWidget::rebuild_view()
{
    struct Kept
    {
        QString id;
        std::optional<QString> source;
        QImage image;
    };
    QList<Kept> kept;
    for (const auto& entry : m_sections)
        for (const QString& id : entry.second->card_ids())
            kept.append({id, entry.first, entry.second->card(id)->source_image()});
    clear_all();
    for (const Kept& k : kept) {
        CalloutCard* card = make_card(k.id, first_callout(m_registry, k.id));
        // Without a kept picture the card relies on the load its constructor has scheduled.
        if (!k.image.isNull())
            card->take_source_image(k.image);
        section_for(k.source)->add_card(card);
    }
    update_stack();
}

void CalloutsWidget::update_stack()
{
    m_stack->setCurrentIndex(m_cards.isEmpty() ? 0 : 1);
    m_count->setText(qh::trn("Total Callouts: %n", nullptr, int(m_cards.size())));
}

// Goes through the clones and uses the first one that is on a scene with a visible, interactive
// view, then stops. If none qualifies, neither the view nor the selection changes.
void CalloutsWidget::select_on_canvas(const QString& object_id)
{
    if (!m_registry)
        return;
    const CloneList* clones = m_registry->get_controller(object_id);
    if (!clones)
        return;
    for (const QPointer<CanvasObjectItem>& item : *clones) {
        if (!item || !item->scene())
            continue;
        // Only a callout on the slide on show has a view to centre.
        QGraphicsView* view = nullptr;
        for (QGraphicsView* v : item->scene()->views())
            if (v->isVisible() && v->isInteractive())
                view = v;
        if (!view)
            continue;
        view->centerOn(item);
        // Selects the very item that was centred when there is a selection manager; without one
        // the registry is asked to select by object id.
        if (SelectionManager* selection = context().selection_manager)
            selection->select_item(item, true);
        else
            m_registry->select(object_id, true);
        return;
    }
}
