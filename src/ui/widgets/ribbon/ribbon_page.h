#pragma once

#include "ui/panels/focus_bars/focus_mode_toolbar.h"

#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

class CanvasObjectItem;
class QHBoxLayout;
class QVBoxLayout;

// The items a page's edits apply to, asked anew at every edit.
using ApplyTargetProvider = std::function<QList<CanvasObjectItem*>()>;

// A contextual ribbon page: a stateless view that shows the values of the
// object it applies to and hands every edit to a command or a manager. The
// ribbon controller fills it through `populate`; the page never does.
class RibbonPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr QMargins PAGE_MARGINS{10, 2, 10, 2};
    static constexpr int GROUP_SPACING = 15;
    static constexpr int CONTROL_H = 28;
    static constexpr int GROUP_V_SPACING = 1;

    explicit RibbonPage(ApplyTargetProvider provider = {}, QWidget* parent = nullptr);

    // A fresh list on every call, so an edit acts on what is selected now.
    QList<CanvasObjectItem*> apply_targets() const;
    // Shows the relevant item's values without emitting; the base does nothing.
    virtual void populate(const QList<CanvasObjectItem*>& items);

    // A labelled group of fixed-height controls (label above, row below).
    static QVBoxLayout* build_labeled_control(QWidget* host, const QString& label, const QList<QWidget*>& controls,
                                              int row_spacing = 4);
    // A page row: margins, group spacing and top alignment on the layout
    // itself, so later controls line up with the canvas tool menu's labels.
    // Callers end it with a stretch.
    static QHBoxLayout* build_row_layout(QWidget* widget);
    // Keeps an embedded bar with an expanding child (a line edit) from taking
    // a share of a wide page's spare width.
    static void pin_natural_width(QWidget* widget);

    // Heights a page kind can tell before it is built, as `host` (the
    // widget it will be built under) lays them out: the palette reserves the
    // tallest page's height from its first paint. Each page kind declares
    // its own from these; a test holds every declaration to the built page.
    // A group: its bold label above a row of CONTROL_H controls.
    static int group_height(const QWidget* host);
    // A push button with a one-line caption, as the host's style sizes it.
    static int push_button_height(QWidget* host);
    // The page margins of build_row_layout around a column `column_h` tall.
    static int row_page_height(int column_h) { return PAGE_MARGINS.top() + column_h + PAGE_MARGINS.bottom(); }

private:
    ApplyTargetProvider m_provider;
};

// FocusModeToolbar, the base of every focus bar, lives with the focus bars.
