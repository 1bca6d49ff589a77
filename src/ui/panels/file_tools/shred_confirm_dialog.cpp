#include "ui/panels/file_tools/shred_confirm_dialog.h"

#include "core/runtime/translation.h"
#include "ui/panels/file_tools/purge_theme.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace purge_theme {

QString human_size(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    double v = double(bytes) / 1024.0;
    if (v < 1024)
        return QString::number(qint64(std::nearbyint(v))) + QStringLiteral(" KB");
    v /= 1024.0;
    if (v < 1024)
        return QString::number(qint64(std::nearbyint(v))) + QStringLiteral(" MB");
    return QString::number(v / 1024.0, 'f', 1) + QStringLiteral(" GB");
}

} // namespace purge_theme

ShredConfirmDialog::ShredConfirmDialog(const QStringList& entries, QWidget* parent)
    : QDialog(parent), m_entries(entries)
{
    setWindowTitle(qh::tr("Confirm Shred"));
    setModal(true);
    setObjectName(QStringLiteral("ShredConfirmDialog"));
    setStyleSheet(QStringLiteral("QDialog#ShredConfirmDialog { background: %1; border: 6px solid %2; }")
                      .arg(QLatin1String(purge_theme::CAUTION_BLACK), QLatin1String(purge_theme::CAUTION_YELLOW)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    m_heading = new QLabel(qh::tr("Are you sure you want to permanently delete this?"), this);
    m_heading->setWordWrap(true);
    m_heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; color: %1;")
                                 .arg(QLatin1String(purge_theme::CAUTION_YELLOW)));
    QStringList names;
    for (const QString& e : entries)
        names.append(QFileInfo(e).fileName().isEmpty() ? e : QFileInfo(e).fileName());
    m_body = new QLabel(names.join(QLatin1Char('\n')), this);
    m_body->setWordWrap(true);
    m_body->setStyleSheet(QStringLiteral("color: white;"));
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_heading);
    layout->addWidget(m_body, 1);
    m_buttons = new QGridLayout;
    m_buttons->setColumnStretch(1, 1);
    m_confirm = new QPushButton(qh::tr("Confirm"), this);
    m_confirm->setStyleSheet(purge_theme::SHRED);
    m_confirm->setAutoDefault(false);
    m_cancel = new QPushButton(qh::tr("Cancel"), this);
    m_cancel->setAutoDefault(false);
    m_buttons->addWidget(m_confirm, 0, 0);
    m_buttons->addWidget(m_cancel, 0, 2);
    layout->addLayout(m_buttons);
    connect(m_confirm, &QPushButton::clicked, this, &ShredConfirmDialog::on_confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ShredConfirmDialog::on_confirm()
{
    if (m_stage == 2) {
        accept();
        return;
    }
    m_stage = 2;
    m_heading->setText(qh::tr("Confirm permanent shred"));
    const qsizetype n = m_entries.size();
    m_body->setText(QString::number(n) + QStringLiteral(" file") + (n == 1 ? QString() : QStringLiteral("s")) +
                    QStringLiteral(" will be shredded"));
    m_confirm->setText(qh::tr("Confirm Shred"));
    // The two buttons change places: a second click where the first Confirm
    // stood, a double click's second half among them, lands on Cancel.
    m_buttons->removeWidget(m_confirm);
    m_buttons->removeWidget(m_cancel);
    m_buttons->addWidget(m_cancel, 0, 0);
    m_buttons->addWidget(m_confirm, 0, 2);
    // At once: the next click may already be on its way.
    if (QLayout* top = layout())
        top->activate();
}

bool ShredConfirmDialog::confirm(const QStringList& entries, QWidget* parent)
{
    ShredConfirmDialog dialog(entries, parent);
    return dialog.exec() == QDialog::Accepted;
}
