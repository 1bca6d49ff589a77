/*
 * Turns a panel id into a widget for the layout, standing a titled notice in for a panel that
 * can't be had. build_panel_guarded looks up the catalogue row and tries to build it. An unknown
 * id, a null result and an ordinary exception all end at the same placeholder, but only an
 * exception is logged here.
 */
#include "ui/docks/panel_placeholder.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/startup_reporter.h"
#include "core/runtime/translation.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace {
Logger& logger = get_logger(QStringLiteral("ui.docks.panel_placeholder"));
}

PanelPlaceholder::PanelPlaceholder(const QString& panel_id, QWidget* parent) : QWidget(parent), m_panel_id(panel_id)
{
    setObjectName(QStringLiteral("panel_placeholder"));
    setProperty("panel_id", panel_id);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(panel_title(panel_id), this);
    title->setObjectName(QStringLiteral("panel_placeholder_title"));
    // QLabel guesses the format by default, so a title containing something like a tag would be
    // drawn as rich text.
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    auto* note = new QLabel(unavailable_control::tooltip(panel_title(panel_id)), this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(note);
    column->addStretch(1);
}

QWidget* build_panel_guarded(const QString& panel_id, const QHash<QString, QObject*>& deps)
{
    const PanelSpec* spec = panel_spec(panel_id);
    QWidget* panel = nullptr;
    try {
        if (spec)
            panel = build_panel(*spec, deps);
    } catch (const StartupCancelled&) {
        // Handlers are tried in order, so this one comes first: the catch-all below would turn a
        // cancelled start-up into one more placeholder.
        throw;
    } catch (const std::exception& e) {
        logger.warning(
            QStringLiteral("Panel %1 could not be built: %2").arg(panel_id, redact_text(QString::fromUtf8(e.what()))));
        panel = nullptr;
    } catch (...) {
        logger.warning(QStringLiteral("Panel %1 could not be built").arg(panel_id));
        panel = nullptr;
    }
    if (panel)
        return panel;
    return new PanelPlaceholder(panel_id, panel_parent(deps));
}
