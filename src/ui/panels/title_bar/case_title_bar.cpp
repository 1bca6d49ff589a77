/*
 * Builds and runs the main window's title row. The constructor registers the case button's
 * factory, builds the title bar group of the button catalogue with callbacks into this object,
 * lays the buttons out around the path label and listens for opened cases. The label shows the
 * open path, a read-only notice or a not-found notice that fades away. These share the label
 * through m_notice_generation: a new path or notice raises it, and a timer or fade that holds an
 * older number gives up.
 */
#include "ui/panels/title_bar/case_title_bar.h"

#include "core/registries/surface_spec.h"

#include "ui/panels/title_bar/preferences_host.h"

#include "core/animations/animation_manager.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/registries/button_spec.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "ui/panels/title_bar/case_drop_btn.h"
#include "ui/panels/title_bar/eliding_label.h"
#include "ui/widgets/effects/ui_effects.h"
#include "ui/widgets/start_screen/case_busy_guard.h"
#include "ui/widgets/theme/centre_look.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.title_bar.case_title_bar"));

// Painted by paintEvent(), because both style sheets leave the bar itself transparent.
const QColor BAR_BG(0x14, 0x14, 0x14);
const QColor LIGHT_BAR_BG(0xe4, 0xe6, 0xea);

// The hover rules find the buttons by object name, so a button named otherwise gets no hover
// colour from here. LIGHT_STYLE repeats the same selectors; a rule added to one needs its partner
// in the other.
const char* const STYLE = "QWidget#case_title_bar { background: transparent; }"
                          "QWidget#case_title_bar QLabel { background: transparent; color: #999999; font-size: 11px; }"
                          "QWidget#case_title_bar QToolButton { background: transparent; color: #cccccc; }"
                          "QWidget#case_title_bar QPushButton { background: transparent; border: none; color: #cccccc;"
                          " font-size: 13px; padding: 0px; }"
                          "QPushButton#btn_min:hover, QPushButton#btn_max:hover, QPushButton#btn_settings:hover"
                          " { background: #2e2e2e; color: white; }"
                          "QPushButton#btn_close:hover { background: #c0392b; color: white; }";
const char* const LIGHT_STYLE =
    "QWidget#case_title_bar { background: transparent; }"
    "QWidget#case_title_bar QLabel { background: transparent; color: #5a6068; font-size: 11px; }"
    "QWidget#case_title_bar QToolButton { background: transparent; color: #2a2d31; }"
    "QWidget#case_title_bar QPushButton { background: transparent; border: none; color: #2a2d31;"
    " font-size: 13px; padding: 0px; }"
    "QPushButton#btn_min:hover, QPushButton#btn_max:hover, QPushButton#btn_settings:hover"
    " { background: #d2d5da; color: #111111; }"
    "QPushButton#btn_close:hover { background: #c0392b; color: white; }";

// The glyph tells what the next click does: the plain square maximizes, the shadowed one restores.
const QString MAXIMIZE_GLYPH = QString(QChar(0x25A1));
const QString RESTORE_GLYPH = QString(QChar(0x2750));

} // namespace

void CaseTitleBar::register_factories()
{
    register_button_factory(QStringLiteral("case_drop_button"), [](const ButtonDeps& deps) -> QAbstractButton* {
        auto* parent = qobject_cast<QWidget*>(deps.objects.value(QStringLiteral("title_bar")));
        auto* button = new CaseDropBtn(parent);
        if (deps.on_case_selected) {
            // Copied, because deps belongs to the caller and may be gone by the first click, as
            // the constructor's local is.
            const std::function<void(const QString&)> forward = deps.on_case_selected;
            QObject::connect(button, &CaseDropBtn::case_selected, button, [forward](const QString& path) {
                // Qt does not support an exception leaving a slot, so a failed case switch is
                // logged here and goes no further.
                try {
                    forward(path);
                } catch (const std::exception& error) {
                    logger.error(QStringLiteral("case choice failed: ") + redact_text(QString::fromUtf8(error.what())));
                }
            });
        }
        return button;
    });
}

