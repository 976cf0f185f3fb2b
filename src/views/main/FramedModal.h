#pragma once
// A modal card over the window: a full-window scrim that closes it on a click, and a centred
// card of fixed size (rounded 12, panel fill, metal outline, deep shadow, top shine) that grows
// in each time it is shown. The settings, plug-in browser and sample browser cards carry a
// header row with a symbol, a title and a close button above the hosted view; the bounce card
// is the hosted view alone.
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace zv {

class ModalCloseButton;
class ModalScrim;

class ModalHeader : public QWidget {
    Q_OBJECT
public:
    // `badge`: a key hint drawn before the close button (none when empty).
    ModalHeader(const QString& symbol, const QString& title, const QString& badge = {}, QWidget* parent = nullptr);
    ModalCloseButton* closeButton() const { return close_; }
    const QString& title() const { return title_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QString symbol_, title_, badge_;
    ModalCloseButton* close_;
};

class FramedModal : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 12;

    struct Frame {
        QSize card;
        QString symbol; // empty: no header
        QString title;
        QString badge;  // a key hint in the header
        // Set: a plain black backdrop at this opacity in place of the blurred scrim.
        std::optional<qreal> plainBackdrop = {};
    };

    // Covers `parent`; `close` runs on a click on the scrim or the close button.
    FramedModal(const Frame& frame, QWidget* hosted, std::function<void()> close, QWidget* parent);

    QWidget* card() const { return card_; }
    // A vertically scrolling body for a card's content, on the card's own fill (no frame, no
    // background of its own); `content` fills its width.
    static QScrollArea* scrollingBody(QWidget* content, Qt::ScrollBarPolicy vertical = Qt::ScrollBarAsNeeded);

    // The blurred scrim (null with a plain backdrop).
    ModalScrim* scrim() const { return scrim_; }
    QWidget* backdrop() const { return backdrop_; }
    ModalHeader* header() const { return header_; }
    QWidget* hosted() const { return hosted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void place();

    ModalScrim* scrim_ = nullptr;
    QWidget* backdrop_ = nullptr;
    QWidget* card_;
    ModalHeader* header_ = nullptr;
    QWidget* hosted_;
};

} // namespace zv
