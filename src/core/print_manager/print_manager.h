#pragma once

#include "core/print_manager/print_job_panel.h"
#include "core/services/printing/print_targets.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>

class ImageFileRegistry;
class PDFPagesRegistry;
class QPagedPaintDevice;
class QWidget;
class PrintFileSources;
class PrintService;

namespace part_file {
class PartWriter;
}
class PdfPartDevice;

// What the manager needs of the shell around the Print tab. Each hook may
// be empty: an absent shell is an absent feature.
struct PrintTabHost
{
    // The Print tab's panel, looked up anew on every call (a torn-out tab's
    // page is lent to a stage window and reclaimed on close).
    std::function<PrintJobPanel*()> panel;
    // The panel only if it is built already, else null: a case switch has
    // no job to clear in a tab never opened, and must not build it. Empty:
    // `panel` serves.
    std::function<PrintJobPanel*()> built_panel;
    // Opens or focuses the Print tab.
    std::function<void()> show_tab;
    // Removes the Print tab from the strip.
    std::function<void()> close_tab;
    // Asks for a folder; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& start)> choose_folder;
    // The identities selected files print under; files of a kind without
    // its registry are skipped.
    PDFPagesRegistry* pdf_pages = nullptr;
    ImageFileRegistry* image_files = nullptr;
    // What a print gesture points at is read from these.
    print_targets::Sources targets;
};

// The one route from a print gesture to a laid-out Print tab, and from the
// tab's Print button to a printer or a PDF file. It holds no print logic:
// the panel owns the controls and the preview, which is what prints.
class PrintManager : public QObject
{
    Q_OBJECT
public:
    static inline const QString PRINT_SURFACE_ID = QStringLiteral("__print__");
    static inline const QString OPEN_ACTION = QStringLiteral("print.open");
    static inline const QString DESTINATION_KEY = QStringLiteral("printing/destination");

    explicit PrintManager(PrintTabHost host, QObject* parent = nullptr);
    ~PrintManager() override;

    // What renders the sheets; without one every job is refused.
    void set_print_service(PrintService* service);

    PrintFileSources& file_sources();
    PrintJobPanel* panel() const;

    // The PDF a job would write now, without creating anything but its
    // folder; empty when there is nowhere to write.
    QString pdf_path() const;

public slots:
    bool open_for_focused_canvas();
    // As above, but the canvas alone: files selected elsewhere are left out.
    bool open_for_canvas();
    bool open_for_slides(const QStringList& slide_ids);
    bool open_for_files(const QStringList& paths);
    int print_now();
    QString choose_destination_folder();
    void restore_destination();
    void on_case_changed();
    void show_tab();

signals:
    void opened(int sheets);
    // A translated sentence for the user.
    void refused(const QString& sentence);
    // The sheets emitted and where they went (a printer or a PDF's path).
    void printed(int sheets, const QString& target);

private:
    // The slide of `target`; the deck without one.
    bool open_for_target(const print_targets::PrintTarget* target);
    bool open_slides(const QStringList& slide_ids);
    bool lay_out(const QStringList& slide_ids, const QStringList& keys, const SharedSourceResolver& resolver);
    void record_open();
    bool refuse(const QString& sentence);
    int fail(const QString& sentence);
    // A PDF destination also gets the part its bytes go to until the job is whole.
    std::unique_ptr<QPagedPaintDevice> device_for(PrintJobPanel* panel, QString& target,
                                                  std::unique_ptr<PdfPartDevice>& pdf) const;
    QString failure_text(const QString& code) const;
    QString exports_dir() const;
    void close_tab();

    PrintTabHost m_host;
    QPointer<PrintService> m_print_service;
    std::unique_ptr<PrintFileSources> m_files;
    SharedSourceResolver m_slide_resolver;
    SharedSourceResolver m_file_resolver;
};