CaseTitleBar::CaseTitleBar(QWidget* main_window, QWidget* parent, DatabaseManager* database)
    : QWidget(parent), m_main_window(main_window), m_database(database)
{
    setObjectName(QStringLiteral("case_title_bar"));
    setFixedHeight(HEIGHT);
    setAttribute(Qt::WA_StyledBackground, false);
    centre_look::follow(this, [this](bool light) {
        setStyleSheet(QString::fromLatin1(light ? LIGHT_STYLE : STYLE));
        update();
    });
    // Has to come before the build_button() loop, which needs the factory for the case button.
    register_factories();

    ButtonDeps deps;
    deps.objects.insert(QStringLiteral("title_bar"), this);
    deps.on_case_selected = [this](const QString& path) { emit switch_case_requested(path); };
    deps.actions.insert(QStringLiteral("preferences"), [this] { open_preferences(); });
    deps.actions.insert(QStringLiteral("window.minimize"), [this] {
        if (m_main_window)
            m_main_window->showMinimized();
    });
    deps.actions.insert(QStringLiteral("window.maximize_toggle"), [this] { toggle_maximize(); });
    deps.actions.insert(QStringLiteral("window.close"), [this] {
        if (m_main_window)
            m_main_window->close();
    });
    for (const ButtonSpec& spec : specs_for_group(QStringLiteral("titlebar"))) {
        if (spec.id == QStringLiteral("titlebar.print"))
            continue; // printing lives in the menus, not in this bar
        QAbstractButton* built = build_button(spec, deps);
        if (!built)
            continue;
        built->setParent(this);
        m_buttons.insert(spec.id, built);
    }
    // Null if the catalogue has no such entry or its factory gave another type, which is why the
    // uses below are guarded.
    m_case_button = qobject_cast<CaseDropBtn*>(m_buttons.value(QStringLiteral("titlebar.case")));
    if (m_case_button && database)
        m_case_button->set_database(database);
    // Both spell out the open case: boxed in every feedback screenshot.
    if (m_case_button)
        m_case_button->setProperty(CASE_CONTENT_PROPERTY, QStringLiteral("Content"));

    m_path_label = new ElidingLabel(this);
    m_path_label->setProperty(CASE_CONTENT_PROPERTY, QStringLiteral("Content"));
    // With no minimum width a long path is elided instead of widening the window.
    m_path_label->setMinimumWidth(0);
    m_path_label->setMaximumWidth(480);
    m_path_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(0);
    if (m_case_button)
        layout->addWidget(m_case_button);
    layout->addSpacing(8);
    layout->addWidget(m_path_label, 1);
    // Label and stretch share the spare width equally until the label reaches its maximum: of 600
    // px both get 300, of 1200 the label takes 480 and the stretch 720.
    layout->addStretch(1);
    if (QAbstractButton* settings = button(QStringLiteral("titlebar.settings"))) {
        layout->addWidget(settings);
        layout->addSpacing(6);
    }
    for (const char* id : {"titlebar.min", "titlebar.max", "titlebar.close"})
        if (QAbstractButton* b = button(QString::fromLatin1(id)))
            layout->addWidget(b);

    DatabaseManager* db = m_database;
    if (!db)
        db = context().database_manager;
    if (!db)
        logger.warning(QStringLiteral("title bar without a database"));
    // The manager is looked up this once, so it must exist before the bar for opened cases to
    // reach the label by signal.
    if (db)
        connect(db, &DatabaseManager::project_opened, this, &CaseTitleBar::on_project_opened);
}

QAbstractButton* CaseTitleBar::button(const QString& id) const { return m_buttons.value(id); }

void CaseTitleBar::set_busy_check(std::function<bool()> busy)
{
    if (m_case_button)
        m_case_button->set_busy_check(std::move(busy));
}

