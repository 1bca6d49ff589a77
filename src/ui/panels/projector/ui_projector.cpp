/*
 * Builds the projector controls and keeps them in step with one bound ProjectorManager. A user's
 * toggle calls the manager; the manager's change signals come back into the sync methods, which
 * set the widgets with their signals blocked so that a report is not sent back as a new command.
 * Frames and caption changes pass straight on to the preview. Play and stop leave as signals of
 * this panel and do not touch the manager. Until set_manager is called, the controls send nothing.
 */
#include "ui/panels/projector/ui_projector.h"

#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_screens.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/translation.h"
#include "ui/panels/projector/projector_preview.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/layouts/flow_bar.h"
#include "ui/widgets/layouts/flow_layout.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Ends with a semicolon so that further declarations can be appended directly.
const QString COMPACT = QStringLiteral("font-size: 13px; padding: 0px;");

QPushButton* compact_button(QWidget* parent, const QString& text, const QString& tooltip, const QString& extra = {})
{
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(24, 20);
    button->setToolTip(tooltip);
    button->setStyleSheet(COMPACT + extra);
    return button;
}

QLabel* small_label(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 9px;"));
    return label;
}

} // namespace

UIProjector::UIProjector(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UIProjector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(3);
    // The controls keep their sizes and wrap onto a second row in a narrow
    // dock; Freeze stays at the right edge of its row.
    auto* bar = new FlowBar(this, 3, 3);
    bar->flow->set_last_at_right(true);

    play = compact_button(this, QStringLiteral("\u25B6"), qh::tr("Play the slideshow on this monitor"),
                          QStringLiteral(" color: #2E7D32;"));
    stop = compact_button(this, QStringLiteral("\u25CF"), qh::tr("Stop the slideshow (back to the first slide)"),
                          QStringLiteral(" color: #C62828;"));
    live = new ToggleSliderSwitch(this, QColor(QStringLiteral("#96DE72")), QColor(QStringLiteral("#FF0000")),
                                  QColor(QStringLiteral("#E0E8EC")), QColor(QStringLiteral("#707070")),
                                  QColor(QStringLiteral("#FF1744")));
    live->setObjectName(QStringLiteral("projector_live_switch"));
    live->setToolTip(qh::tr("Live — send output to the projector (F5)"));
    blank = compact_button(this, QStringLiteral("\u25FC"),
                           qh::tr("Blank the courtroom display (blackout) — toggle to restore"));
    blank->setCheckable(true);
    // The toggled handler is not connected yet, so the first style has to be set by hand.
    style_blank_button();
    captions = compact_button(this, qh::tr("CC"), qh::tr("Show transcript captions on the courtroom display"));
    captions->setCheckable(true);
    // Set before the connection below exists, so no command goes out. Binding a manager replaces
    // this with the manager's own value.
    captions->setChecked(true);
    display = new DefaultBtnDropdown(this, qh::tr("Display"), {}, qh::tr("Projector monitor"),
                                     qh::tr("Projector monitor"), 60, 20, 20);
    display->setObjectName(QStringLiteral("projector_display_button"));
    freeze = new ToggleSliderSwitch(this, QColor(QStringLiteral("#FF0000")), QColor(QStringLiteral("#B0BEC5")));
    freeze->setObjectName(QStringLiteral("projector_freeze_switch"));
    freeze->setToolTip(qh::tr("Freeze View"));

    // A caption and its switch wrap together.
    const auto captioned = [bar](const QList<QWidget*>& parts) {
        auto* pair = new QWidget(bar);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(3);
        // Adding a part to the row moves it under the pair widget. The parent it was created with
        // is only its first one.
        for (QWidget* part : parts)
            row->addWidget(part);
        return pair;
    };
    bar->add(play);
    bar->add(stop);
    bar->add(captioned({small_label(this, qh::tr("Live")), live}));
    bar->add(blank);
    bar->add(captions);
    bar->add(display);
    bar->add(captioned({small_label(this, QStringLiteral("\u2744")), small_label(this, qh::tr("Freeze")), freeze}));
    column->addWidget(bar);
    preview_widget = new ProjectorPreview(this);
    // The stretch of 1 gives the spare height to the preview and leaves the bar at the height it
    // needs.
    column->addWidget(preview_widget, 1);

    // The pointer is a QPointer, so the test covers both a panel without a manager and a manager
    // that has since been destroyed.
    connect(play, &QPushButton::clicked, this, [this] {
        if (bound)
            emit slideshow_play_requested();
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        if (bound)
            emit slideshow_stop_requested();
    });
    // The toggled signal also fires when code calls setChecked, not just on a click. That is why
    // sync_toggles blocks signals.
    connect(live, &QAbstractButton::toggled, this, [this](bool on) {
        if (bound)
            on ? bound->show() : bound->hide();
    });
    connect(freeze, &QAbstractButton::toggled, this, [this](bool on) {
        if (bound)
            on ? bound->freeze() : bound->unfreeze();
    });
    connect(blank, &QPushButton::toggled, this, [this](bool on) {
        // The look follows the button even when no manager is bound.
        style_blank_button();
        if (bound)
            bound->set_blank(on);
    });
    connect(captions, &QPushButton::toggled, this, [this](bool on) {
        if (bound)
            bound->set_captions_enabled(on);
    });
    // The list is built again at a click, so it shows the monitors that are present at that
    // moment.
    connect(display, &DefaultBtnDropdown::clicked, this, &UIProjector::rebuild_screen_list);
}

