/*
 * Lays out the icon, name and trailing controls of a rail and runs its renaming and selection. The
 * name cell is a stack of two pages, the label and the line edit. A double-click on the label,
 * caught by the event filter, opens the edit through begin_rename; the end of editing runs
 * commit_rename, which brings the label back and emits renamed if the name changed. The label and
 * its tooltip together hold the current name, which full_name reads.
 */
#include "ui/panels/video_editor/layers/layer_rail.h"

#include "ui/panels/video_editor/layers/lane_relay.h"

#include "core/runtime/translation.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedLayout>

LayerRail::LayerRail(const QString& kind, const QString& icon, const QString& name, const QList<QWidget*>& trailing,
                     QWidget* parent)
    : QWidget(parent), m_kind(kind)
{
    setFixedWidth(RAIL_WIDTH);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(PADDING, 0, PADDING, 0);
    row->setSpacing(PADDING);

    m_icon = new QLabel(this);
    m_icon->setFixedWidth(ICON_SIZE);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setObjectName(QStringLiteral("layer_rail_icon"));
    m_icon->setToolTip(icon);
    // Palettes and fonts rather than style sheets: rows repaint with the timeline.
    const auto grey_text = [](QWidget* w, int pixels) {
        QPalette colours = w->palette();
        colours.setColor(QPalette::WindowText, QColor(0xaa, 0xaa, 0xaa));
        w->setPalette(colours);
        QFont small = w->font();
        small.setPixelSize(pixels);
        w->setFont(small);
    };
    // A missing glyph leaves the cell empty.
    m_icon->setPixmap(icon_pixmap(icon));
    row->addWidget(m_icon);

    auto* host = new QWidget(this);
    m_name_stack = new QStackedLayout(host);
    m_name_stack->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(display_layer_name(name), host);
    m_label->setObjectName(QStringLiteral("layer_rail_name"));
    grey_text(m_label, 10);
    // An explicit minimum stops a long name from setting the label's least width.
    m_label->setMinimumWidth(1);
    // The label receives its own mouse events, so the rail has to watch it to see the
    // double-click.
    m_label->installEventFilter(this);
    m_edit = new QLineEdit(host);
    m_edit->setObjectName(QStringLiteral("layer_rail_edit"));
    QFont edit_font = m_edit->font();
    edit_font.setPixelSize(10);
    m_edit->setFont(edit_font);
    // The order of adding fixes the page numbers the rename methods rely on: 0 is the label, 1 the
    // edit.
    m_name_stack->addWidget(m_label);
    m_name_stack->addWidget(m_edit);
    connect(m_edit, &QLineEdit::editingFinished, this, &LayerRail::commit_rename);
    row->addWidget(host, 1);

    // Adding a widget to the layout makes the rail its Qt parent, which then deletes it.
    for (QWidget* w : trailing)
        row->addWidget(w);
}

QString LayerRail::icon_for_kind(const QString& kind)
{
    // Kinds match in any letter case.
    const QString k = kind.toUpper();
    if (k == QLatin1String("VIDEO"))
        return QStringLiteral("film");
    if (k == QLatin1String("AUDIO"))
        return QStringLiteral("audio");
    if (k == QLatin1String("TRANSCRIPT"))
        return QStringLiteral("transcript");
    if (k == QLatin1String("MEDIA"))
        return QStringLiteral("image");
    if (k == QLatin1String("ANNOTATION"))
        return QStringLiteral("shapes");
    return {};
}

QPixmap LayerRail::icon_pixmap(const QString& icon, int size)
{
    if (icon.isEmpty())
        return {};
    return get_tool_icon(icon, QColor(0xaa, 0xaa, 0xaa), {}, QStringLiteral("GLYPH")).pixmap(size, size);
}

// The match is exact and by text alone, so a name the user typed as "Video" is translated too.
QString LayerRail::display_layer_name(const QString& name)
{
    if (name == QLatin1String("Video"))
        return qh::tr("Video");
    if (name == QLatin1String("Audio"))
        return qh::tr("Audio");
    if (name == QLatin1String("Transcript"))
        return qh::tr("Transcript");
    if (name == QLatin1String("Media"))
        return qh::tr("Media");
    return name;
}

void LayerRail::set_name(const QString& name) { m_label->setText(name); }

void LayerRail::connect_relay(LaneRelay& relay)
{
    connect(this, &LayerRail::pressed, &relay, &LaneRelay::on_rail_pressed);
    connect(this, &LayerRail::renamed, &relay, &LaneRelay::on_rail_renamed);
}

void LayerRail::set_selected(bool on)
{
    // Setting a style sheet makes Qt restyle the widget, so an unchanged state is skipped.
    if (on == m_selected)
        return;
    m_selected = on;
    setStyleSheet(on ? QStringLiteral("background:#3d5a80;") : QString());
}

QString LayerRail::full_name() const
{
    // An elided label keeps the whole name in its tooltip.
    return m_label->toolTip().isEmpty() ? m_label->text() : m_label->toolTip();
}

void LayerRail::begin_rename()
{
    m_edit->setText(full_name());
    m_name_stack->setCurrentIndex(1);
    m_edit->setFocus();
    m_edit->selectAll();
}

bool LayerRail::is_renaming() const { return m_name_stack->currentIndex() == 1; }

void LayerRail::commit_rename()
{
    // editingFinished also comes when the edit loses focus, so a call that finds the label already
    // back is ignored.
    if (!is_renaming())
        return;
    const QString name = m_edit->text().trimmed();
    m_name_stack->setCurrentIndex(0);
    // An empty or unchanged name leaves the old label as it was and sends no signal.
    if (name.isEmpty() || name == full_name())
        return;
    m_label->setText(name);
    // full_name() prefers the tooltip, so one left over from the old name would hide the new one.
    m_label->setToolTip(QString());
    emit renamed(name);
}

void LayerRail::mousePressEvent(QMouseEvent* event)
{
    if (!m_kind.isEmpty())
        emit pressed(m_kind, event->modifiers());
    // The base handler ignores the event, which lets the press travel on to the parent widget.
    QWidget::mousePressEvent(event);
}

bool LayerRail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick) {
        begin_rename();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
