/*
 * Builds a collapsible section with a draggable header, and separately finds and caches small
 * badge pictures. A left press on the header runs a drag that blocks until the drop; for that time
 * two process-wide pointers record the payload and the section. A drop target calls
 * dragged_section, which accepts the drop only when it matches both records. Badge lookups go from
 * key to table entry, to file path, to a scaled pixmap kept in a cache.
 */
#include "ui/widgets/accordion/accordion_widget.h"

#include "core/runtime/app_paths.h"
#include "core/runtime/translation.h"

#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The payload of the drag in flight from this process, and its section.
QPointer<QMimeData>& own_payload()
{
    // A weak pointer, so it turns null by itself once the payload is destroyed.
    static QPointer<QMimeData> payload;
    return payload;
}
QPointer<AccordionWidget>& own_section()
{
    static QPointer<AccordionWidget> section;
    return section;
}

} // namespace

AccordionWidget::AccordionWidget(const QString& title, QWidget* parent) : QWidget(parent), m_title(title)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title_bar = new QFrame(this);
    m_title_bar->setObjectName(QStringLiteral("title_bar"));
    m_title_bar->setFixedHeight(30);
    m_title_bar->setStyleSheet(
        QStringLiteral("QFrame#title_bar { background: #FAFAFA; border: 1px solid #E0E0E0; border-radius: 4px; }"));
    auto* row = new QHBoxLayout(m_title_bar);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(5);
    m_toggle = new QToolButton(m_title_bar);
    m_toggle->setCheckable(true);
    m_toggle->setChecked(true);
    m_toggle->setArrowType(Qt::DownArrow);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_title_label = new QLabel(title, m_title_bar);
    // Plain text keeps a title such as "<b>" as typed instead of reading it as markup.
    m_title_label->setTextFormat(Qt::PlainText);
    m_title_label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11px; color: #424242;"));
    m_delete = new QToolButton(m_title_bar);
    m_delete->setText(QStringLiteral("✕"));
    m_delete->setToolTip(qh::tr("Delete Action"));
    m_delete->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: #9E9E9E; "
                                           "font-size: 12px; font-weight: bold; }"
                                           "QToolButton:hover { color: #F44336; }"));
    row->addWidget(m_toggle);
    row->addWidget(m_title_label);
    row->addStretch(1);
    row->addWidget(m_delete);
    m_content = new QWidget(this);
    m_content_layout = new QVBoxLayout(m_content);
    m_content_layout->setContentsMargins(10, 5, 10, 5);
    column->addWidget(m_title_bar);
    column->addWidget(m_content);
    // Connected to clicked and not toggled: toggle_expand calls setChecked, which can emit toggled
    // but never clicked, so it does not call itself again.
    connect(m_toggle, &QToolButton::clicked, this, &AccordionWidget::toggle_expand);
    // The section only reports the click; taking it out of its list and deleting it is left to the
    // receiver.
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleted(this); });
    // An explicit hide also keeps the section hidden when its parent is shown, until someone shows
    // the section itself.
    hide();
}

// m_expanded is the reference, and the button's checked state and arrow are set from it. A call
// from code therefore leaves the header in step, just as a click does.
void AccordionWidget::toggle_expand()
{
    m_expanded = !m_expanded;
    m_content->setVisible(m_expanded);
    m_toggle->setChecked(m_expanded);
    m_toggle->setArrowType(m_expanded ? Qt::DownArrow : Qt::RightArrow);
}

void AccordionWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_title_bar->geometry().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    auto* data = new QMimeData;
    // The data is empty; the format alone marks the drag, and the section itself is found through
    // the event's source.
    data->setData(QString::fromLatin1(DRAG_MIME), QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The picture is the whole section and the hot spot is the press point, so the section hangs
    // under the cursor where it was gripped.
    drag->setPixmap(grab());
    drag->setHotSpot(event->position().toPoint());
    // Both records must be set before exec, which returns only when the drag is over: drop
    // handlers run inside it and compare against them. Clearing them afterwards keeps a later drop
    // from matching.
    own_payload() = data;
    own_section() = this;
    drag->exec(Qt::MoveAction);
    own_payload() = nullptr;
    own_section() = nullptr;
}

AccordionWidget* AccordionWidget::dragged_section(const QDropEvent* event)
{
    if (!event || !event->mimeData() || !event->mimeData()->hasFormat(QString::fromLatin1(DRAG_MIME)))
        return nullptr;
    // Compares addresses, not contents, because the payload carries no bytes that could tell one
    // drag from another.
    if (event->mimeData() != own_payload().data())
        return nullptr;
    auto* section = qobject_cast<AccordionWidget*>(event->source());
    return section && section == own_section().data() ? section : nullptr;
}

namespace badges {

namespace {

struct Badge
{
    const char* key;
    const char* file;
    const char* glyph;
};

const Badge BADGES[] = {
    {"annotation", "badge_annotation.svg", "●"}, {"bookmark", "badge_bookmark.svg", "🔖"},
    {"admitted", "badge_admitted.svg", "⚖"},     {"exhibit", "badge_exhibit.svg", ""},
    {"linked", "badge_linked.svg", "📎"},
};

// Exact, case-sensitive match on the table; null for an unknown key.
const Badge* find(const QString& key)
{
    for (const Badge& b : BADGES)
        if (key == QLatin1String(b.key))
            return &b;
    return nullptr;
}

// The hash is never deleted, so its pixmaps are not destroyed during static teardown, when the
// application object that QPixmap needs may be gone.
QHash<QPair<QString, int>, QPixmap>& cache()
{
    static auto* c = new QHash<QPair<QString, int>, QPixmap>();
    return *c;
}

} // namespace

std::optional<QString> badge_path(const QString& key)
{
    const Badge* b = find(key);
    if (!b)
        return std::nullopt;
    const QString path = app_paths::resource_path(
        {QStringLiteral("ui"), QStringLiteral("icons"), QString::fromLatin1(b->file)});
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

QString badge_fallback(const QString& key)
{
    const Badge* b = find(key);
    return b ? QString::fromUtf8(b->glyph) : QString();
}

std::optional<QPixmap> badge_pixmap(const QString& key, int size)
{
    const auto k = qMakePair(key, size);
    if (const auto it = cache().constFind(k); it != cache().cend())
        return it->isNull() ? std::nullopt : std::optional<QPixmap>(*it);
    const auto path = badge_path(key);
    // An unknown key or missing file returns before anything is cached, so a file that appears
    // later is still picked up.
    if (!path)
        return std::nullopt;
    QPixmap pm;
    // The picture is fitted inside a square of the given size with its proportions kept: 28 by 14
    // at size 14 becomes 14 by 7.
    if (pm.load(*path))
        pm = pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cache().insert(k, pm);
    return pm.isNull() ? std::nullopt : std::optional<QPixmap>(pm);
}

} // namespace badges
