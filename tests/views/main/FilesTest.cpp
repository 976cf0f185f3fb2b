// The window's file commands: the open and save dialogs, dropped files and the gallery.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>

#include "state/project/ProjectFile.h"
#include "support/LineCapture.h"
#include "views/main/DropOverlay.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/ModalLayer.h"
#include "views/main/WindowScreenshot.h"

using namespace zv;
using namespace zv::test;

namespace {

class Files : public MainViewTest {
protected:
    void SetUp() override {
        MainViewTest::SetUp();
        makeView();
        dir = QDir(home.path());
    }
    // A short stereo WAV.
    QString wav(const QString& name) {
        const QString path = dir.filePath(name);
        std::vector<float> samples(4800 * 2, 0.25f);
        EXPECT_TRUE(EngineState::writeCaptureToWAV(path.toStdString(), samples.data(), int64_t(samples.size()), 48000, 2));
        return path;
    }
    QString text(const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not audio");
        return path;
    }
    bool loaded(const std::string& name) {
        return waitFor([&] { return engine.loadedFileName.get() == std::optional<std::string>(name) && !engine.isLoadingFile.get(); });
    }
    int drop(const QList<QUrl>& urls, bool* accepted = nullptr) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view.get(), &enter);
        const bool targeted = state().isDropTargeted.get();
        QDropEvent dropEvent(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view.get(), &dropEvent);
        if (accepted) *accepted = dropEvent.isAccepted();
        EXPECT_FALSE(state().isDropTargeted.get()) << "the highlight goes with the drop";
        return targeted ? 1 : 0;
    }
    QDir dir;
    LineCapture lines;
};

} // namespace

TEST_F(Files, DropFilterByExtension) {
    struct Case {
        const char* name;
        bool audio;
    };
    const Case cases[] = {{"a.wav", true},  {"SONG.WAV", true}, {"b.mp3", true},  {"c.aiff", true},
                          {"d.aif", true},  {"e.flac", true},   {"f.m4a", true},  {"g.aac", true},
                          {"h.ogg", true},  {"clip.opus", false}, {"notes.txt", false}, {"noext", false},
                          {"wav", false}};
    for (const Case& c : cases) {
        lines.clear();
        // Audio in each (its content, not its name, says what it is).
        const QString path = wav(c.name);
        EXPECT_EQ(view->handleFileDrop({QUrl::fromLocalFile(path)}), c.audio ? 1 : 0) << c.name;
        EXPECT_EQ(lines.has("[Zelvar] Loading audio file: " + path.toStdString()), c.audio) << c.name;
    }
    // Nothing dropped, or only a web address: nothing taken.
    EXPECT_EQ(view->handleFileDrop({}), 0);
    EXPECT_EQ(view->handleFileDrop({QUrl("https://example.com/a.wav")}), 0);
}

TEST_F(Files, ADropIsTakenOnlyWhenSomethingLoads) {
    const QString take = wav("take.wav"), notes = text("notes.txt");
    bool accepted = true;
    EXPECT_EQ(drop({QUrl::fromLocalFile(notes)}, &accepted), 1) << "a file drag lights the highlight";
    EXPECT_FALSE(accepted) << "a drop of nothing loadable is refused";
    EXPECT_TRUE(lines.has("not opened: " + notes.toStdString()));
    drop({QUrl::fromLocalFile(notes), QUrl::fromLocalFile(take)}, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(loaded("take.wav"));
    EXPECT_EQ(lines.count("[Zelvar] Loading audio file: "), 1) << "only the WAV";
}

TEST_F(Files, AMissingOrUnreadableFileIsSaidAndNotTaken) {
    const QString missing = dir.filePath("gone.wav"), corrupt = text("broken.wav");
    struct Case {
        QString path;
        const char* says;
    };
    for (const Case& c : {Case{missing, "gone.wav"}, Case{corrupt, "broken.wav"}}) {
        SCOPED_TRACE(c.says);
        EXPECT_EQ(view->handleFileDrop({QUrl::fromLocalFile(c.path)}), 0) << "nothing taken";
        auto* box = view->findChild<QMessageBox*>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), "Open Failed");
        EXPECT_TRUE(box->text().contains(c.says)) << box->text().toStdString();
        delete box;
    }
    // Chosen in the open dialog: said the same way.
    view->openAudioFile();
    QFileDialog* dialog = view->fileDialog();
    ASSERT_TRUE(dialog);
    emit dialog->filesSelected({missing});
    auto* box = view->findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->text().contains("gone.wav"));
    delete box;
    dialog->reject();
    EXPECT_NE(engine.loadedFileName.get(), std::optional<std::string>("gone.wav"));
}

