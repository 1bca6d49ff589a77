#pragma once

#include "core/input/context_menu_service.h"

#include <QPointer>

#include <functional>

class OcrManager;

// "Make Searchable (OCR)" for a right-clicked PDF page: a forced request for
// its document. Only the object under the pointer counts, never the selection.
class OcrMenuProvider
{
public:
    using Lookup = std::function<QObject*(const QString& object_id)>;

    explicit OcrMenuProvider(OcrManager* manager = nullptr, Lookup lookup = {});

    QList<MenuEntry> operator()(const ClickContext& click) const;

private:
    QPointer<OcrManager> given_manager;
    Lookup lookup;
};