void UIProjector::set_manager(ProjectorManager* manager)
{
    // A null manager is ignored, so this call cannot unbind the panel. Passing the bound manager
    // again is ignored too, as it would connect everything twice and deliver each change two
    // times.
    if (!manager || manager == bound)
        return;
    if (bound)
        disconnect(bound, nullptr, this, nullptr);
    bound = manager;
    connect(manager, &ProjectorManager::frame_changed, this,
            [this](const QImage& frame) { preview_widget->fader()->set_frame(frame); });
    connect(manager, &ProjectorManager::video_frame, this,
            [this](const QImage& frame) { preview_widget->fader()->set_frame(frame, true); });
    // Both signals lead to the same method, which reads both states from the manager, so their
    // arguments are not needed.
    connect(manager, &ProjectorManager::freeze_changed, this, [this] { sync_toggles(); });
    connect(manager, &ProjectorManager::visibility_changed, this, [this] { sync_toggles(); });
    connect(manager, &ProjectorManager::blank_changed, this, &UIProjector::sync_blank);
    connect(manager, &ProjectorManager::caption_changed, preview_widget, &ProjectorPreview::set_caption);
    connect(manager, &ProjectorManager::caption_style_changed, preview_widget, &ProjectorPreview::set_caption_style);
    connect(manager, &ProjectorManager::captions_enabled_changed, this, &UIProjector::sync_captions);
    // The signals report later changes only, so the present state is read once here.
    preview_widget->set_caption_style(manager->caption_style());
    rebuild_screen_list();
    sync_toggles();
    sync_blank(manager->is_blank());
    sync_captions(manager->captions_enabled());
}

void UIProjector::sync_toggles()
{
    if (!bound)
        return;
    {
        // Without the blockers, setChecked would emit toggled, and the panel would call show,
        // hide, freeze or unfreeze on the manager that has just reported its state.
        const QSignalBlocker block_live(live);
        const QSignalBlocker block_freeze(freeze);
        live->setChecked(bound->is_showing());
        freeze->setChecked(bound->is_frozen());
    }
    // Taken from the manager and not from the switch, so the red frame reflects the real output.
    preview_widget->set_on_air(bound->is_showing());
}

void UIProjector::sync_blank(bool on)
{
    {
        const QSignalBlocker block(blank);
        blank->setChecked(on);
    }
    // The blocked signal kept the toggled handler from running, so the style is updated here.
    style_blank_button();
    preview_widget->set_blank(on);
}

void UIProjector::sync_captions(bool on)
{
    const QSignalBlocker block(captions);
    captions->setChecked(on);
}

void UIProjector::style_blank_button()
{
    // setStyleSheet replaces the whole sheet, so the compact part is put in again each time.
    QString sheet = COMPACT + QStringLiteral(" font-weight: bold;");
    if (blank->isChecked())
        sheet += QStringLiteral(" background-color: #000000; color: #FFFFFF;");
    blank->setStyleSheet(sheet);
}

void UIProjector::rebuild_screen_list()
{
    // The menu is made on the first call and reused after that.
    if (!display->menu())
        display->set_menu(new QMenu(display));
    QMenu* menu = display->menu();
    // Cleared before the test for a manager, so that without one the list is empty and shows no
    // old monitors.
    menu->clear();
    if (!bound)
        return;
    const QList<QScreen*> screens = bound->available_screens();
    for (int i = 0; i < screens.size(); ++i) {
        // A monitor can be unplugged while its entry is still listed. The QPointer then reads null
        // and choosing the entry does nothing.
        QPointer<QScreen> screen(screens[i]);
        display->add_menu_action(projector_screen_label(screen, i), [this, screen] {
            if (bound && screen)
                bound->set_target_screen(screen);
        });
    }
}

QStringList UIProjector::screen_entries() const
{
    QStringList entries;
    // There is no menu before the first rebuild_screen_list, and the result is then an empty list.
    if (QMenu* menu = display->menu())
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text();
    return entries;
}

void register_projector_panel()
{
    // The factory creates the panel without a manager; set_manager has to follow before its
    // controls have an effect.
    register_panel_class(QStringLiteral("UIProjector"),
                         [](const WidgetDeps& deps) -> QWidget* { return new UIProjector(panel_parent(deps)); });
}
