#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

// A combo box of paper sizes. Each entry shows, faintly at its right end, the
// jurisdictions whose courts file on that size, so the reason for a size is
// in view while choosing it.
class PaperPicker : public QComboBox
{
    Q_OBJECT
public:
    // The item data role of an entry's watermark text.
    static constexpr int WATERMARK_ROLE = Qt::UserRole + 1;

    explicit PaperPicker(QWidget* parent = nullptr);

    // Refills the list without announcing a change; the current size stays
    // selected when the new list still offers it.
    void set_papers(const QStringList& names);
    // The watermark of an offered entry, empty when `name` is not offered.
    QString ghost_for(const QString& name) const;

    // The jurisdictions filing on `paper`, translated, as drawn in its entry.
    static QString watermark_for(const QString& paper);
};
