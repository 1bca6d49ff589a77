#pragma once

#include "core/registries/panel_spec.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;

// What a button builder is given: named objects (the factory's parent
// "title_bar", ...), click handlers by command, and the case choice handler.
struct ButtonDeps
{
    WidgetDeps objects;
    QHash<QString, std::function<void()>> actions;
    std::function<void(const QString&)> on_case_selected;
};

using ButtonFactory = std::function<QAbstractButton*(const ButtonDeps& deps)>;

// One declared button. `factory` names a custom builder (registered with
// `register_button_factory`); empty: a push button is built from the row.
struct ButtonSpec
{
    QString id;
    QString group;
    QString label;
    QString tooltip;
    QString object_name;
    QString variant = QStringLiteral("text");
    std::optional<QString> command;
    QString factory;
    std::optional<QSize> size;
    bool cursor_pointer = true;
};

const QList<ButtonSpec>& BUTTON_SPECS();
// The rows of a group in declared order (left to right).
QList<ButtonSpec> specs_for_group(const QString& group);

void register_button_factory(const QString& name, ButtonFactory factory);

// A factory row builds through its factory (null, with a warning, when none
// is registered). Otherwise a push button; with a command and a handler for
// it in deps.actions a click records "tool:" + command, then calls it.
QAbstractButton* build_button(const ButtonSpec& spec, const ButtonDeps& deps);
