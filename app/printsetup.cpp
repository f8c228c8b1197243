/*
 * Keeps one print set-up in memory for the whole process. OK in the dialog replaces it, and
 * KvApplyPrintSetup copies it onto a printer, including the one the dialog itself starts from, so
 * a second set-up continues from the first. While nothing is kept, applying leaves the printer as
 * it was.
 */
#include "app/printsetup.h"

#include "app/kvmodal.h"
#include "winapi.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>

#include <optional>

namespace {
struct KeptSetup {
    QString printerName; // empty: the system's default printer
    QPageLayout layout;  // paper, orientation, margins
    QPrinter::ColorMode color = QPrinter::Color;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};
std::optional<KeptSetup> &Kept() {
    static std::optional<KeptSetup> kept;
    return kept;
}
} // namespace

void KvApplyPrintSetup(QPrinter &printer) {
    const std::optional<KeptSetup> &k = Kept();
    if (!k)
        return;
    // QPrinter::setPrinterName also switches the output format: a valid name makes a PDF job
    // native, an empty one makes it PDF. Both cases are therefore skipped.
    if (!k->printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(k->printerName);
    printer.setPageLayout(k->layout);
    printer.setColorMode(k->color);
    printer.setDuplex(k->duplex);
}

void KvResetPrintSetup() {
    Kept().reset();
}

int KvPrintSetup(QWidget *parent) {
    QPrinter printer(QPrinter::HighResolution);
    KvApplyPrintSetup(printer);
    QPageSetupDialog dlg(&printer, parent);
    if (KvDoModal(&dlg) != IDOK)
        return IDCANCEL;
    const QPrinter &chosen = *dlg.printer();
    // A PDF choice is kept with an empty name, so later jobs stay on their own printer but still
    // take the layout, colour and duplex.
    Kept() = KeptSetup{chosen.outputFormat() == QPrinter::NativeFormat ? chosen.printerName()
                                                                       : QString(),
                       chosen.pageLayout(), chosen.colorMode(), chosen.duplex()};
    return IDOK;
}
