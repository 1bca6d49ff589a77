/*
 * Follows a link by switching to its target and stacking the id left behind; going back switches
 * to the top id and drops it. Both go through one switch helper, which raises a flag while it runs
 * so that the slide change it causes leaves the stack alone. Neither trusts the switch itself:
 * they compare the current id afterwards.
 */
#include "core/presentation_service/slide_link_navigator.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/presentation/presentation_manager.h"

namespace {

Logger& logger()
{
    static Logger& log = get_logger(QStringLiteral("core.presentation_service.slide_link_navigator"));
    return log;
}

} // namespace

SlideLinkNavigator::SlideLinkNavigator(PresentationManager* manager, SwitchFunction switch_function, QObject* parent)
    : QObject(parent), m_manager(manager), m_switch(std::move(switch_function))
{
    if (manager)
        connect(manager, &PresentationManager::slide_changed, this, &SlideLinkNavigator::on_slide_changed);
}

QString SlideLinkNavigator::current_id() const { return m_manager ? m_manager->current_slide_id() : QString(); }

void SlideLinkNavigator::switch_to(const QString& slide_id)
{
    m_navigating = true;
    try {
        // The switch handed in takes precedence; the manager is driven directly only when none was
        // given.
        if (m_switch) {
            m_switch(SlideId(slide_id));
        } else if (m_manager) {
            m_manager->switch_to_slide(slide_id);
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("slide link switch failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    m_navigating = false;
}

void SlideLinkNavigator::clear()
{
    if (m_stack.isEmpty())
        return;
    m_stack.clear();
    emit can_go_back_changed(false);
}

bool SlideLinkNavigator::follow(const QString& target)
{
    if (target.isEmpty())
        return false;
    const QString before = current_id();
    if (before == target)
        return false;
    switch_to(target);
    // A switch that threw was only logged, so the id decides: if A still shows after asking for B,
    // nothing is stacked.
    if (current_id() != target)
        return false;
    if (!before.isEmpty()) {
        m_stack.append(before);
        emit can_go_back_changed(true);
    }
    return true;
}

bool SlideLinkNavigator::back()
{
    if (m_stack.isEmpty())
        return false;
    while (!m_stack.isEmpty()) {
        const QString entry = m_stack.last();
        // Ids the manager no longer finds are skipped: with A, B stacked and B gone, this lands on
        // A.
        if (m_manager && !m_manager->get_slide(entry)) {
            m_stack.removeLast();
            continue;
        }
        switch_to(entry);
        // The entry is dropped only after its slide shows, so a failed switch can be tried again.
        if (current_id() != entry)
            return false;
        m_stack.removeLast();
        if (m_stack.isEmpty())
            emit can_go_back_changed(false);
        return true;
    }
    emit can_go_back_changed(false);
    return false;
}

void SlideLinkNavigator::on_slide_changed(const QString&)
{
    if (!m_navigating)
        clear();
}
