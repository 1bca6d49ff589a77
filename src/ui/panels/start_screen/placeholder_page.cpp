#include "ui/panels/start_screen/placeholder_page.h"

#include "core/runtime/translation.h"
#include "ui/widgets/start_screen/panel_header.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace start_screen {

PlaceholderPage::PlaceholderPage(const QString& icon_key, const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 32);
    layout->addWidget(new PanelHeader(icon_key, title, this));
    auto* note = new QLabel(qh::tr("Coming soon"), this);
    note->setAlignment(Qt::AlignHCenter);
    start_screen::set_sheet(note, QStringLiteral("color: %1; font-size: 12px;").arg(QLatin1String(TEXT_MUTED)));
    layout->addWidget(note);
    // The trailing stretch takes up the spare height, so the header and note stay at the top when
    // the page grows.
    layout->addStretch(1);
}

} // namespace start_screen