TEST_F(Files, DragHighlightFollowsTheDrag) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.filePath("x.wav"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view.get(), &enter);
    EXPECT_TRUE(state().isDropTargeted.get());
    EXPECT_TRUE(qobject_cast<DropOverlay*>(view->modalLayer()->layer(1)));
    QDragLeaveEvent leave;
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_FALSE(state().isDropTargeted.get());
    EXPECT_EQ(view->modalLayer()->layer(1), nullptr);
    // Text without files is no file drag.
    QMimeData plain;
    plain.setText("hello");
    QDragEnterEvent other(QPoint(10, 10), Qt::CopyAction, &plain, Qt::LeftButton, {});
    QApplication::sendEvent(view.get(), &other);
    EXPECT_FALSE(state().isDropTargeted.get());
}

TEST_F(Files, OpenLoadsEveryChosenFileInOrder) {
    const QString a = wav("a.wav"), b = wav("b.wav"), c = wav("c.wav");
    view->openAudioFile();
    QFileDialog* dialog = view->fileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(dialog->nameFilters().front().contains("*.wav"));
    EXPECT_TRUE(dialog->nameFilters().front().contains("*.zelvar"));
    EXPECT_FALSE(dialog->isModal() && dialog->windowModality() == Qt::ApplicationModal) << "never blocks the app";
    dialog->setDirectory(dir);
    dialog->selectFile("\"a.wav\" \"b.wav\" \"c.wav\"");
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_TRUE(loaded("c.wav"));
    const auto all = lines.lines();
    std::vector<std::string> opened;
    for (const auto& l : all)
        if (l.rfind("[Zelvar] Opening audio file: ", 0) == 0) opened.push_back(l.substr(29));
    EXPECT_EQ(opened, (std::vector<std::string>{a.toStdString(), b.toStdString(), c.toStdString()}));
}

TEST_F(Files, CancellingEitherDialogDoesNothing) {
    view->openAudioFile();
    view->fileDialog()->reject();
    view->saveProject();
    view->fileDialog()->reject();
    drainEvents();
    EXPECT_EQ(lines.count("[Zelvar]"), 0);
    EXPECT_TRUE(dir.entryList({"*.zelvar"}).isEmpty());
}

TEST_F(Files, SaveProposesANameAndSavesWhereChosen) {
    view->saveProject();
    QFileDialog* dialog = view->fileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), "zelvar");
    // No file loaded: one of the project names.
    const QString proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
    ASSERT_TRUE(proposed.endsWith(".zelvar"));
    const auto& names = project::ProjectFile::projectNames;
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const char* n) { return proposed == QString(n) + ".zelvar"; }))
        << proposed.toStdString();
    const QString path = dir.filePath("song.zelvar");
    dialog->setDirectory(dir);
    dialog->selectFile("song.zelvar");
    QMetaObject::invokeMethod(dialog, "accept");
    drainEvents();
    EXPECT_TRUE(QFileInfo::exists(path));
    // The saved project opens again through the same open dialog (and by a drop).
    EXPECT_EQ(view->handleFileDrop({QUrl::fromLocalFile(path)}), 1);
    EXPECT_TRUE(lines.has("[Zelvar] Opening project: " + path.toStdString()));

    // With take.wav loaded: take.wav.zelvar.
    wav("take.wav");
    engine.loadAudioFile(dir.filePath("take.wav").toStdString());
    ASSERT_TRUE(loaded("take.wav"));
    view->saveProject();
    EXPECT_EQ(QFileInfo(view->fileDialog()->selectedFiles().value(0)).fileName(), "take.wav.zelvar");
    view->fileDialog()->reject();
}

TEST_F(Files, AFailedSaveIsSaid) {
    view->saveProject();
    QFileDialog* dialog = view->fileDialog();
    // A path that cannot be written: its folder is a file.
    text("blocker");
    emit dialog->fileSelected(dir.filePath("blocker/p.zelvar"));
    auto* box = view->findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->text().startsWith("The project could not be saved to "));
    box->close();
    dialog->reject();
}

