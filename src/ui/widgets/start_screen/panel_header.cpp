/*
 * Stacks an icon above a muted title, both centred, in a header of fixed height. The constructor
 * does all the work; later changes go through the two accessors.
 */
#include "ui/widgets/start_screen/panel_header.h"

#include "ui/widgets/start_screen/icon_label.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace start_screen {

PanelHeader::PanelHeader(const QString& key, const QString& title, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(HEIGHT);
    auto* layout = new QVBoxLayout(this);
    // Of the 90 pixels, 12 and 8 are margins, 38 the icon and 4 the gap, which leaves 28 for the
    // title. A larger font or icon must fit that sum.
    layout->setContentsMargins(0, 12, 0, 8);
    layout->setSpacing(4);
    m_icon = new IconLabel(key, ICON_SIZE, QString::fromLatin1(ICON_HEADER), this);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = new QLabel(title, this);
    m_title->setAlignment(Qt::AlignHCenter);
    // Style sheets know no letter spacing: the font carries size and spacing.
    QFont font = m_title->font();
    font.setPixelSize(11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    m_title->setFont(font);
    start_screen::set_sheet(m_title,
                            QStringLiteral("color: %1; background: transparent;").arg(QString::fromLatin1(TEXT_MUTED)));
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
}

} // namespace start_screen
