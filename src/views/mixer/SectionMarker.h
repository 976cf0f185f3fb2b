#pragma once
// The console's vertical section marker ("INST", "TRACKS", "SENDS"): a rule, the text turned
// to read from bottom to top, and a second rule, centred in the strip row, 20 points wide.
#include <QWidget>

namespace zv {

class SectionMarker : public QWidget {
    Q_OBJECT
public:
    explicit SectionMarker(const QString& text, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void paintFace(QPainter& p) const;
    QString text_;
};

} // namespace zv
