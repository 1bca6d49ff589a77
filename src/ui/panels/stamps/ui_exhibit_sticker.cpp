#include "ui/panels/stamps/ui_exhibit_sticker.h"

#include "core/runtime/translation.h"

#include <QLabel>
#include <QVBoxLayout>

UIExhibitSticker::UIExhibitSticker(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_ExhibitStickerViewer"));
    resize(400, 300);
    setWindowTitle(qh::tr("Exhibit Sticker Viewer"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(qh::tr("Exhibit Sticker Viewer"), this);
    label->setObjectName(QStringLiteral("label_ExhibitSticker"));
    QFont font = label->font();
    font.setPointSize(25);
    label->setFont(font);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setWordWrap(true);
    layout->addWidget(label);
    // Reached from a page's ribbon or the Resource Manager: the panel says
    // what it cannot do yet and where stickers are made.
    auto* note = new QLabel(qh::tr("Not available yet: add stickers from the Bates menu or a page's right-click menu."),
                            this);
    note->setObjectName(QStringLiteral("label_ExhibitStickerNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
}
