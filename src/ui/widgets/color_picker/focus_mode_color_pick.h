#pragma once

#include "core/managers/color_surfaces.h"

#include <QColor>
#include <QVariant>
#include <QWidget>

class QLabel;
class QPushButton;

// The compact Line and Fill swatch pair of focus bars, ribbon pages and the
// inspector's flag section. It picks no colour: the first click on a swatch
// arms its channel, the next asks for the Color Picker panel.
class FocusModeColorPick : public QWidget, public ColorPairSurface
{
    Q_OBJECT
public:
    static constexpr int SWATCH_PX = 28;
    static constexpr int PAIR_SPACING = 6;
    static constexpr int LABEL_SPACING = 2;

    // The pair's height under `host` before it is built: a caption in the
    // host's font above each swatch.
    static int height_in(const QWidget* host);

    explicit FocusModeColorPick(QWidget* parent = nullptr);

    QString edit_mode() const { return edited; }
    // "fill" or "line"; anything else, or the armed channel, is ignored.
    void set_edit_mode(const QString& channel) override;
    void set_text_mode(bool text) override;
    void set_no_fill_mode(bool no_fill) override;
    void set_no_line_mode(bool no_line) override;
    // A colour or colour text; stored without a validity check.
    void set_fill_color(const QVariant& color) override;
    void set_line_color(const QVariant& color) override;
    QObject* surface_object() override { return this; }

    QColor fill_color() const { return fill; }
    QColor line_color() const { return line; }
    bool supports_fill() const { return fill_supported; }
    bool supports_line() const { return line_supported; }
    QPushButton* fill_button() const { return fill_btn; }
    QPushButton* line_button() const { return line_btn; }
    bool fill_crossed() const;
    bool line_crossed() const;
    bool text_marker_shown() const;

signals:
    void fillColorSelected(const QColor& color);
    void lineColorSelected(const QColor& color);
    void openPickerRequested(const QString& channel);
    void modeChanged(const QString& channel);

private:
    void clicked(const QString& channel);
    void repaint_swatches();

    QColor fill{Qt::white};
    QColor line{Qt::black};
    bool fill_supported = true;
    bool line_supported = true;
    QString edited = QStringLiteral("fill");
    QPushButton* fill_btn = nullptr;
    QPushButton* line_btn = nullptr;
    QLabel* fill_cross = nullptr;
    QLabel* line_cross = nullptr;
    QLabel* text_marker = nullptr;
};
