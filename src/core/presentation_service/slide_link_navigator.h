#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "core/models/slide_id.h"
#include "core/stage/slide_back_navigator.h"

#include <functional>

class PresentationManager;

// Follows links between slides and remembers the way back. Knows only
// slide ids; any slide change it did not make itself forgets the way back.
class SlideLinkNavigator : public QObject, public SlideBackNavigator
{
    Q_OBJECT
    Q_INTERFACES(SlideBackNavigator)

public:
    // The presentation service's switch.
    using SwitchFunction = std::function<void(const SlideId& slide)>;

    explicit SlideLinkNavigator(PresentationManager* manager, SwitchFunction switch_function = {},
                                QObject* parent = nullptr);

    bool can_go_back() const override { return !m_stack.isEmpty(); }
    int depth() const { return int(m_stack.size()); }
    QStringList stack() const { return m_stack; }

public slots:
    void clear();
    bool follow(const QString& target_slide_id);
    bool back() override;

signals:
    void can_go_back_changed(bool can_go_back);

private:
    void switch_to(const QString& slide_id);
    QString current_id() const;
    void on_slide_changed(const QString& slide_id);

    QPointer<PresentationManager> m_manager;
    SwitchFunction m_switch;
    QStringList m_stack;
    bool m_navigating = false;
};
