#include "ui/panels/case_pages/sync_page.h"

#include "core/runtime/translation.h"
#include "ui/widgets/start_screen/panel_header.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SERVICE_STYLE = QStringLiteral(
    "QPushButton { background: %1; color: %2; font-size: 12px; border: 1px solid %3; border-radius: 6px;"
    " text-align: left; padding-left: 14px; }"
    "QPushButton:hover { background: %4; border-color: %5; }"
    // Disabled services must not look pressable.
    "QPushButton:disabled { color: %6; }");

} // namespace

SyncPage::SyncPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 32);
    layout->setSpacing(0);
    layout->addWidget(new start_screen::PanelHeader(QStringLiteral("sync"), qh::tr("SYNC"), this));
    layout->addSpacing(20);

    const QString style = SERVICE_STYLE.arg(QLatin1String(start_screen::CLOUD_BG), QLatin1String(start_screen::TEXT),
                                            QLatin1String(start_screen::CLOUD_BORDER),
                                            QLatin1String(start_screen::CLOUD_HOVER),
                                            QLatin1String(start_screen::SEL_BAR),
                                            QLatin1String(start_screen::TEXT_MUTED));
    struct Column
    {
        const char* caption;
        QStringList services; // product names: shown as they are
    };
    const Column columns[] = {
        {QT_TRANSLATE_NOOP("QuillHarbor", "Cloud Storage"),
         {QStringLiteral("OneDrive"), QStringLiteral("Dropbox"), QStringLiteral("Google Drive"),
          QStringLiteral("Box")}},
        {QT_TRANSLATE_NOOP("QuillHarbor", "Case Management"),
         {QStringLiteral("Clio"), QStringLiteral("MyCase"), QStringLiteral("PracticePanther"),
          QStringLiteral("Filevine")}},
    };

    auto* row = new QHBoxLayout();
    row->setSpacing(24);
    bool first = true;
    for (const Column& column : columns) {
        if (!first) {
            auto* divider = new QFrame(this);
            divider->setFixedWidth(1);
            start_screen::set_sheet(divider,
                                    QStringLiteral("background: %1;").arg(QLatin1String(start_screen::DIVIDER)));
            row->addWidget(divider);
        }
        first = false;
        auto* col = new QVBoxLayout();
        col->setSpacing(10);
        auto* caption = new QLabel(qh::tr(column.caption), this);
        start_screen::set_sheet(caption,
                                QStringLiteral("color: %1; font-size: 10px; letter-spacing: 1px;")
                                    .arg(QLatin1String(start_screen::TEXT_MUTED)));
        col->addWidget(caption);
        for (const QString& service : column.services) {
            auto* button = new QPushButton(QStringLiteral("  ") + service, this);
            button->setFixedHeight(40);
            button->setCursor(Qt::PointingHandCursor);
            start_screen::set_sheet(button, style);
            button->setEnabled(false);
            button->setToolTip(qh::tr("Coming soon"));
            col->addWidget(button);
            m_buttons << button;
        }
        col->addStretch(1);
        row->addLayout(col, 1);
    }
    layout->addLayout(row);
    layout->addStretch(1);
}