// Two instrument panels shown one after the other before the first one's instrument starts (a
// quick pick, a loaded machine): the second panel and its instrument stay, and no panel switch
// comes back from the first.
TEST_F(Files, APanelLeftBeforeItsInstrumentStartsIsNotCalledBack) {
    std::vector<std::string> tabs;
    state().watch(ViewFieldId::rightTab, view.get(), [&] { tabs.push_back(state().rightTab.get()); });
    state().rightTab.set("arcade");
    state().rightTab.set("universal-synth");
    for (int i = 0; i < 20; ++i) drainEvents();
    EXPECT_EQ(state().rightTab.get(), "universal-synth");
    EXPECT_EQ(engine.forthInstrument, ForthInstrument::universal);
    EXPECT_EQ(tabs, (std::vector<std::string>{"arcade", "universal-synth"}));
}

TEST_F(Files, GalleryShowsTwelvePagesAndRestoresTheTab) {
    state().rightTab.set("stems");
    std::vector<std::string> tabs;
    state().watch(ViewFieldId::rightTab, view.get(), [&] { tabs.push_back(state().rightTab.get()); });
    // Pages long enough for an instrument that a page starts to settle before the next page.
    view->setGalleryStep(0.3);
    int reported = -1;
    QObject::connect(view.get(), &ContentView::galleryCaptured, [&](int n) { reported = n; });
    view->captureGallery();
    view->captureGallery(); // a second run while one runs is refused
    ASSERT_TRUE(waitFor([&] { return reported >= 0; }, 60000)); // twelve panels built and grabbed on a loaded machine
    EXPECT_EQ(reported, 12);
    EXPECT_EQ(state().rightTab.get(), "stems");
    // The pages in order (an instrument that starts the engine may also switch to its own panel
    // on the way), and the tab from before at the end.
    std::size_t k = 0;
    for (const std::string& t : tabs)
        if (k < 12 && t == ContentView::galleryPages()[k].first) ++k;
    EXPECT_EQ(k, 12u);
    ASSERT_FALSE(tabs.empty());
    EXPECT_EQ(tabs.back(), "stems");
    for (const auto& [tab, suffix] : ContentView::galleryPages()) {
        const QString file = WindowScreenshot::folder() + "/zelvar_" + suffix + ".png";
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        const QImage shot(file);
        EXPECT_EQ(shot.size(), view->size() * view->devicePixelRatio());
    }
    EXPECT_TRUE(lines.has("[GALLERY] Captured 12 screenshots to ~/DAW/marketing/screenshots/"));
    EXPECT_TRUE(lines.has("[GALLERY] A capture is already running"));
}

TEST_F(Files, GalleryReportsTheScreenshotsReallyWritten) {
    int calls = 0;
    view->setScreenshot([&](QWidget*, const QString& suffix) {
        ++calls;
        return suffix.startsWith("0") ? QString() : QStringLiteral("/x.png"); // pages 1–9 fail
    });
    view->setGalleryStep(0.02);
    int reported = -1;
    QObject::connect(view.get(), &ContentView::galleryCaptured, [&](int n) { reported = n; });
    view->captureGallery();
    ASSERT_TRUE(waitFor([&] { return reported >= 0; }, 20000));
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(reported, 3);
    EXPECT_TRUE(lines.has("[GALLERY] Captured 3 screenshots"));
}

TEST(WindowScreenshot, NamesAndRefusals) {
    TempHome home;
    QWidget w;
    w.resize(200, 100);
    const QString path = WindowScreenshot::capture(&w, "unit");
    EXPECT_EQ(path, WindowScreenshot::folder() + "/zelvar_unit.png");
    EXPECT_EQ(QImage(path).size(), QSize(200, 100));
    EXPECT_TRUE(WindowScreenshot::capture(&w, "").contains(QRegularExpression("zelvar_\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.png$")));
    EXPECT_TRUE(WindowScreenshot::capture(&w, "../escape").isEmpty()) << "a suffix never leaves the folder";
    EXPECT_TRUE(WindowScreenshot::capture(nullptr, "x").isEmpty());
}
