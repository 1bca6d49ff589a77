/*
 * Keeps ribbon pages in a stack by tab key and shows one of them, or a blank widget, beside an
 * optional watermark. replace_page() registers a page and recomputes the shared height,
 * set_active_tab() chooses what is visible, and populate_page() forwards items to a page whether
 * or not it is showing.
 */
#include "ui/widgets/ribbon/ribbon_host.h"

#include "core/ribbon/ribbon_tabs.h"
#include "ui/widgets/ribbon/ribbon_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

#include <algorithm>

RibbonHost::RibbonHost(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ribbon_host"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_blank = new QWidget(m_stack);
    m_stack->addWidget(m_blank);
    m_watermark_label = new QLabel(this);
    m_watermark_label->setObjectName(QStringLiteral("ribbon_watermark"));
    m_watermark_label->setStyleSheet(
        QStringLiteral("color: rgba(255,255,255,90); font-weight: bold; padding: 0 12px;"));
    m_watermark_label->hide();
    row->addWidget(m_stack, 1);
    row->addWidget(m_watermark_label);
}

void RibbonHost::replace_page(const QString& key, RibbonPage* page)
{
    // The old page leaves the stack at once but is deleted later, so events still in progress on
    // it can finish.
    if (RibbonPage* old = m_pages.value(key)) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_pages.insert(key, page);
    if (page)
        m_stack->addWidget(page);
    // One height for every page, so the canvas below never moves when the
    // selection brings another page (or none).
    int tallest = 0;
    for (const QPointer<RibbonPage>& each : std::as_const(m_pages))
        if (each)
            tallest = std::max(tallest, each->sizeHint().height());
    setFixedHeight(tallest);
    // Replacing the current page must show the new one. The key is unchanged, so no tab_changed is
    // emitted.
    if (key == m_current)
        set_active_tab(m_current);
}

RibbonPage* RibbonHost::page(const QString& key) const { return m_pages.value(key); }

// The list is only stored; set_active_tab() does not check keys against it.
void RibbonHost::set_available_tabs(const QStringList& keys) { m_available = keys; }

void RibbonHost::set_active_tab(const QString& key)
{
    if (!m_switching)
        return;
    const bool changed = key != m_current;
    m_current = key;
    RibbonPage* shown = m_pages.value(key);
    // A key without a page still becomes current and is announced, with the blank widget showing.
    m_stack->setCurrentWidget(shown ? static_cast<QWidget*>(shown) : m_blank);
    // The canvas page is the tool menu's strip, which the window shows anyway.
    if (key == ribbon_tabs::CANVAS)
        m_stack->setCurrentWidget(m_blank);
    if (changed)
        emit tab_changed(key);
}

void RibbonHost::set_watermark_override(const std::optional<QString>& text)
{
    m_watermark = text;
    m_watermark_label->setText(text.value_or(QString()));
    // Presence of a value, not its text, decides visibility; nullopt hides the label and returns
    // its width to the stack.
    m_watermark_label->setVisible(text.has_value());
}

void RibbonHost::populate_page(const QString& key, const QList<CanvasObjectItem*>& items)
{
    if (RibbonPage* target = m_pages.value(key))
        target->populate(items);
}
