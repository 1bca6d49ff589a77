/*
 * Lists the flags of the open case as cards grouped by timeline. refresh() does the whole job: it
 * reads flags from the object store and from the live canvas registry, lets the live version win,
 * then groups, sorts, filters and rebuilds the column from nothing. It runs on construction, on a
 * change of the search text, and through schedule_refresh() when the registry adds or removes an
 * object. Cards keep no link to the canvas items; they hold ids, which a drag carries and a double
 * click uses to reveal the timeline.
 */
#include "ui/panels/resource_manager/flags_page.h"

#include "core/canvas/drops/drop_payload.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_focus_controller.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/kinds/object_kind.h"
#include "core/engines/flag_timeline/timeline_date_model.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "ui/panels/resource_manager/card_list.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

const QString DATE_FORMAT = QStringLiteral("yyyy-MM-dd");

// Throws for empty or broken JSON as well as for an array, so callers need a try block. In
// stored_entries() a throw for a flag's own row ends the whole stored list, while one for its
// timeline's row only leaves that flag without a date.
QVariantMap metadata_of(const QVariantMap& row)
{
    const QJsonDocument doc = QJsonDocument::fromJson(row.value(QStringLiteral("metadata_json")).toString().toUtf8());
    if (!doc.isObject())
        throw std::runtime_error("metadata is not a JSON object");
    return doc.object().toVariantMap();
}

// An empty result means the timeline has no stored date model; unreadable metadata throws instead,
// through metadata_of().
std::optional<TimelineDateModel> stored_model(const QVariantMap& timeline_row)
{
    const QVariantMap section = metadata_of(timeline_row).value(QString::fromLatin1(FlagTimelineItem::SECTION)).toMap();
    const QVariant dates = section.value(QStringLiteral("timeline_date_model"));
    if (!dates.isValid())
        return std::nullopt;
    return TimelineDateModel::from_dict(dates.toMap());
}

QString timeline_header(const QString& year)
{
    return year.isEmpty() ? qh::tr("Timeline") : qh::tr("Timeline %1").arg(year);
}

// The first live item of the id, when it is a flag timeline object.
FlagTimeLineObjectItem* first_live(MatrixSlideObjects* registry, const QString& id)
{
    const CloneList* clones = registry ? registry->get_controller(id) : nullptr;
    if (!clones || clones->isEmpty())
        return nullptr;
    // The guarded pointer may already be null, and the cast then gives null too, so callers have a
    // single case to test.
    return qobject_cast<FlagTimeLineObjectItem*>(clones->front().data());
}

// Gives null both without a manager and without an open project, so one check covers the two.
DatabaseManager* open_case()
{
    DatabaseManager* db = context().database_manager;
    return db && db->has_project() ? db : nullptr;
}

} // namespace

// ---- card

FlagCard::FlagCard(const QString& object_id, const QString& name, const std::optional<QString>& color,
                   const QString& when, const std::optional<QString>& timeline_id, QWidget* parent)
    : QFrame(parent), m_id(object_id), m_timeline_id(timeline_id)
{
    setObjectName(QStringLiteral("FlagCard"));
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(6);
    // An unreadable colour text paints black, as QColor leaves it.
    const QColor fill(color.value_or(DEFAULT_SWATCH));
    // Normalised to lower-case #rrggbb, so the style sheet below gets a valid colour whatever the
    // stored text was; "Red" becomes #ff0000.
    m_swatch = (fill.isValid() ? fill : QColor(Qt::black)).name(QColor::HexRgb).toLower();
    auto* swatch = new QLabel(this);
    swatch->setObjectName(QStringLiteral("FlagCardSwatch"));
    swatch->setFixedSize(12, 12);
    swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #888;").arg(m_swatch));
    row->addWidget(swatch);
    m_name = new QLabel(name.isEmpty() ? qh::tr("(unnamed flag)") : name, this);
    m_name->setObjectName(QStringLiteral("FlagCardName"));
    row->addWidget(m_name, 1);
    // An undated flag gets no date label at all, which is why date_text() tests m_date before
    // reading it.
    if (!when.isEmpty()) {
        m_date = new QLabel(when, this);
        m_date->setObjectName(QStringLiteral("FlagCardDate"));
        m_date->setStyleSheet(QStringLiteral("color: #888;"));
        row->addWidget(m_date);
    }
}

