#include "ui/panels/diagnostics/update_banner.h"

#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

UpdateBanner::UpdateBanner(const QString& version, const QString& download_page, QWidget* parent) : CornerBanner(parent)
{
    setObjectName(QStringLiteral("updateBanner"));
    const QString link =
        QStringLiteral("<a href=\"%1\">%2</a>").arg(download_page.toHtmlEscaped(), qh::tr("Download").toHtmlEscaped());
    auto* label = new QLabel(
        qh::tr("QuillHarbor {version} is available — {link}",
               {{QStringLiteral("version"), version.toHtmlEscaped()}, {QStringLiteral("link"), link}}),
        this);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    row()->addWidget(label);
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("updateBannerClose"));
    close->setFlat(true);
    close->setFixedSize(20, 20);
    close->setFocusPolicy(Qt::NoFocus);
    row()->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    place();
}
