/*
 * Builds a fixed column in its constructor: the given title, a wrapped note and a stretch that
 * keeps both at the top. It derives from QWidget, not PreferencePage, so it has neither
 * store_on_ok() nor value_refused() to offer a window.
 */
#include "ui/preferences/placeholder_page.h"

#include "core/runtime/translation.h"

#include <QLabel>
#include <QVBoxLayout>

PreferencesPlaceholderPage::PreferencesPlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("preferences_placeholder_page"));
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("preferences_page_title"));
    heading->setStyleSheet(QStringLiteral("color: #6cb0ef; font-weight: bold; font-size: 14px;"));
    column->addWidget(heading);
    auto* note = new QLabel(qh::tr("These settings are not available in this version yet."), this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a0a4a8;"));
    column->addWidget(note);
    column->addStretch(1);
}
