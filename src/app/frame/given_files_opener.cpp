/*
 * Turns local files dropped on the main window, or a list of paths handed to Open, into the same
 * actions the menus would take. The constructor makes the window accept drops and installs this
 * object as its event filter. eventFilter claims drags that carry at least one local file and, on
 * a drop, queues Open for a later turn of the event loop. Open makes every path absolute, lets
 * OrderGivenFiles classify and order them, hands each kind to the main window or session, then
 * sends foreign files to the conversion dialog in batches.
 */
#include "app/frame/given_files_opener.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/graph/graph_window.h"
#include "app/frame/main_window.h"
#include "app/lobes/open_lobes_dialog.h"
#include "util/error_trace.h"
#include "program/app_session.h"
#include "program/given_files.h"

namespace ridgeline {

namespace {

constexpr std::string_view kModule = "GivenFiles";

// Only URLs that name local files count, so a drag of web links neither enables the drop nor
// reaches Open; null mime data, or data without URLs, gives an empty list.
QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    return files;
}

}  // namespace

GivenFilesOpener::GivenFilesOpener(MainWindow& window) : QObject(&window), m_window(window) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool GivenFilesOpener::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // In Qt a drag-enter event is also a drag-move event, so one cast serves both types.
            // Returning false for a drag without local files leaves it to the window's own
            // handling.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(drag->mimeData()).isEmpty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (files.isEmpty()) return false;
            drop->acceptProposedAction();
            // The questions and dialogs the files may bring come after the drop has ended, so the
            // file manager the files came from is not held up meanwhile.
            QTimer::singleShot(0, this, [this, files] { Open(files); });
            return true;
        }
        default:
            return false;
    }
}

void GivenFilesOpener::Open(const QStringList& paths) {
    ETracker t(kModule, "Open");
    AppSession& session = m_window.Session();
    std::vector<std::string> absolute;
    for (const QString& path : paths) absolute.push_back(QFileInfo(path).absoluteFilePath().toStdString());
    const std::vector<GivenFile> files = OrderGivenFiles(absolute);
    bool lobesOpened = false;
    for (const GivenFile& file : files) {
        // Each file has its own try, so a file that throws is reported and the files after it are
        // still handled.
        try {
            const QString path = QString::fromStdString(file.Path);
            switch (file.Kind) {
                case GivenFileKind::Project:
                    if (m_window.OfferProjectSave()) m_window.OpenProject(path);
                    break;
                case GivenFileKind::Setup:
                    m_window.LoadMeasurementSetupFile(path);
                    break;
                case GivenFileKind::LobeData:
                    if (session.OpenLobeFile(file.Path) > 0) lobesOpened = true;
                    break;
                case GivenFileKind::Foreign:
                    break;  // below, in batches
                case GivenFileKind::Unknown:
                    session.Ui().Message("Ridgeline does not open this file:\r" + file.Path, "Warning",
                                         MsgIcon::Warning);
                    break;
            }
        } catch (...) {
            EStackTrace::Global().Report(kModule, "Open", session.Ui());
        }
    }
    // The open-lobes dialog is shown once, after all files, and only if at least one lobe data
    // file opened a lobe.
    if (lobesOpened) OpenLobesDialog::ShowOpenedLobes(*m_window.Graph(), session.Lobes());
    // Foreign files are converted after every other kind, with one conversion dialog per batch and
    // that batch's files already chosen in its folder.
    for (const ConversionBatch& batch : ConversionBatches(files)) {
        QStringList names;
        for (const std::string& name : batch.Names) names << QString::fromStdString(name);
        m_window.ConvertFiles(batch.Mode, QString::fromStdString(batch.Folder), names);
    }
    m_window.ApplyMenuRules();
}

}  // namespace ridgeline
