/*
 * Holds the table of shell buttons and turns its rows into widgets. A caller takes the rows of a
 * group from specs_for_group() and passes each to build_button(), which either calls the factory
 * named in the row or builds a push button and ties its click to the handler that `deps` holds for
 * the row's command. A factory must be registered before a row naming it is built.
 */
#include "core/registries/button_spec.h"

#include "core/diagnostics/logger.h"
#include "core/registries/usage_actions.h"
#include "core/runtime/translation.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

Logger& logger = get_logger(QStringLiteral("core.registries.button_spec"));

QHash<QString, ButtonFactory>& factories()
{
    // Created on first use and never deleted, so it can be used from other static initialisers and
    // during shutdown, whatever the order.
    static auto* table = new QHash<QString, ButtonFactory>();
    return *table;
}

ButtonSpec button(const char* id, const char* group, const QString& label, const char* tooltip, const char* name,
                  const char* variant, const char* command, std::optional<QSize> size = std::nullopt)
{
    ButtonSpec spec;
    spec.id = QString::fromUtf8(id);
    spec.group = QString::fromUtf8(group);
    spec.label = label;
    spec.tooltip = QString::fromUtf8(tooltip);
    spec.object_name = QString::fromUtf8(name);
    spec.variant = QString::fromUtf8(variant);
    // An empty command leaves the optional unset, and build_button() then connects nothing. The
    // test reads the first character, so `command` must not be null.
    if (*command)
        spec.command = QString::fromUtf8(command);
    spec.size = size;
    return spec;
}

} // namespace

const QList<ButtonSpec>& BUTTON_SPECS()
{
    static const auto* specs = [] {
        ButtonSpec case_button = button("titlebar.case", "titlebar", {}, "", "", "text", "");
        // A row with a factory is built by that factory alone; build_button() does not apply the
        // row's label, name or size to the result.
        case_button.factory = QStringLiteral("case_drop_button");
        const QSize window_button(46, 32);
        // Rows keep this order in specs_for_group(). QT_TRANSLATE_NOOP only marks a tooltip for
        // the translation tools; the text is looked up when the button is built, so the table can
        // exist before a language is loaded.
        return new QList<ButtonSpec>{
            case_button,
            button("titlebar.print", "titlebar", QStringLiteral("Print"),
                   QT_TRANSLATE_NOOP("QuillHarbor", "Print what is on the canvas"), "btn_print", "icon", "print.open"),
            button("dashboard.export", "dashboard", QStringLiteral("Export"),
                   QT_TRANSLATE_NOOP("QuillHarbor", "Export a case to an ordinary folder"), "btn_export", "text",
                   "export.open"),
            button("titlebar.settings", "titlebar", QString(QChar(0x2699)),
                   QT_TRANSLATE_NOOP("QuillHarbor", "Preferences"), "btn_settings", "icon", "preferences",
                   QSize(20, 20)),
            button("titlebar.min", "titlebar", QString(QChar(0x2500)), "", "btn_min", "window", "window.minimize",
                   window_button),
            button("titlebar.max", "titlebar", QString(QChar(0x25A1)), "", "btn_max", "window",
                   "window.maximize_toggle", window_button),
            button("titlebar.close", "titlebar", QString(QChar(0x2715)), "", "btn_close", "window", "window.close",
                   window_button),
        };
    }();
    return *specs;
}

// An unknown group gives an empty list. The rows are copies, so changing them leaves the table
// alone.
QList<ButtonSpec> specs_for_group(const QString& group)
{
    QList<ButtonSpec> rows;
    for (const ButtonSpec& spec : BUTTON_SPECS())
        if (spec.group == group)
            rows.append(spec);
    return rows;
}

void register_button_factory(const QString& name, ButtonFactory factory)
{
    // Registering a name again replaces the earlier factory.
    factories().insert(name, std::move(factory));
}

// Returns null when the row names an unregistered factory, so callers must check. A push button
// built here has no parent yet; the caller has to place it or delete it.
QAbstractButton* build_button(const ButtonSpec& spec, const ButtonDeps& deps)
{
    if (!spec.factory.isEmpty()) {
        const auto it = factories().constFind(spec.factory);
        if (it == factories().cend()) {
            logger.warning(QStringLiteral("Button %1: factory %2 is not registered").arg(spec.id, spec.factory));
            return nullptr;
        }
        return (*it)(deps);
    }
    // Labels and tooltips are shown, so they are translated; ids never are.
    const QByteArray label = spec.label.toUtf8();
    auto* push = new QPushButton(spec.label.isEmpty() ? QString() : qh::tr(label.constData()));
    if (!spec.object_name.isEmpty())
        push->setObjectName(spec.object_name);
    if (!spec.tooltip.isEmpty()) {
        const QByteArray tip = spec.tooltip.toUtf8();
        push->setToolTip(qh::tr(tip.constData()));
    }
    if (spec.cursor_pointer)
        push->setCursor(Qt::PointingHandCursor);
    if (spec.size)
        push->setFixedSize(*spec.size);
    if (spec.command) {
        const auto handler = deps.actions.constFind(*spec.command);
        // A command without a handler still gives a button, but its click does nothing.
        if (handler != deps.actions.cend()) {
            // The command and handler are copied into the click handler because `spec` and `deps`
            // may be gone by the time of a click. Later changes to deps.actions do not reach this
            // button.
            const QString command = *spec.command;
            const std::function<void()> run = *handler;
            QObject::connect(push, &QPushButton::clicked, push, [command, run] {
                // Qt does not support exceptions passing through its event handling, so they end
                // here. The use is recorded before the run, for example as "tool:print.open", so a
                // command that fails is still counted.
                try {
                    usage_actions::record(QStringLiteral("tool:") + command);
                    run();
                } catch (const std::exception& error) {
                    logger.error(
                        QStringLiteral("Button command %1 failed: %2").arg(command, QString::fromUtf8(error.what())));
                }
            });
        }
    }
    return push;
}
