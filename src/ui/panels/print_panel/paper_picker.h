#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

// A combo box of paper sizes. Each entry shows its size's name in the user's
// language and, faintly at its right end, the jurisdictions whose courts file
// on that size, so the reason for a size is in view while choosing it. The
// sizes are handled by their English names ("Letter"), which the entries
// carry as data.
class PaperPicker : public QComboBox
{
    Q_OBJECT
public:
    // The item data role of an entry's English size name.
    static constexpr int PAPER_ROLE = Qt::UserRole;
    // The item data role of an entry's watermark text.
    static constexpr int WATERMARK_ROLE = Qt::UserRole + 1;

    explicit PaperPicker(QWidget* parent = nullptr);

    // Refills the list without announcing a change; the current size stays
    // selected when the new list still offers it.
    void set_papers(const QStringList& names);
    // The English name of the size shown, empty when none is.
    QString current_paper() const;
    // Shows the size named `name` (English) when it is offered.
    void set_current_paper(const QString& name);
    // The watermark of an offered entry, empty when `name` is not offered.
    QString ghost_for(const QString& name) const;

    // The name shown for a size: "Letter" reads "Carta" in Spanish.
    static QString label_for(const QString& paper);
    // The jurisdictions filing on `paper`, translated, as drawn in its entry.
    static QString watermark_for(const QString& paper);

signals:
    // The user (or a refill) turned the picker to another size: its English name.
    void paper_changed(const QString& name);
};
