#pragma once
// The album slice browser: the album's sixteen tracks and four tabs of pre-cut slices from the
// album's folders under the user's home. A click on a track or a slice loads that file into the
// sample player and restarts it shortly after; the bar at the bottom shows the track that was
// loaded last with the sample player's overview.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "views/StateView.h"
#include "views/instruments/sampler/AlbumCatalogue.h"

class QScrollArea;

namespace zv {

class ArcadeButton;

struct AlbumBrowserSnapshot {
    std::vector<float> overview;
    bool playing = false;
    bool operator==(const AlbumBrowserSnapshot&) const = default;
};

class AlbumBrowserView : public StateView<AlbumBrowserSnapshot> {
public:
    using AlbumTab = album::AlbumTab;
    using TrackInfo = album::TrackInfo;
    using SliceInfo = album::SliceInfo;

    explicit AlbumBrowserView(EngineState& engine, QWidget* parent = nullptr);

    const QString& wavDir() const { return wavDir_; }
    const QString& slicesDir() const { return slicesDir_; }
    std::vector<SliceInfo> slicesForTab(AlbumTab tab) const { return album::slicesForTab(tab, slicesDir_); }

    void toggleTrack(const TrackInfo& t);
    void loadSlice(const SliceInfo& s);
    void selectTab(AlbumTab tab);

    AlbumTab selectedTab() const { return selectedTab_; }
    const std::optional<QString>& activeTrackId() const { return activeTrackId_; }
    const TrackInfo* activeTrack() const;
    bool isPlaying() const { return engineState().arcadePlaying.get(); }
    // Parts the tests drive.
    const std::vector<ArcadeButton*>& tabButtons() const { return tabButtons_; }
    const std::vector<ArcadeButton*>& items() const { return items_; }
    const std::vector<SliceInfo>& shownSlices() const { return slices_; }
    QWidget* nowPlayingBar() const { return nowPlaying_; }

protected:
    AlbumBrowserSnapshot read(const EngineState& s) const override;
    void apply(const AlbumBrowserSnapshot& now, const AlbumBrowserSnapshot& was) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rebuildContent();
    void layoutCards();
    void restartSoon();
    ArcadeButton* trackRow(const TrackInfo& t);
    ArcadeButton* sliceCard(const SliceInfo& s);

    QString wavDir_, slicesDir_;
    std::optional<QString> activeTrackId_;
    AlbumTab selectedTab_ = AlbumTab::tracks;
    std::vector<ArcadeButton*> tabButtons_;
    std::vector<ArcadeButton*> items_;
    std::vector<SliceInfo> slices_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* nowPlaying_ = nullptr;
};

} // namespace zv
