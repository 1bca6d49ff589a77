#pragma once

#include <QObject>
#include <QPointer>

class CanvasEventRouter;
class GlobalStageCanvas;
class QWidget;

// Application-wide: the arrow keys reach the keyboard router wherever the
// focus is, so slides page while a dock button has the focus. Widgets that
// use the arrows themselves, the open transcript editor, modal dialogs and
// Ctrl/Alt/Meta keep them.
class SlideArrowFilter : public QObject
{
    Q_OBJECT

public:
    SlideArrowFilter(CanvasEventRouter* router, GlobalStageCanvas* view, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
    static bool owns_arrows(const QWidget* widget);

private:
    QPointer<CanvasEventRouter> m_router;
    QPointer<GlobalStageCanvas> m_view;
};
