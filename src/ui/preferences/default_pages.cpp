#include "core/runtime/translation.h"
#include "ui/preferences/captions_page.h"
#include "ui/preferences/general_page.h"
#include "ui/preferences/page_spec.h"
#include "ui/preferences/placeholder_page.h"

namespace {

PageSpec placeholder(const QString& bucket, const QString& label, const char* id)
{
    return PageSpec{bucket, label, [label] { return new PreferencesPlaceholderPage(label); }, QString::fromLatin1(id)};
}

} // namespace

QList<PageSpec> default_pages()
{
    const QString app = qh::tr("App Settings");
    const QString project = qh::tr("Project Settings");
    return {
        PageSpec{app, qh::tr("General"), [] { return new GeneralPage(); }, QStringLiteral("general")},
        placeholder(app, qh::tr("Keyboard"), "keyboard"),
        placeholder(app, qh::tr("Mouse"), "mouse"),
        placeholder(app, qh::tr("Performance"), "performance"),
        PageSpec{app, qh::tr("Projector Captions"), [] { return new CaptionsPage(); }, QStringLiteral("captions")},
        placeholder(app, qh::tr("Language"), "language"),
        placeholder(app, qh::tr("Screenshots"), "snapshots"),
        placeholder(app, qh::tr("Privacy"), "privacy"),
        placeholder(project, qh::tr("Case Setup"), "project_setup"),
        placeholder(project, qh::tr("Export Layout"), "export_layout"),
    };
}
