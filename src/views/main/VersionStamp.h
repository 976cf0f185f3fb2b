#pragma once
// The application's version, small and faint in the bottom-right corner of the window, over
// everything but the device banner. It never takes a click.
#include <QWidget>

namespace zv {

class VersionStamp : public QWidget {
    Q_OBJECT
public:
    explicit VersionStamp(QWidget* parent = nullptr);

    // "v" + version + "." + build number, computed once ("v0.0.0" without either).
    static const QString& text();
    // The stamp for a version and a build number (either may be empty).
    static QString compose(const QString& version, const QString& build);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void place();
};

} // namespace zv
