#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QLabel;
class QLayout;

// The region's content whenever it has no canvas.
class GreyPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit GreyPlaceholder(QWidget* parent = nullptr);
};

// A nested main window around the canvas: its dock widgets are the tool
// palettes, so they dock along the canvas, not the application window.
// Never tabbed: no code groups palettes into tab stacks.
class CanvasRegion : public QMainWindow
{
    Q_OBJECT

public:
    explicit CanvasRegion(QWidget* parent = nullptr);
    void set_canvas_widget(QWidget* widget);
    void set_float_close_handler(std::function<bool()> handler) { m_float_close = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> m_float_close;
};

// The thin strip above the region's docks: pop-out/dock-back and compare.
class CanvasRegionHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HEIGHT = 30;
    static inline const QString POP_OUT_GLYPH = QStringLiteral("\u2922");
    static inline const QString DOCK_BACK_GLYPH = QStringLiteral("\u2921");
    static inline const QString COMPARE_GLYPH = QStringLiteral("\u25A6");

    explicit CanvasRegionHeader(QWidget* parent = nullptr);
    void set_floating(bool floating);

    QToolButton* add_compare_button = nullptr;
    QToolButton* pop_out_button = nullptr;

signals:
    void toggle_float_requested();
    void add_compare_requested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The arrows are in few fonts: measuring one has the font database
    // query and load its fallbacks, so the buttons take their first glyphs
    // when the header first shows (the canvas page is hidden at start).
    bool m_glyphs_set = false;
};

// The window the canvas lives in while it floats.
class CanvasFloatWindow : public QWidget
{
    Q_OBJECT

public:
    CanvasFloatWindow(QWidget* owner, std::function<void()> on_close);
    void host(QWidget* canvas);
    void release();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_on_close;
};

// Lifts the canvas, and only the canvas, into a window of its own and puts
// it back. Refuses while the region's centre is not the canvas (a stage
// window holds it): popping out a placeholder would lose the canvas.
class CanvasRegionFloater : public QObject
{
    Q_OBJECT

public:
    CanvasRegionFloater(CanvasRegion* region, QLayout* layout, CanvasRegionHeader* header = nullptr,
                        QWidget* owner = nullptr, QObject* parent = nullptr);

    // The widget the region is meant to hold (the canvas area).
    void set_canvas_widget(QWidget* canvas) { m_canvas_widget = canvas; }
    bool is_floating() const { return m_floating; }
    bool toggle();
    bool pop_out();
    bool dock_back();
    QWidget* float_window() const { return m_window; }
    // Whether pop-out and dock-back may act; a stage holding the canvas says no.
    std::function<bool()> may_move_canvas;

signals:
    void floating_changed(bool floating);

private:
    bool on_region_close();

    QPointer<CanvasRegion> m_region;
    QPointer<QLayout> m_layout;
    QPointer<CanvasRegionHeader> m_header;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_canvas_widget;
    bool m_floating = false;
    bool m_in_transition = false;
    QPointer<QWidget> m_canvas;
    QPointer<QLabel> m_placeholder;
    QPointer<CanvasFloatWindow> m_window;
};
