#include "core/presentation_service/slide_link_navigator.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/presentation/presentation_manager.h"

namespace {

Logger& logger()
{
    static Logger& log = get_logger("core.presentation_service.slide_link_navigator");
    return log;
}

} // namespace

SlideLinkNavigator::SlideLinkNavigator(PresentationManager* manager, SwitchFunction switch_function, QObject* parent)
    : QObject(parent), _manager(manager), _switch(std::move(switch_function))
{
    if (manager)
        connect(manager, &PresentationManager::slide_changed, this, &SlideLinkNavigator::_on_slide_changed);
}

QString SlideLinkNavigator::current_id() const { return _manager ? _manager->current_slide_id() : QString(); }

void SlideLinkNavigator::switch_to(const QString& slide_id)
{
    _navigating = true;
    try {
        if (_switch) {
            const SlidePtr slide = _manager ? _manager->get_slide(slide_id) : nullptr;
            _switch(slide ? QVariant::fromValue(slide) : QVariant(slide_id));
        } else if (_manager) {
            _manager->switch_to_slide(slide_id);
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("slide link switch failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    _navigating = false;
}

void SlideLinkNavigator::clear()
{
    if (_stack.isEmpty())
        return;
    _stack.clear();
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
    if (current_id() != target)
        return false;
    if (!before.isEmpty()) {
        _stack.append(before);
        emit can_go_back_changed(true);
    }
    return true;
}

bool SlideLinkNavigator::back()
{
    if (_stack.isEmpty())
        return false;
    while (!_stack.isEmpty()) {
        const QString entry = _stack.last();
        if (_manager && !_manager->get_slide(entry)) {
            _stack.removeLast();
            continue;
        }
        switch_to(entry);
        if (current_id() != entry)
            return false;
        _stack.removeLast();
        if (_stack.isEmpty())
            emit can_go_back_changed(false);
        return true;
    }
    emit can_go_back_changed(false);
    return false;
}

void SlideLinkNavigator::_on_slide_changed(const QString&)
{
    if (!_navigating)
        clear();
}
