/*
 * Provides the name cell at the left of a timeline track, with helpers for time text, row values
 * and band colours. A left press announces the track's kind, and a double-click opens a line edit
 * over the label. That edit closes through end_rename, whether by Return, focus loss or Escape,
 * and only a changed name is emitted as renamed. connect_relay passes both signals on to the lane
 * relay.
 */
#include "ui/panels/video_editor/track_rail.h"

#include "ui/panels/video_editor/layers/lane_relay.h"
#include "ui/panels/video_editor/layers/layer_rail.h"

#include "core/engines/designation/designation_color.h"
#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace video_editor {

QString fmt_timecode(qint64 ms)
{
    // Drops the milliseconds without rounding, so 3725999 gives 01:02:05. Negative times show as
    // zero, and hours past 99 simply take more digits.
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Treats a missing key, an invalid value and a null alike, so callers test once. A stored zero or
// false still comes back as a value.
std::optional<QVariant> field(const QVariantMap& row, const QString& key)
{
    const auto it = row.constFind(key);
    if (it == row.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return *it;
}

QColor designation_band_color(const QVariantMap& row, const QVariantList& scheme)
{
    qh::designation::color::Scheme rules;
    rules.reserve(scheme.size());
    for (const QVariant& v : scheme)
        rules << v.toMap();
    QColor c(qh::designation::color::for_row(row, rules));
    // A colour text that QColor cannot read would leave the band without a usable colour, so the
    // fallback steps in.
    if (!c.isValid())
        c = QColor(QLatin1String(qh::designation::color::FALLBACK));
    // 110 of 255 is about 43 per cent opacity, so what lies under the band shows through.
    c.setAlpha(110);
    return c;
}

// These strings are what pressed carries and what set_name builds the default name from. None
// gives an empty string.
QString layer_kind(TrackKind kind)
{
    switch (kind) {
    case TrackKind::Transcript:
        return QStringLiteral("TRANSCRIPT");
    case TrackKind::Media:
        return QStringLiteral("MEDIA");
    case TrackKind::Video:
        return QStringLiteral("VIDEO");
    case TrackKind::Audio:
        return QStringLiteral("AUDIO");
    case TrackKind::Annotation:
        return QStringLiteral("ANNOTATION");
    case TrackKind::None:
        break;
    }
    return {};
}

TrackRail::TrackRail(const QString& name, TrackKind kind, QWidget* parent)
    : QLabel(name, parent), m_kind(kind), m_label(name)
{
    setFixedWidth(RAIL_WIDTH);
    // The name stands where a layer rail's name stands, after the icon cell.
    setIndent(LayerRail::NAME_X);
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
    paint_ground();
}

void TrackRail::paint_ground()
{
    // A palette, not a style sheet: a styled label is drawn by the style
    // sheet engine at every repaint of the timeline. No ground of its own
    // unless selected.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x3d, 0x5a, 0x80));
    colours.setColor(QPalette::WindowText, QColor(0xaa, 0xaa, 0xaa));
    setPalette(colours);
    // The blue Window colour is in the palette either way; this switch decides whether it is
    // filled in.
    setAutoFillBackground(m_selected);
    update();
}

void TrackRail::set_icon(const QString& icon)
{
    m_icon = LayerRail::icon_pixmap(icon);
    update();
}

void TrackRail::paintEvent(QPaintEvent* event)
{
    // The label paints first, so the icon lands on top of the selected ground.
    QLabel::paintEvent(event);
    if (m_icon.isNull())
        return;
    QPainter painter(this);
    const int size = LayerRail::ICON_SIZE;
    painter.drawPixmap(QRect(LayerRail::PADDING, (height() - size) / 2, size, size), m_icon);
}

void TrackRail::set_name(const QString& name)
{
    const QString kind = layer_kind(m_kind);
    // The layer model's default names: the kind, capitalised.
    const QString fallback = kind.left(1) + kind.mid(1).toLower();
    // A default name, plain or translated, gives way to the label from the constructor. For the
    // transcript kind, "Transcript" counts as default; another non-empty name is shown as given.
    const bool is_default = name == fallback || name == qh::tr(fallback.toUtf8().constData());
    setText(name.isEmpty() || is_default ? m_label : name);
}

void TrackRail::connect_relay(LaneRelay& relay)
{
    // Call once per relay: a second call would connect again and deliver each press and rename
    // twice.
    connect(this, &TrackRail::pressed, &relay, &LaneRelay::on_rail_pressed);
    connect(this, &TrackRail::renamed, &relay, &LaneRelay::on_rail_renamed);
}

void TrackRail::set_selected(bool on)
{
    if (on == m_selected)
        return;
    m_selected = on;
    paint_ground();
}

void TrackRail::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_kind != TrackKind::None)
        emit pressed(layer_kind(m_kind), event->modifiers());
    QLabel::mousePressEvent(event);
}

void TrackRail::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_kind != TrackKind::None)
        begin_rename();
    QLabel::mouseDoubleClickEvent(event);
}

void TrackRail::begin_rename()
{
    // The edit is made on the first rename and reused, so the filter and the connection are set up
    // only once.
    if (!m_edit) {
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("track_rail_edit"));
        m_edit->installEventFilter(this);
        connect(m_edit, &QLineEdit::editingFinished, this, [this] { end_rename(true); });
    }
    m_edit->setGeometry(rect().adjusted(2, 2, -2, -2));
    m_edit->setText(text());
    m_edit->selectAll();
    m_edit->show();
    m_edit->setFocus();
}

void TrackRail::end_rename(bool commit)
{
    // Hiding the edit takes its focus, which can raise editingFinished and call this again with
    // commit true. The visibility test turns that call away, so Escape does not end up committing.
    if (!m_edit || !m_edit->isVisible())
        return;
    const QString name = m_edit->text().trimmed();
    m_edit->hide();
    if (commit && !name.isEmpty() && name != text()) {
        // Shown before it is announced; committing the same name again then finds no change and
        // emits nothing.
        setText(name);
        emit renamed(name);
    }
}

bool TrackRail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        end_rename(false);
        // Returning true keeps Escape from reaching the line edit or its parents.
        return true;
    }
    return QLabel::eventFilter(watched, event);
}

// The lane's stretch of 1 gives it the width the rail leaves. The row is returned without a
// parent, so the caller must add it to a layout or widget that will own it.
QHBoxLayout* track_row(QWidget* rail, QWidget* lane)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(RAIL_GAP);
    row->addWidget(rail);
    row->addWidget(lane, 1);
    return row;
}

} // namespace video_editor
