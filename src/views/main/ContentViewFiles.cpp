// The window's file commands: the open and save dialogs, dropped files and the gallery.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

#include "bridge/arrangement/ClipFile.h"
#include "platform/Log.h"
#include "state/EngineState.h"
#include "state/project/ProjectFile.h"
#include "views/main/ContentView.h"
#include "views/main/WindowScreenshot.h"

namespace zv {

namespace {

QString lowerSuffix(const QString& path) { return QFileInfo(path).suffix().toLower(); }
std::string fileNameOf(const QString& path) { return QFileInfo(path).fileName().toStdString(); }

bool isProject(const QString& path) { return lowerSuffix(path) == QLatin1String(ContentView::projectExtension); }

// Everything the engine decodes (the open dialog's audio types), and projects.
const QString& openFilter() {
    static const QString filter = QStringLiteral(
        "Audio files and projects (*.wav *.mp3 *.aiff *.aif *.flac *.ogg *.opus *.m4a *.aac *.caf *.w64 *.rf64 "
        "*.zelvar);;Audio files (*.wav *.mp3 *.aiff *.aif *.flac *.ogg *.opus *.m4a *.aac *.caf *.w64 *.rf64);;"
        "Zelvar projects (*.zelvar)");
    return filter;
}

} // namespace

const std::vector<std::string>& ContentView::droppedAudioExtensions() {
    static const std::vector<std::string> extensions{"wav", "mp3", "aiff", "aif", "flac", "m4a", "aac", "ogg"};
    return extensions;
}

const std::array<std::pair<const char*, const char*>, 12>& ContentView::galleryPages() {
    static const std::array<std::pair<const char*, const char*>, 12> pages{{
        {"audio-library", "01-main"},
        {"rirodurev", "02-polysynth"},
        {"drums", "03-drums"},
        {"master-arp", "04-arpeggiator"},
        {"sculptor", "05-sculptor"},
        {"mixer", "06-mixer"},
        {"mono-synth", "07-mono-synth"},
        {"fiber", "08-fiber"},
        {"arcade", "09-arcade"},
        {"universal-synth", "10-universal"},
        {"dsp", "11-dsp"},
        {"features", "12-features"},
    }};
    return pages;
}

void ContentView::openAudioFile() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Open"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(openFilter());
    connect(dialog, &QFileDialog::filesSelected, this, &ContentView::openChosen);
    dialog_ = dialog;
    dialog->open();
}

void ContentView::openChosen(const QStringList& paths) {
    for (const QString& path : paths) {
        const std::string p = path.toStdString();
        if (isProject(path)) {
            log::line("[Zelvar] Opening project: " + p);
            if (!engine_.loadProject(p)) reportOpenFailure("The project \"" + fileNameOf(path) + "\" could not be opened");
            continue;
        }
        log::line("[Zelvar] Opening audio file: " + p);
        loadAudio(path);
    }
}

bool ContentView::loadAudio(const QString& path) {
    const std::string p = path.toStdString();
    // A file that is not there or is not audio is said so at once, and nothing is loaded.
    const auto probe = probeAudioFile(p);
    if (const auto* error = std::get_if<ClipFileError>(&probe)) {
        reportOpenFailure(clipFileErrorText(*error, p));
        return false;
    }
    QPointer<ContentView> self(this);
    const std::string name = fileNameOf(path);
    engine_.loadAudioFile(p, [self, name](bool ok) {
        if (self && !ok) self->reportOpenFailure("\"" + name + "\" could not be decoded");
    });
    return true;
}

void ContentView::reportOpenFailure(const std::string& text) {
    log::line("[Zelvar] " + text);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Open Failed"), QString::fromStdString(text),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void ContentView::saveProject() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Save Project"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Zelvar projects (*.zelvar)"));
    dialog->setDefaultSuffix(QLatin1String(projectExtension));
    // The loaded file's name (its own extension kept), or one of the project names.
    const auto& loaded = engine_.loadedFileName.get();
    const auto& names = project::ProjectFile::projectNames;
    const std::string base = loaded ? *loaded : names[QRandomGenerator::system()->bounded(int(names.size()))];
    dialog->selectFile(QString::fromStdString(base) + QStringLiteral(".zelvar"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (path.isEmpty()) return;
        if (engine_.saveProject(path.toStdString())) return;
        // A save that did not happen is said so, not passed over in silence.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Save Failed"),
                                    QStringLiteral("The project could not be saved to ") + path + QStringLiteral("."),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    dialog_ = dialog;
    dialog->open();
}

int ContentView::handleFileDrop(const QList<QUrl>& urls) {
    const auto& audio = droppedAudioExtensions();
    int taken = 0;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        const std::string p = path.toStdString();
        const std::string ext = lowerSuffix(path).toStdString();
        if (std::find(audio.begin(), audio.end(), ext) != audio.end()) {
            log::line("[Zelvar] Loading audio file: " + p);
            if (loadAudio(path)) ++taken;
        } else if (ext == projectExtension) {
            log::line("[Zelvar] Opening project: " + p);
            if (engine_.loadProject(p)) ++taken;
            else reportOpenFailure("The project \"" + fileNameOf(path) + "\" could not be opened");
        } else {
            log::line("[Zelvar] Not an audio file or project, not opened: " + p);
        }
    }
    return taken;
}

void ContentView::captureGallery() {
    // One run at a time: a second would interleave its pages with the first's.
    if (galleryRunning_) {
        log::errorLine("[GALLERY] A capture is already running");
        return;
    }
    galleryRunning_ = true;
    const std::string before = state_.rightTab.get();
    auto written = std::make_shared<int>(0);
    const auto ms = [this](double seconds) { return int(std::lround(seconds * galleryStep_ * 1000)); };
    const auto& pages = galleryPages();
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const std::string tab = pages[k].first;
        const QString suffix = QString::fromLatin1(pages[k].second);
        QTimer::singleShot(ms(double(k)), this, [this, tab] { state_.rightTab.set(tab); });
        QTimer::singleShot(ms(k + 0.8), this, [this, suffix, written] {
            if (screenshot_ && !screenshot_(window(), suffix).isEmpty()) ++*written;
        });
    }
    QTimer::singleShot(ms(pages.size() + 0.2), this, [this, before, written] {
        // One more turn first: a page's instrument may have queued a switch to its own panel,
        // which must not land after the tab is given back.
        QTimer::singleShot(0, this, [this, before, written] {
            state_.rightTab.set(before);
            galleryRunning_ = false;
            log::errorLine("[GALLERY] Captured " + std::to_string(*written) +
                           " screenshots to ~/DAW/marketing/screenshots/");
            emit galleryCaptured(*written);
        });
    });
}

} // namespace zv
