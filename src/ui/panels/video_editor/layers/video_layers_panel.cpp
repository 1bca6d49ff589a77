/*
 * Builds a title, a razor switch and a scrolling layer stack, and leaves the work on the layers to
 * a binding object. The binding holds the state: which video is bound, its source and its stack,
 * so most methods here simply forward to it. The panel adds the title, which has to be set again
 * whenever the binding changes.
 */
#include "ui/panels/video_editor/layers/video_layers_panel.h"

#include "core/runtime/translation.h"
#include "core/video/video_controller_item.h"
#include "ui/panels/video_editor/layers/layer_stack_binding.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

VideoLayersPanel::VideoLayersPanel(QWidget* parent) : QWidget(parent)
{
    // A header and four rows at least, so a layer is never cut in half.
    setMinimumHeight(180);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* head = new QHBoxLayout;
    m_title = new QLabel(qh::tr("Select a video on the slide to see its layers."), this);
    m_title->setObjectName(QStringLiteral("video_layers_title"));
    m_title->setStyleSheet(QStringLiteral("color:#8aa6c0; font-size:10px; padding-top:4px;"));
    head->addWidget(m_title, 1);
    m_razor = new QToolButton(this);
    m_razor->setText(qh::tr("Razor"));
    m_razor->setToolTip(qh::tr("Cut the layer band under the click"));
    m_razor->setCheckable(true);
    head->addWidget(m_razor);
    column->addLayout(head);

    // Starts with no stack and a zero span; the binding is handed this widget below, so the widget
    // has to exist first.
    m_stack_widget = new LayerStackWidget(nullptr, 0, this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the widget and reparents it, so the parent given above is
    // only temporary.
    scroll->setWidget(m_stack_widget);
    column->addWidget(scroll, 1);

    m_binding = new LayerStackBinding(m_stack_widget, this);
    connect(m_razor, &QToolButton::toggled, m_stack_widget, &LayerStackWidget::set_blade);
    // Passes the binding's failures on as the panel's own signal, so listeners need not know the
    // binding.
    connect(m_binding, &LayerStackBinding::write_failed, this, &VideoLayersPanel::write_failed);
}

void VideoLayersPanel::bind(VideoControllerItem* item)
{
    // The title is chosen by what the binding reports after the call, not by the argument, so an
    // item it did not take leaves the prompt showing.
    m_binding->bind(item);
    if (m_binding->bound_item())
        m_title->setText(qh::tr("Layers of {name}", {{QStringLiteral("name"), item->element_name()}}));
    else
        m_title->setText(qh::tr("Select a video on the slide to see its layers."));
}

void VideoLayersPanel::clear()
{
    m_binding->clear();
    m_title->setText(qh::tr("Select a video on the slide to see its layers."));
}

VideoControllerItem* VideoLayersPanel::bound_item() const { return m_binding->bound_item(); }

QString VideoLayersPanel::source_id() const { return m_binding->source_id(); }

std::shared_ptr<qh::video_editor::LayerStack> VideoLayersPanel::stack() const { return m_binding->stack(); }

void VideoLayersPanel::surface_annotations() { m_binding->surface_annotations(); }

void VideoLayersPanel::reload() { m_binding->reload(); }
