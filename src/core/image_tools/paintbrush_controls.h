#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class ModeManager;

// The one record of the brush settings: the stroke finish reads size, type
// and colour; the Paintbrushes panel and the tool menu's brush entries write
// them. Hardness, opacity and pressure are kept and announced but do not
// change a stroke yet. Every setter announces only a real change.
class PaintbrushControls : public QObject
{
    Q_OBJECT

public:
    static constexpr double DEFAULT_SIZE = 20.0;
    // The brush types; an empty type paints as "hard_round".
    static const QStringList& brush_types();

    explicit PaintbrushControls(QObject* parent = nullptr);

    double size() const { return m_size; }
    double hardness() const { return m_hardness; }
    double opacity() const { return m_opacity; }
    QColor color() const { return m_color; }
    QString paintbrush_type() const { return m_paintbrush_type; }
    // The type a stroke paints with: "hard_round" for none.
    QString effective_type() const;

    void set_size(double size);
    void set_hardness(double hardness);
    void set_opacity(double opacity);
    void set_color(const QColor& color);
    void set_paintbrush_type(const QString& type);
    void set_pressure_sensitive(bool on);

    // The tool menu's brush entries: in paintbrush mode a real subtype
    // becomes the brush type.
    void watch_modes(ModeManager* modes);

signals:
    void settings_changed();

private:
    void on_subtype_changed(const QString& subtype);

    double m_size = DEFAULT_SIZE;
    double m_hardness = 1.0;
    double m_opacity = 1.0;
    QColor m_color{0, 0, 0};
    QString m_paintbrush_type;
    bool m_is_pressure_sensitive = false;
    QPointer<ModeManager> m_modes;
};
