#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class CaseDocument;
class KnowledgeProvider;

// What the assistant may ask of the running program: the declared panels,
// buttons, shortcuts and modes, what the user is looking at, and small guide
// actions on the window's chrome. Nothing here changes a case, a slide or a
// database. Every function but the catalogue readers must run on the GUI
// thread; failures of the readers throw std::exception, guide actions answer
// {ok, detail} and never throw.
namespace assistant_tools {

QJsonArray list_panels();
QJsonArray list_commands();
QJsonArray list_shortcuts();
QJsonArray list_modes();
// {panel, shortcuts, doc} for a panel id; `knowledge` may be null.
QJsonObject describe_capability(const QString& panel_id, const KnowledgeProvider* knowledge);
// `document` may be null: no slide is active then.
QJsonObject get_ui_state(const CaseDocument* document);

QJsonObject open_panel(const QString& panel_id);
QJsonObject highlight_widget(const QString& target_id);
QJsonObject show_shortcut(const QString& action_id);

// The durable trail of every guide action an assistant takes.
void audit(const QString& action, const QJsonObject& parameters);

// The description of a mode, empty for a mode without one.
QString mode_description(const QString& mode);

} // namespace assistant_tools
