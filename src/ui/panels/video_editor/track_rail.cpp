#include "ui/panels/video_editor/track_rail.h"

#include "core/engines/designation/designation_color.h"

#include <QHBoxLayout>

namespace video_editor {

QString fmt_timecode(qint64 ms)
{
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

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
    if (!c.isValid())
        c = QColor(QLatin1String(qh::designation::color::FALLBACK));
    c.setAlpha(110);
    return c;
}

TrackRail::TrackRail(const QString& name, TrackKind kind, QWidget* parent) : QLabel(name, parent), m_kind(kind)
{
    setFixedWidth(RAIL_WIDTH);
    // A palette, not a style sheet: a styled label is drawn by the style
    // sheet engine at every repaint of the timeline.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x23, 0x28, 0x2e));
    colours.setColor(QPalette::WindowText, QColor(0xc8, 0xd2, 0xdc));
    setPalette(colours);
    setAutoFillBackground(true);
    setIndent(6);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
}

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
