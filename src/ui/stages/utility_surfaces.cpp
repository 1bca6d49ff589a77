/*
 * Holds placeholder pages that are cheap to construct and create their labels later. Either an
 * outside call to ensure_built or the page's own show event does the building, whichever comes
 * first. The first label made doubles as the "already built" mark, which makes repeated calls
 * harmless. The empty state also has a refresh step, run at the end of building and on every show,
 * that reads the project name and the shortcut keys from the application context.
 */
#include "ui/stages/utility_surfaces.h"

#include "core/diagnostics/logger.h"
#include "core/input/keybinding_registry.h"
#include "core/input/shortcut_def.h"
#include "core/registries/surface_spec.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {
Logger& log() { return get_logger(QStringLiteral("ui.stages.utility_surfaces")); }
} // namespace

namespace utility_surfaces {

QStringList utility_tab_ids() { return surfaces::placeholder_ids(); }

QString title(const QString& tab_id) { return surfaces::title(tab_id); }

} // namespace utility_surfaces

UtilitySurface::UtilitySurface(const QString& id, QWidget* parent) : QWidget(parent), tab_id(id)
{
    // Underscores are stripped at both ends for the object name only: "__feedback__" gives
    // "utility_surface_feedback", while tab_id keeps the full id.
    QString bare = id;
    while (bare.startsWith(QLatin1Char('_')))
        bare.remove(0, 1);
    while (bare.endsWith(QLatin1Char('_')))
        bare.chop(1);
    setObjectName(QStringLiteral("utility_surface_") + bare);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void UtilitySurface::ensure_built()
{
    // A set heading means the page is built; going on would create a second set of labels.
    if (heading)
        return;
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    heading = new QLabel(utility_surfaces::title(tab_id), this);
    heading->setObjectName(QStringLiteral("utility_surface_heading"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    body = new QLabel(qh::tr("Coming soon."), this);
    body->setObjectName(QStringLiteral("utility_surface_body"));
    body->setAlignment(Qt::AlignCenter);
    body->setStyleSheet(QStringLiteral("color: #888;"));
    column->addWidget(heading);
    column->addWidget(body);
}

void UtilitySurface::showEvent(QShowEvent* event)
{
    // A page shown by another way than the main stage (lent to a stage
    // window) is built here; its new children then show with it.
    if (!heading) {
        ensure_built();
        // Qt does not show children by itself when they are created under a parent that is already
        // visible, hence the explicit calls.
        heading->show();
        body->show();
    }
    QWidget::showEvent(event);
}

ShellEmptyState::ShellEmptyState(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shell_empty_state"));
}

void ShellEmptyState::ensure_built()
{
    if (wordmark)
        return;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(40, 40, 40, 40);
    root->setSpacing(0);
    // Spare height is shared 3 to 2 with the stretch below the key grid: of 500 spare pixels, 300
    // go above the wordmark and 200 between grid and footer.
    root->addStretch(3);

    wordmark = new QLabel(QStringLiteral("QuillHarbor"), this);
    wordmark->setAlignment(Qt::AlignCenter);
    QFont mark = wordmark->font();
    mark.setPointSize(52);
    mark.setBold(true);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    wordmark->setFont(mark);
    wordmark->setStyleSheet(QStringLiteral("color: #2e2e33;"));
    root->addWidget(wordmark);

    case_label = new QLabel(this);
    case_label->setAlignment(Qt::AlignCenter);
    QFont name = case_label->font();
    name.setPointSize(13);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    case_label->setFont(name);
    case_label->setStyleSheet(QStringLiteral("color: #5a6b7a;"));
    root->addWidget(case_label);
    root->addSpacing(36);

    // The grid sits in a holder that does not grow past its size hint, so the key rows stay
    // together in the centre instead of spreading over the page.
    auto* holder = new QWidget(this);
    holder->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    grid = new QGridLayout(holder);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(8);
    root->addWidget(holder, 0, Qt::AlignHCenter);
    root->addStretch(2);

    footer = new QLabel(qh::tr("Main window \u2014 closing this closes QuillHarbor"), this);
    footer->setAlignment(Qt::AlignCenter);
    footer->setStyleSheet(QStringLiteral("color: #3f3f45; font-size: 11px;"));
    root->addWidget(footer);
    refresh();
}

void ShellEmptyState::refresh()
{
    // The grid is null until the page is built, so an early refresh does nothing; building ends
    // with a refresh of its own.
    if (!grid)
        return;
    QString case_name;
    // completeBaseName cuts only the last suffix, so "trial.v2.db" shows as "trial.v2". Without a
    // database manager or an open project the name stays empty and the label is hidden.
    if (DatabaseManager* db = context().database_manager; db && db->has_project())
        case_name = QFileInfo(db->project_path()).completeBaseName();
    case_label->setText(case_name);
    case_label->setVisible(!case_name.isEmpty());

    // The rows are rebuilt from nothing. Layout items are deleted at once, but the labels go
    // through deleteLater and live until control returns to the event loop.
    while (QLayoutItem* item = grid->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    KeybindingRegistry* keys = context().keybinding_registry;
    int row = 0;
    for (const QString& id : LIVE_OP_SHORTCUTS) {
        const ShortcutDef* def = shortcuts::by_id(id);
        if (!def)
            continue;
        // The default key serves only when there is no registry. A registry that returns an empty
        // sequence drops the row instead of bringing the default back.
        const QString seq = keys ? keys->sequence_for(id) : def->default_seq;
        if (seq.isEmpty())
            continue;
        auto* key = new QLabel(seq, grid->parentWidget());
        key->setStyleSheet(QStringLiteral("color: #6a6a70; font-weight: 600; border: none;"));
        key->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* label = new QLabel(def->label, grid->parentWidget());
        label->setStyleSheet(QStringLiteral("color: #55555b;"));
        grid->addWidget(key, row, 0);
        grid->addWidget(label, row, 1);
        // Counts only rows really added, so skipped ids leave no gap: if the second of three is
        // skipped, the others take rows 0 and 1.
        ++row;
    }
    if (row == 0)
        log().debug(QStringLiteral("empty state: shortcuts unavailable \u2014 no rows"));
}

void ShellEmptyState::showEvent(QShowEvent* event)
{
    if (!wordmark) {
        ensure_built();
        // This also shows the case label that building hid for an empty name. The refresh below
        // must therefore come after the loop, as it hides the label again.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->show();
    }
    refresh();
    QWidget::showEvent(event);
}
