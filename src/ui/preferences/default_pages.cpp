/*
 * Builds the list of preference pages, each entry pairing a translated section and page title with
 * a factory and an untranslated key. No page widget is constructed while the list is built; that
 * happens when a caller invokes an entry's factory. The entries keep the order written here,
 * application pages before project pages.
 */
#include "core/input/keybinding_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "ui/preferences/app_pages.h"
#include "ui/preferences/captions_page.h"
#include "ui/preferences/general_page.h"
#include "ui/preferences/keyboard_page.h"
#include "ui/preferences/page_spec.h"
#include "ui/preferences/project_pages.h"
#include "ui/preferences/snapshot_page.h"

QList<PageSpec> default_pages()
{
    const QString app = qh::tr("App Settings");
    const QString project = qh::tr("Project Settings");
    // The factories capture nothing and read context() only when invoked, so a page gets the
    // database manager or key registry present at that moment. They pass no parent, so the caller
    // must take ownership of the widget. The titles are translated now, so a list built earlier
    // keeps its old language.
    return {
        PageSpec{app, qh::tr("General"), [] { return new GeneralPage(context().database_manager); },
                 QStringLiteral("general")},
        PageSpec{app, qh::tr("Keyboard"), [] { return new KeyboardPage(context().keybinding_registry); },
                 QStringLiteral("keyboard")},
        PageSpec{app, qh::tr("Mouse"), [] { return new MousePage(); }, QStringLiteral("mouse")},
        PageSpec{app, qh::tr("Performance"), [] { return new PerformancePage(); }, QStringLiteral("performance")},
        PageSpec{app, qh::tr("Projector Captions"), [] { return new CaptionsPage(); }, QStringLiteral("captions")},
        PageSpec{app, qh::tr("Language"), [] { return new LanguagePage(); }, QStringLiteral("language")},
        PageSpec{app, qh::tr("Screenshots"), [] { return new SnapshotPage(); }, QStringLiteral("snapshots")},
        PageSpec{app, qh::tr("Privacy"), [] { return new PrivacyPage(); }, QStringLiteral("privacy")},
        PageSpec{project, qh::tr("Case Setup"), [] { return new ProjectSetupPage(); }, QStringLiteral("project_setup")},
        PageSpec{project, qh::tr("Export Layout"), [] { return new ExportLayoutPage(); },
                 QStringLiteral("export_layout")},
    };
}
