#pragma once

#include <QString>
#include <QWidget>

// What stands under a panel's id when its panel is not built (its class is
// not registered yet, a collaborator is missing, or building it failed): its
// title and a line saying it is not available, so the layout keeps its place.
class PanelPlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit PanelPlaceholder(const QString& panel_id, QWidget* parent = nullptr);
    QString panel_id() const { return m_panel_id; }

private:
    QString m_panel_id;
};

// Builds the catalogue row's panel; a null answer or a failure gives a
// placeholder, logged with the reason redacted. Start-up cancellation passes.
QWidget* build_panel_guarded(const QString& panel_id, const QHash<QString, QObject*>& deps);
