#include "ui/panels/diagnostics/crash_report_banner.h"

#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CrashReportBanner::CrashReportBanner(QWidget* parent, std::function<void()> review, std::function<void()> dismiss,
                                     std::function<void()> preferences)
    : CornerBanner(parent)
{
    setObjectName(QStringLiteral("crashReportBanner"));
    row()->addWidget(new QLabel(qh::tr("QuillHarbor recovered from a crash. Send a diagnostic report?"), this));
    // A lone "&" would turn the space after it into a shortcut and vanish.
    const QString review_text = qh::tr("Review & Send");
    auto* send = new QPushButton(QString(review_text).replace(QStringLiteral("&"), QStringLiteral("&&")), this);
    send->setAccessibleName(review_text);
    auto* later = new QPushButton(qh::tr("Not now"), this);
    later->setObjectName(QStringLiteral("crashReportBannerClose"));
    auto* prefs = new QPushButton(qh::tr("Change preferences"), this);
    prefs->setObjectName(QStringLiteral("crashReportBannerPrefs"));
    prefs->setFlat(true);
    for (QPushButton* b : {send, later, prefs}) {
        b->setFocusPolicy(Qt::NoFocus);
        row()->addWidget(b);
    }
    connect(send, &QPushButton::clicked, this, [review = std::move(review)] {
        if (review)
            review();
    });
    connect(later, &QPushButton::clicked, this, [this, dismiss = std::move(dismiss)] {
        if (dismiss)
            dismiss();
        hide();
    });
    connect(prefs, &QPushButton::clicked, this, [preferences = std::move(preferences)] {
        if (preferences)
            preferences();
    });
    place();
}