QString FlagCard::name_text() const { return m_name->text(); }
QString FlagCard::date_text() const { return m_date ? m_date->text() : QString(); }

// Adds the prefixed id as plain text beside the payload that drop_payload::flag() builds. The
// caller owns the result until CardDrag::run() gives it to the QDrag.
QMimeData* FlagCard::drag_data(const QString& object_id)
{
    QMimeData* mime = drop_payload::flag(object_id);
    mime->setText(DRAG_PREFIX + object_id);
    return mime;
}

void FlagCard::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(event);
    QFrame::mousePressEvent(event);
}

void FlagCard::mouseMoveEvent(QMouseEvent* event)
{
    // Moves that start no drag go on to the base class. The move that does is used up here, and
    // starts() has by then disarmed the press even if the empty id stops the drag.
    if (!m_drag.starts(event)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    if (m_id.isEmpty())
        return;
    CardDrag::run(this, drag_data(m_id), QSize(200, 40));
}

// Accepted even when there is nothing to reveal, so the event does not travel on to the parent
// widget. A card without a timeline id does nothing more.
void FlagCard::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (m_timeline_id && !m_timeline_id->isEmpty())
        reveal_timeline(*m_timeline_id);
}

// ---- page

FlagsWidget::FlagsWidget(QWidget* parent, PDFManager* pdf_manager) : QWidget(parent), m_pdf_manager(pdf_manager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("FlagsSearch"));
    m_search->setPlaceholderText(qh::tr("Search flags\u2026"));
    m_search->setClearButtonEnabled(true);
    m_search->setContentsMargins(4, 4, 4, 2);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Stored trimmed and in lower case because refresh() compares it with lower-cased names; a
        // search of spaces alone therefore counts as no filter.
        m_filter = text.trimmed().toLower();
        refresh();
    });
    column->addWidget(m_search);
    const CardList cards = make_card_list(this, QStringLiteral("FlagsContainer"));
    m_list = cards.column;
    column->addWidget(cards.scroll, 1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("RMStatusLabel"));
    m_count->setContentsMargins(8, 2, 8, 2);
    column->addWidget(m_count);
    refresh();
}

QString FlagsWidget::count_text() const { return m_count->text(); }

// Returns group headers and cards together in display order. The closing stretch has no widget and
// is skipped.
QList<QWidget*> FlagsWidget::rows() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_list->count(); ++i)
        if (QWidget* widget = m_list->itemAt(i)->widget())
            out.append(widget);
    return out;
}

void FlagsWidget::subscribe()
{
    // The panel is built before the registry exists: try again each refresh.
    MatrixSlideObjects* registry = context().matrix;
    // Stopping at the registry already followed keeps repeated refreshes from connecting the same
    // signals twice, since this runs on each of them.
    if (!registry || registry == m_registry)
        return;
    // A replaced registry that is still alive would otherwise go on triggering refreshes for
    // objects this page no longer lists.
    if (m_registry)
        disconnect(m_registry, nullptr, this, nullptr);
    m_registry = registry;
    connect(registry, &MatrixSlideObjects::object_registered, this, &FlagsWidget::schedule_refresh);
    connect(registry, &MatrixSlideObjects::object_removed, this, &FlagsWidget::schedule_refresh);
}

void FlagsWidget::schedule_refresh()
{
    // A slide hydrating registers its objects one by one: one refresh for all.
    if (m_refresh_pending)
        return;
    m_refresh_pending = true;
    // A zero timer fires once control is back in the event loop, so twenty registrations in one go
    // lead to a single refresh. The flag is cleared before refresh() so that an object registered
    // during it can schedule another.
    QTimer::singleShot(0, this, [this] {
        m_refresh_pending = false;
        refresh();
    });
}

