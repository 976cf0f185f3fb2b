#pragma once
// A modal card over the window: a full-window scrim that closes it on a click, and a centred
// card of fixed size (rounded 12, panel fill, metal outline, deep shadow, top shine) that grows
// in each time it is shown. The settings, plug-in browser and sample browser cards carry a
// header row with a symbol, a title and a close button above the hosted view; the bounce card
// is the hosted view alone.
#include <QWidget>

#include <functional>

namespace zv {

class ModalCloseButton;
class ModalScrim;

class ModalHeader : public QWidget {
    Q_OBJECT
public:
    ModalHeader(const QString& symbol, const QString& title, QWidget* parent = nullptr);
    ModalCloseButton* closeButton() const { return close_; }
    const QString& title() const { return title_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QString symbol_, title_;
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
    };

    // Covers `parent`; `close` runs on a click on the scrim or the close button.
    FramedModal(const Frame& frame, QWidget* hosted, std::function<void()> close, QWidget* parent);

    QWidget* card() const { return card_; }
    ModalScrim* scrim() const { return scrim_; }
    ModalHeader* header() const { return header_; }
    QWidget* hosted() const { return hosted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void place();

    ModalScrim* scrim_;
    QWidget* card_;
    ModalHeader* header_ = nullptr;
    QWidget* hosted_;
};

} // namespace zv
