#pragma once

#include "core/managers/color_surfaces.h"
#include "ui/widgets/color_picker/screen_pipette.h"

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class ColorPalletWheel;
class DefaultSlider;
class LabeledInput;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class SwatchGrid;
class UiRegistry;

// The dockable "Color Picker" panel: edits a fill and a line colour, one at a
// time (the mode), from swatches, recent colours, the hue wheel, hex, CMYK,
// RGB and HSB fields, the alpha slider, the remove-colour button and the
// screen eyedropper. Every user edit is announced with colorChanged; calls
// from other code never emit it. The panel itself changes no canvas item.
class UI_ColorPicker : public QWidget, public ColorPanelSurface
{
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode)
public:
    explicit UI_ColorPicker(const QColor& initial = QColor(255, 255, 0), QWidget* parent = nullptr);

    // Where sampled colours are kept; the row of recent colours shows them.
    void set_ui_registry(UiRegistry* registry);

    QString mode() const override { return edit_mode; }
    Q_INVOKABLE void set_edit_mode(const QString& channel);
    Q_INVOKABLE void set_fill_color(const QVariant& color) override;
    Q_INVOKABLE void set_line_color(const QVariant& color) override;
    void set_color(const QColor& color);
    void set_no_fill_mode(bool no_fill) override;
    void set_no_line_mode(bool no_line) override;
    void set_enabled_state(bool enabled) override;
    void auto_select_best_mode() override;
    QObject* surface_object() override { return this; }
    void start_pick();

    QColor fill_color() const { return fill; }
    QColor line_color() const { return line; }
    bool is_frozen() const { return frozen; }
    bool eyedropper_running() const { return pipette != nullptr; }
    // The eyedropper's screen capture; the screens themselves unless set.
    void set_capture_provider(CaptureProvider provider) { capture_provider = std::move(provider); }

    // The controls, for the wiring and for tests.
    SwatchGrid* swatch_grid() const { return swatches; }
    ColorPalletWheel* wheel() const { return hue_wheel; }
    QLineEdit* hex_field() const;
    LabeledInput* field(const QString& name) const;
    DefaultSlider* alpha_slider() const { return alpha; }
    QPushButton* fill_swatch() const { return fill_button; }
    QPushButton* line_swatch() const { return line_button; }
    QPushButton* swap_button() const { return swap; }
    QPushButton* remove_button() const { return remove; }
    QPushButton* eyedropper_button() const { return eyedropper; }
    QWidget* recent_row() const { return recent; }
    bool fill_crossed() const;
    bool line_crossed() const;

signals:
    void colorChanged(const QColor& color, const QString& channel);
    void modeChanged(const QString& channel);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void apply_look(bool light);
    void tint_glyph(QPushButton* button);
    void show_in_inputs(const QColor& color);
    void repaint_swatches();
    int edit_alpha();
    void store_edit(const QColor& color);
    void apply_user_color(const QColor& color);
    bool typed_in(int first, int count) const;
    void on_hex();
    void on_cmyk();
    void on_rgb();
    void on_hsb();
    void on_wheel(const QColor& color);
    void on_alpha(int value);
    void on_swap();
    void on_remove();
    void on_picked(const QColor& color);
    void rebuild_recent();
    void set_slider_quietly(int value);
    QColor edited_color() const { return edit_mode == QLatin1String("fill") ? fill : line; }

    QColor fill;
    QColor line{0, 0, 0};
    QString edit_mode = QStringLiteral("fill");
    bool no_fill = false;
    bool no_line = false;
    bool frozen = false;
    QPointer<ScreenPipetteOverlay> pipette;
    QPointer<UiRegistry> m_ui;
    CaptureProvider capture_provider;

    SwatchGrid* swatches = nullptr;
    QWidget* recent = nullptr;
    QHBoxLayout* recent_layout = nullptr;
    QPushButton* fill_button = nullptr;
    QPushButton* line_button = nullptr;
    QLabel* fill_cross = nullptr;
    QLabel* line_cross = nullptr;
    QPushButton* eyedropper = nullptr;
    QPushButton* swap = nullptr;
    // The ink each glyph was last drawn in.
    QColor eyedropper_ink;
    QColor swap_ink;
    QLineEdit* hex = nullptr;
    ColorPalletWheel* hue_wheel = nullptr;
    QPushButton* remove = nullptr;
    QList<LabeledInput*> fields;
    DefaultSlider* alpha = nullptr;
    QWidget* veil = nullptr;
};
