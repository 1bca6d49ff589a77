/*
 * Links a transcript list, a player and a designation list for one deposition. Clicking a line
 * seeks the player through the sync index, and position signals run the other way to move the
 * current row. Each row carries its page and line in the user role, which both seeking and filing
 * designations read back. Steps that lack an index, a source or a service do nothing.
 */
#include "ui/panels/video_editor/video_editor_panel.h"

#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/designation/designation_service.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <climits>

namespace video_editor {

VideoEditorPanel::VideoEditorPanel(QWidget* parent)
    : QWidget(parent), m_service(context().video_service), m_manager(context().video_manager)
{
    auto* layout = new QVBoxLayout(this);
    transcript_list = new QListWidget(this);
    transcript_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(transcript_list, 1);
    auto* row = new QHBoxLayout;
    auto* play = new QPushButton(qh::tr("Play"), this);
    auto* pause = new QPushButton(qh::tr("Pause"), this);
    auto* create = new QPushButton(qh::tr("Create Designation"), this);
    volume = new QSlider(Qt::Horizontal, this);
    volume->setRange(0, 100);
    // Set before the slider is connected, so this starting value is not sent to the manager.
    volume->setValue(80);
    row->addWidget(play);
    row->addWidget(pause);
    row->addWidget(create);
    row->addWidget(new QLabel(qh::tr("Vol"), this));
    row->addWidget(volume);
    layout->addLayout(row);
    designation_list = new QListWidget(this);
    layout->addWidget(designation_list);

    if (m_manager) {
        connect(play, &QPushButton::clicked, m_manager, &VideoManager::play);
        connect(pause, &QPushButton::clicked, m_manager, &VideoManager::pause);
        // The slider's 0 to 100 becomes 0.0 to 1.0, so 80 gives 0.8. The manager is the context
        // object, which ends the connection when it is destroyed.
        connect(volume, &QSlider::valueChanged, m_manager, [this](int v) {
            if (m_manager)
                m_manager->set_volume(v / 100.0);
        });
        connect(m_manager, &VideoManager::position_global_changed, this, &VideoEditorPanel::on_position);
    }
    connect(create, &QPushButton::clicked, this, &VideoEditorPanel::create_designation_from_selection);
    connect(transcript_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The point is not a position on screen: x is the page and y the line.
        const auto key = item->data(Qt::UserRole).value<QPoint>();
        if (!m_index || !m_manager)
            return;
        // A line for which the index gives no time leaves playback where it is.
        if (const auto ms = m_index->ms_at(key.x(), key.y()))
            m_manager->seek_global(*ms);
    });
}

void VideoEditorPanel::on_position(int global_ms)
{
    if (!m_index)
        return;
    const auto key = m_index->line_at(global_ms);
    // Position signals within the same spoken line stop here, so rows the user selects meanwhile
    // are kept until the next line begins.
    if (!key || key == m_active)
        return;
    m_active = key;
    // Setting the current row does not emit itemClicked, so following playback cannot cause a
    // seek. A line with no row leaves the list as it is.
    if (const auto row = m_rows.constFind(*key); row != m_rows.constEnd())
        transcript_list->setCurrentRow(*row);
}

void VideoEditorPanel::create_designation_from_selection()
{
    const QList<QListWidgetItem*> picked = transcript_list->selectedItems();
    DesignationService* designations = context().designation_service;
    if (picked.isEmpty() || !designations || m_source.isEmpty())
        return;
    qh::transcript::LineKey lo{INT_MAX, INT_MAX};
    qh::transcript::LineKey hi{0, 0};
    for (QListWidgetItem* item : picked) {
        const QPoint p = item->data(Qt::UserRole).value<QPoint>();
        const qh::transcript::LineKey k{p.x(), p.y()};
        lo = std::min(lo, k);
        hi = std::max(hi, k);
    }
    // The list is reloaded only when the service reports success.
    if (designations->create_affirmative(m_source, lo.page, lo.line, hi.page, hi.line))
        refresh_designations();
}

void VideoEditorPanel::refresh_designations()
{
    // Cleared before the checks, so a missing service or source shows an empty list rather than
    // old rows.
    designation_list->clear();
    DesignationService* designations = context().designation_service;
    if (!designations || m_source.isEmpty())
        return;
    for (const QVariant& v : designations->list_designations(m_source)) {
        const QVariantMap row = v.toMap();
        designation_list->addItem(qh::tr("P{sp}:{sl}–P{ep}:{el}  {label}",
                                         {{QStringLiteral("sp"), row.value(QStringLiteral("start_page"))},
                                          {QStringLiteral("sl"), row.value(QStringLiteral("start_line"))},
                                          {QStringLiteral("ep"), row.value(QStringLiteral("end_page"))},
                                          {QStringLiteral("el"), row.value(QStringLiteral("end_line"))},
                                          {QStringLiteral("label"), row.value(QStringLiteral("label"))}}));
    }
}

} // namespace video_editor