// Keeps the stored order and replaces entries in place by id, then appends live flags the store
// lacks. Stored a, b with live b, c gives a, the live b, then c. The hash maps an id to its
// position in the result and is extended on append, so an id repeated in the live list is not
// added twice.
QList<FlagEntry> FlagsWidget::merge_entries(const QList<FlagEntry>& stored, const QList<FlagEntry>& live)
{
    QList<FlagEntry> out = stored;
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < out.size(); ++i)
        at.insert(out.at(i).obj_id, i);
    for (const FlagEntry& entry : live) {
        if (const auto it = at.constFind(entry.obj_id); it != at.constEnd()) {
            out[*it] = entry;
        } else {
            at.insert(entry.obj_id, out.size());
            out.append(entry);
        }
    }
    return out;
}

QList<FlagEntry> FlagsWidget::stored_entries() const
{
    DatabaseManager* db = open_case();
    if (!db)
        return {};
    try {
        const QVariantList flags = db->objects().get_objects_by_type(QStringLiteral("Flag"));
        if (flags.isEmpty())
            return {};
        // Timelines are read once and looked up by id, which avoids a store query for each flag.
        QHash<QString, QVariantMap> timelines;
        for (const QVariant& row :
             db->objects().get_objects_by_type(kinds::stored_type(kinds::ObjectKind::FlagTimeline)))
            timelines.insert(row.toMap().value(QStringLiteral("object_id")).toString(), row.toMap());
        QList<FlagEntry> out;
        for (const QVariant& value : flags) {
            const QVariantMap row = value.toMap();
            const QVariantMap section = metadata_of(row).value(QStringLiteral("flag")).toMap();
            const QVariantMap skeleton = section.value(QStringLiteral("flag_skeleton")).toMap();
            FlagEntry entry;
            entry.obj_id = row.value(QStringLiteral("object_id")).toString();
            entry.name = skeleton.value(QStringLiteral("header_text")).toString();
            const QVariant bg = skeleton.value(QStringLiteral("header_bg"));
            // A missing or null colour stays unset, so the card uses its default swatch rather
            // than the black of an unreadable text.
            if (bg.isValid() && !bg.isNull())
                entry.color = bg.toString();
            entry.content_x = section.value(QStringLiteral("flag_content_x")).toDouble();
            // A reference copy stands alone on its slide and dates by the
            // timeline it was copied from.
            QString parent = row.value(QStringLiteral("parent_id")).toString();
            if (parent.isEmpty())
                parent = section.value(QStringLiteral("flag_origin_timeline_id")).toString();
            if (!parent.isEmpty())
                entry.timeline_id = parent;
            try {
                // A flag whose timeline is not stored, or has no date model, is still listed, only
                // without a date.
                if (const auto it = timelines.constFind(parent); it != timelines.constEnd())
                    if (const std::optional<TimelineDateModel> model = stored_model(*it))
                        entry.when = model->content_x_to_date(entry.content_x).toString(DATE_FORMAT);
            } catch (const std::exception&) {
                entry.when.clear();
            }
            out.append(entry);
        }
        return out;
    } catch (const std::exception&) {
        // An unreadable store lists only the live flags.
        return {};
    }
}

// Reads flags from the canvas items, so changes not yet in the store show up. An object on several
// slides has several clones but gives one entry, taken from the first.
QList<FlagEntry> FlagsWidget::live_entries() const
{
    QList<FlagEntry> out;
    if (!m_registry)
        return out;
    for (const QString& id : m_registry->get_registry().ids()) {
        auto* flag = qobject_cast<FlagItem*>(first_live(m_registry, id));
        if (!flag || !flag->is_flag())
            continue;
        FlagEntry entry;
        entry.obj_id = flag->object_id();
        entry.name = flag->display_name();
        entry.color = flag->header_bg();
        entry.content_x = flag->content_x();
        FlagTimelineItem* parent = flag->owning_timeline();
        // The origin id comes first, so a reference copy is grouped with the timeline it was
        // copied from. Next comes the parent object's id, and the owning timeline's id serves only
        // when neither gave one.
        if (flag->origin_timeline_id() && !flag->origin_timeline_id()->isEmpty())
            entry.timeline_id = flag->origin_timeline_id();
        else if (auto* item = qobject_cast<CanvasObjectItem*>(flag->parentObject()))
            entry.timeline_id = item->object_id();
        if (!entry.timeline_id && parent)
            entry.timeline_id = parent->object_id();
        // The owning timeline dates its flag itself, and an invalid moment leaves the date empty.
        // A flag without one takes its date from its position on the timeline named by the id, if
        // that is live.
        if (parent) {
            const QDateTime moment = parent->flag_datetime(*flag);
            if (moment.isValid())
                entry.when = moment.date().toString(DATE_FORMAT);
        } else if (entry.timeline_id) {
            if (auto* origin = qobject_cast<FlagTimelineItem*>(first_live(m_registry, *entry.timeline_id)))
                entry.when = origin->date_model().content_x_to_date(entry.content_x).toString(DATE_FORMAT);
        }
        out.append(entry);
    }
    return out;
}

