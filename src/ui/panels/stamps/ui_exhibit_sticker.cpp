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
}
