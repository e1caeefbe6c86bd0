#pragma once
// The inspection certificate of one camshaft (one file and shaft): a first page with the band, the
// verdict of every lobe and the camshaft's summary, then a page per inspected lobe with its figures,
// its lift error plot inside the band and the bar chart of its harmonic orders.

#include <QString>
#include <vector>

#include "inspect/inspection_report.h"

class QPagedPaintDevice;

namespace ridgeline {

// Pages the certificate takes: the summary page and one per lobe with a master.
int CertificatePageCount(const std::vector<InspectedLobe>& camshaft);

// Paints the certificate of one camshaft's lobes on `device`; false when it cannot be painted.
bool PrintCertificate(QPagedPaintDevice& device, const std::vector<InspectedLobe>& camshaft,
                      const ToleranceBand& band, bool metric, const ReportSettings& settings);

// The lobes split by camshaft, in the order the camshafts first appear.
std::vector<std::vector<InspectedLobe>> ByCamshaft(const std::vector<InspectedLobe>& lobes);

// "<file stem>-SHAFT<n>-CERTIFICATE.pdf", the file a camshaft's certificate is written to.
QString CertificateFileName(const InspectedLobe& first);

// Writes one PDF per camshaft into `folder`; returns the files written.
std::vector<QString> WriteCertificates(const QString& folder, const std::vector<InspectedLobe>& lobes,
                                       const ToleranceBand& band, bool metric,
                                       const ReportSettings& settings);

}  // namespace ridgeline