// Prefers the live timeline's year over the stored one, so the header agrees with the canvas. A
// timeline that cannot be found or read still gets the plain heading instead of failing the
// refresh.
QString FlagsWidget::header_text(const std::optional<QString>& timeline_id) const
{
    if (!timeline_id)
        return qh::tr("Loose flags");
    try {
        if (auto* live = qobject_cast<FlagTimelineItem*>(first_live(m_registry, *timeline_id)))
            return timeline_header(live->date_model().year_label());
        if (DatabaseManager* db = open_case())
            if (const std::optional<QVariantMap> row = db->objects().get_object(*timeline_id))
                if (const std::optional<TimelineDateModel> model = stored_model(*row))
                    return timeline_header(model->year_label());
    } catch (const std::exception&) {
    }
    return qh::tr("Timeline");
}

void FlagsWidget::refresh()
{
    ++m_refreshes;
    // Has to come before live_entries(), which reads the registry set here.
    subscribe();
    // Stops at one item to keep the closing stretch, which the inserts below rely on.
    while (m_list->count() > 1) {
        QLayoutItem* item = m_list->takeAt(0);
        if (QWidget* widget = item->widget()) {
            // Hidden at once but deleted later, because a refresh may be reached while an old card
            // is still handling an event. Deleting the layout item below does not delete its
            // widget.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<FlagEntry> entries = merge_entries(stored_entries(), live_entries());
    QList<std::optional<QString>> order;
    QHash<QString, QList<FlagEntry>> groups;
    QList<FlagEntry> loose;
    for (const FlagEntry& entry : entries) {
        // The pointer into the hash is good only for this pass, as the next new key may move the
        // groups. An empty group means its key is new, so each key enters the order once, at its
        // first flag.
        QList<FlagEntry>* group = entry.timeline_id ? &groups[*entry.timeline_id] : &loose;
        if (group->isEmpty())
            order.append(entry.timeline_id);
        group->append(entry);
    }
    m_cards = 0;
    for (const std::optional<QString>& key : order) {
        QList<FlagEntry> group = key ? groups.value(*key) : loose;
        // Puts flags in timeline order from left to right. The stable sort keeps flags at the same
        // position in their merged order, so they do not swap places between refreshes.
        std::stable_sort(group.begin(), group.end(),
                         [](const FlagEntry& a, const FlagEntry& b) { return a.content_x < b.content_x; });
        QList<FlagEntry> kept;
        for (const FlagEntry& entry : group)
            if (m_filter.isEmpty() || entry.name.toLower().contains(m_filter))
                kept.append(entry);
        // A group with no matching flag is left out together with its header.
        if (kept.isEmpty())
            continue;
        auto* header = new QLabel(header_text(key));
        header->setObjectName(QStringLiteral("FlagGroupHeader"));
        header->setStyleSheet(QStringLiteral("font-weight: bold; padding-top: 2px; padding-bottom: 2px;"));
        // Inserting at count - 1 lands just before the stretch: with only the stretch present that
        // is index 0, then 1, and so on. The layout also gives the parentless widget its parent.
        m_list->insertWidget(m_list->count() - 1, header);
        for (const FlagEntry& entry : kept) {
            m_list->insertWidget(m_list->count() - 1,
                                 new FlagCard(entry.obj_id, entry.name, entry.color, entry.when, entry.timeline_id));
            ++m_cards;
        }
    }
    // Counts the cards shown, without headers, so an active search lowers the total.
    m_count->setText(qh::trn("Total Flags: %n", nullptr, m_cards));
}
