/*
 * Builds a panel holding one large, wrapping title label in a grid; setupUi() creates the widgets
 * and then calls retranslateUi() for their texts.
 */
#include "ui/widgets/ribbon/transcript_editor_form.h"

#include "core/runtime/translation.h"

#include <QGridLayout>
#include <QLabel>

void Ui_Form_TranscriptEditor::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("Form_TranscriptEditor"));
    form->resize(818, 200);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label_TranscriptEditor = new QLabel(form);
    label_TranscriptEditor->setObjectName(QStringLiteral("label_TranscriptEditor"));
    QFont font = label_TranscriptEditor->font();
    font.setPointSize(25);
    label_TranscriptEditor->setFont(font);
    label_TranscriptEditor->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    label_TranscriptEditor->setWordWrap(true);
    gridLayout->addWidget(label_TranscriptEditor, 0, 0, 1, 1);
    // Comes last because it writes to the label created above.
    retranslateUi(form);
}

// The program's texts share one translation context.
void Ui_Form_TranscriptEditor::retranslateUi(QWidget* form)
{
    form->setWindowTitle(qh::tr("Form"));
    label_TranscriptEditor->setText(qh::tr("Transcript Editor"));
}

UI_TranscriptEditor::UI_TranscriptEditor(QWidget* parent) : QWidget(parent)
{
    // setupUi() leaves the window title as "Form", so the real title must be set after it. Calling
    // retranslateUi() again would bring "Form" back.
    m_form.setupUi(this);
    setWindowTitle(qh::tr("Transcript Editor"));
}
