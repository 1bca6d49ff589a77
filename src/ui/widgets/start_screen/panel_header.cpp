#include "ui/widgets/start_screen/panel_header.h"

#include "ui/widgets/start_screen/icon_label.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace start_screen {

PanelHeader::PanelHeader(const QString& key, const QString& title, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(HEIGHT);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 8);
    layout->setSpacing(4);
    _icon = new IconLabel(key, ICON_SIZE, QString::fromLatin1(ICON_HEADER), this);
    layout->addWidget(_icon, 0, Qt::AlignHCenter);
    _title = new QLabel(title, this);
    _title->setAlignment(Qt::AlignHCenter);
    // Style sheets know no letter spacing: the font carries size and spacing.
    QFont font = _title->font();
    font.setPixelSize(11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    _title->setFont(font);
    _title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QString::fromLatin1(TEXT_MUTED)));
    layout->addWidget(_title, 0, Qt::AlignHCenter);
}

} // namespace start_screen
