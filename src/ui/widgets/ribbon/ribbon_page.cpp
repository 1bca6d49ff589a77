#include "ui/widgets/ribbon/ribbon_page.h"

#include "ui/widgets/ribbon/menu_group.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

RibbonPage::RibbonPage(ApplyTargetProvider provider, QWidget* parent) : QWidget(parent), m_provider(std::move(provider))
{
}

QList<CanvasObjectItem*> RibbonPage::apply_targets() const
{
    if (!m_provider)
        return {};
    return m_provider();
}

void RibbonPage::populate(const QList<CanvasObjectItem*>&) {}

QVBoxLayout* RibbonPage::build_labeled_control(QWidget* host, const QString& label, const QList<QWidget*>& controls,
                                               int row_spacing)
{
    return build_group_layout(host, label, controls, QMargins(8, 0, 8, 0), GROUP_V_SPACING, row_spacing).column;
}

QHBoxLayout* RibbonPage::build_row_layout(QWidget* widget)
{
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(PAGE_MARGINS);
    row->setSpacing(GROUP_SPACING);
    row->setAlignment(Qt::AlignTop);
    return row;
}

void RibbonPage::pin_natural_width(QWidget* widget)
{
    if (!widget)
        return;
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Maximum);
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    widget->setSizePolicy(policy);
}

int RibbonPage::group_height(const QWidget* host)
{
    return QFontMetrics(group_label_font(host->font())).height() + GROUP_V_SPACING + CONTROL_H;
}

// A button's height comes from the style sheet's padding and borders as
// well as the font: a throwaway button under the host asks the style as the
// page's own buttons will. Its one-line caption is as tall as the font, so
// no caption is laid out, and it is not polished: no theme gives buttons a
// font of their own (the page height test holds every theme to this).
int RibbonPage::push_button_height(QWidget* host)
{
    QPushButton probe(host);
    QStyleOptionButton option;
    option.initFrom(&probe);
    option.text = QStringLiteral("Fit");
    const QSize caption(0, probe.fontMetrics().height());
    option.rect.setSize(caption);
    return probe.style()->sizeFromContents(QStyle::CT_PushButton, &option, caption, &probe).height();
}