void CaseTitleBar::set_busy_guard(start_screen::CaseBusyGuard* guard)
{
    // The weak pointer is copied into the check, which the case button may keep longer than the
    // guard lives.
    QPointer<start_screen::CaseBusyGuard> held(guard);
    set_busy_check([held] { return held && held->is_busy(); });
}

void CaseTitleBar::on_project_opened(const QString& path)
{
    // Makes the timer or fade of an earlier not-found notice stale, so it cannot wipe the path set
    // below.
    ++m_notice_generation;
    // A notice fading at this moment must not leave the new path invisible.
    m_path_label->setGraphicsEffect(nullptr);
    m_path_label->set_error_state(false);
    m_path_label->setFullText(path);
    // completeBaseName() cuts the last suffix alone: Alpha.v2.qhproj is shown as Alpha.v2.
    if (m_case_button)
        m_case_button->set_case_name(QFileInfo(path).completeBaseName());
}

void CaseTitleBar::show_not_found(const QString& path)
{
    // If this notice gets number 5 and a case opens before the hold is over, the counter stands at
    // 6; the timer then calls fade_notice(5), which returns without touching the label.
    const quint64 generation = ++m_notice_generation;
    m_path_label->setGraphicsEffect(nullptr);
    const QString prefix = QStringLiteral("Not Found: ");
    m_path_label->setFullText(prefix + path, prefix.size()); // the path shortens, the words stay
    m_path_label->set_error_state(true);
    QPointer<CaseTitleBar> self(this);
    QTimer::singleShot(NOT_FOUND_HOLD_MS, this, [self, generation] {
        if (self)
            self->fade_notice(generation);
    });
}

void CaseTitleBar::show_read_only(const QString& path)
{
    // No timer follows, so the notice stays; raising the number also calls off a not-found fade
    // still pending.
    ++m_notice_generation;
    m_path_label->setGraphicsEffect(nullptr);
    m_path_label->set_error_state(false);
    const QString prefix = qh::tr("Read-only") + QStringLiteral(": ");
    m_path_label->setFullText(prefix + path, prefix.size());
}

void CaseTitleBar::set_animations(AnimationManager* animations) { m_animations = animations; }

void CaseTitleBar::fade_notice(quint64 generation)
{
    if (generation != m_notice_generation)
        return; // a later notice or case owns the label now
    QPointer<CaseTitleBar> self(this);
    // The number is compared once more when the fade-out ends, as a new text may have come in the
    // meantime. Counted from the notice, the text is cleared after 3500 + 600 = 4100 ms, and the
    // label then fades back in empty.
    UIEffects::fade_out(m_animations, m_path_label, NOT_FOUND_FADE_OUT_MS, [self, generation] {
        if (!self || generation != self->m_notice_generation)
            return;
        self->m_path_label->setFullText(QString());
        self->m_path_label->set_error_state(false);
        UIEffects::fade_in(self->m_animations, self->m_path_label, NOT_FOUND_FADE_IN_MS);
    });
}

void CaseTitleBar::toggle_maximize()
{
    if (!m_main_window)
        return;
    QAbstractButton* max_button = button(QStringLiteral("titlebar.max"));
    if (m_main_window->isMaximized()) {
        m_main_window->showNormal();
        if (max_button)
            max_button->setText(MAXIMIZE_GLYPH);
    } else {
        m_main_window->showMaximized();
        if (max_button)
            max_button->setText(RESTORE_GLYPH);
    }
}

void CaseTitleBar::open_preferences()
{
    // The cast gives null both for a window that is gone and for one that is not a
    // PreferencesHost; either way the click is just logged.
    auto* host = qobject_cast<PreferencesHost*>(m_main_window.data());
    if (!host) {
        logger.debug(QStringLiteral("the main window has no preferences window yet"));
        return;
    }
    host->open_preferences();
}

void CaseTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The theme is read at paint time, so the update() in the theme callback is what brings a
    // changed colour to the screen.
    painter.fillRect(rect(), centre_look::light() ? LIGHT_BAR_BG : BAR_BG);
}
